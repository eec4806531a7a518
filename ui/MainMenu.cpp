/*
 * Builds the menu bar from tables of Item rows and mirrors connection, recording and chart state
 * onto the items. submenu turns one table into a menu. It connects each row that names an event to
 * the matching MainMenuEvents function, and stores each row that names a slot in a MainMenu field
 * so the show overloads can later set its mark or enabled state. build must come before any show.
 * The bar ends up as ComSetup, Connect, an empty item, Graphic, Record, another empty item and a
 * hidden Exit.
 */
#include "ui/MainMenu.h"

#include "ui/SystemText.h"
#include "ui/WidgetShow.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace valdrin {

namespace {
using E = MainMenuEvents;
using Item = MainMenu::Item;
} // namespace

// The menu and its bar action share the name. visible hides only the bar action, so a hidden menu
// keeps its items and their connections. An empty caption makes a separator, which still gets the
// row's name and visibility.
QMenu* MainMenu::submenu(QMenuBar& bar, const char* name, const char* caption, bool visible,
                         std::span<const Item> items)
{
    QMenu* menu = bar.addMenu(qtText(caption));
    menu->setObjectName(QString::fromLatin1(name));
    menu->menuAction()->setObjectName(QString::fromLatin1(name));
    menu->menuAction()->setVisible(visible);
    for (const Item& item : items) {
        QAction* action = item.caption.empty() ? menu->addSeparator() : menu->addAction(qtText(item.caption));
        action->setObjectName(QString::fromLatin1(item.name));
        action->setVisible(item.visible);
        action->setCheckable(item.checkable);
        // Must follow setCheckable, since Qt ignores setChecked on an action that is not
        // checkable. Of all rows, only Fill starts marked.
        action->setChecked(item.checked);
        if (item.event)
            QObject::connect(action, &QAction::triggered, action, [this, event = item.event] { (events_.*event)(); });
        if (item.slot)
            this->*item.slot = action;
    }
    return menu;
}

void MainMenu::build(QMenuBar& bar)
{
    bar.setObjectName(QStringLiteral("MainMenu1"));
    buildPortMenus(bar);
    bar.addAction(QString());  // an item of the bar without caption or handler
    buildGraphic(bar);
    buildRecord(bar);
    bar.addAction(QString());
    QAction* EXIT1 = bar.addAction(QStringLiteral("Exit"));
    EXIT1->setObjectName(QStringLiteral("EXIT1"));
    EXIT1->setVisible(false);
    QObject::connect(EXIT1, &QAction::triggered, EXIT1, [this] { events_.EXIT1Click(); });
}

void MainMenu::buildPortMenus(QMenuBar& bar)
{
    // Row fields in order are name, caption, visible, checkable, checked, event and slot. A null
    // slot leaves the action unstored.
    const Item ports[] = {
        {"COM11", "COM1", true, true, false, &E::COM11Click, &MainMenu::COM11_},
        {"COM21", "COM2", true, true, false, &E::COM21Click, &MainMenu::COM21_},
        {"COM31", "COM3", true, true, false, &E::COM31Click, &MainMenu::COM31_},
        {"COM41", "COM4", true, true, false, &E::COM41Click, &MainMenu::COM41_},
    };
    // Of the menus, only ComSetup's is kept, for its enabled state. The Connect menu is dropped,
    // but its START and STOP actions are stored through their slots.
    ComSetup1_ = submenu(bar, "ComSetup1", "ComSetup", false, ports);
    const Item connect[] = {
        {"START1", "START", true, true, false, &E::START1Click, &MainMenu::START1_},
        {"STOP1", "STOP", true, true, false, &E::STOP1Click, &MainMenu::STOP1_},
    };
    submenu(bar, "Connect1", "Connect", false, connect);
}

void MainMenu::buildGraphic(QMenuBar& bar)
{
    const Item items[] = {
        {"First", "First", true, false, false, &E::FirstClick, nullptr},
        {"Previous", "Previous", true, false, false, &E::PreviousClick, nullptr},
        {"Next", "Next", true, false, false, &E::NextClick, nullptr},
        {"Last", "Last", true, false, false, &E::LastClick, nullptr},
        {"N1", "", true, false, false, nullptr, nullptr},
        {"New", "New", true, false, false, &E::NewClick, nullptr},
        {"Save", "Save", true, false, false, &E::SaveClick, nullptr},
        {"N2", "", true, false, false, nullptr, nullptr},
        {"Fill", "Fill", true, true, true, &E::FillClick, &MainMenu::Fill_},
    };
    submenu(bar, "Graphic", "Graphic", false, items);
}

void MainMenu::buildRecord(QMenuBar& bar)
{
    const Item items[] = {
        {"New1", "New", false, false, false, &E::New1Click, nullptr},
        {"Save1", "Save", false, false, false, &E::Save1Click, nullptr},
        {"N3", "", false, false, false, nullptr, nullptr},
        {"N10001", kRowLimitCaptions[0], true, true, false, &E::N10001Click, &MainMenu::N10001_},
        {"N50001", kRowLimitCaptions[1], true, true, false, &E::N50001Click, &MainMenu::N50001_},
        {"N100001", kRowLimitCaptions[2], true, true, false, &E::N100001Click, &MainMenu::N100001_},
        {"N500001", kRowLimitCaptions[3], true, true, false, &E::N500001Click, &MainMenu::N500001_},
        {"N1000001", kRowLimitCaptions[4], true, true, false, &E::N1000001Click, &MainMenu::N1000001_},
        {"limitess", kRowLimitCaptions[5], true, true, false, &E::limitessClick, &MainMenu::limitess_},
    };
    // Record is the one menu made visible, and its New1, Save1 and N3 rows stay hidden inside it.
    submenu(bar, "Record1", "Record", true, items);
}

void MainMenu::show(const ConnectionControls& controls)
{
    const std::array<QAction*, 4> ports{COM11_, COM21_, COM31_, COM41_};
    for (std::size_t i = 0; i < ports.size(); ++i)
        showChecked(ports[i], controls.COMChecked[i]);
    showEnabled(ComSetup1_, controls.ComSetup1Enabled);
    // Both the menu and its bar action are set, so the title and the items it opens share one
    // enabled state.
    showEnabled(ComSetup1_->menuAction(), controls.ComSetup1Enabled);
    showChecked(START1_, controls.START1Checked);
    showEnabled(START1_, controls.START1Enabled);
    showChecked(STOP1_, controls.STOP1Checked);
    showEnabled(STOP1_, controls.STOP1Enabled);
}

void MainMenu::show(const RecordingControls& controls)
{
    const std::array<QAction*, 6> limits{N10001_, N50001_, N100001_, N500001_, N1000001_, limitess_};
    for (std::size_t i = 0; i < limits.size(); ++i)
        showChecked(limits[i], static_cast<std::size_t>(controls.checkedLimit) == i);
}

void MainMenu::show(const ChartControls& controls) { showChecked(Fill_, controls.FillChecked); }

} // namespace valdrin
