#include "ui/ConnectionRow.h"

#include "link/SerialPortNames.h"
#include "ui/SystemText.h"
#include "ui/WidgetShow.h"
#include "ui/WindowEventHook.h"
#include "ui/WindowLayout.h"
#include "ui/WindowWidgets.h"

#include <QPushButton>

namespace valdrin {

namespace {
struct ButtonRow {
    const char* name;
    const char* caption;
    const char* hint;  // or none
    FontChoice font;
    bool checkable;  // group 1: at most one down, all up allowed
    QPushButton* ConnectionRow::*widget;
    std::function<void()> ConnectionRowEvents::*event;
};

const char* const kPortNames[] = {"BtCOM1", "BtCOM2", "BtCOM3", "BtCOM4"};
const char* const kPortCaptions[] = {"COM 1", "COM 2", "COM 3", "COM 4"};
} // namespace

void ConnectionRow::buildConnectButtons(QWidget& client)
{
    const ButtonRow rows[] = {
        {"USBCon", "USB Connect", "USB Connect", {Face::Arial, 13, true}, true, &ConnectionRow::USBCon_,
         &ConnectionRowEvents::USBConClick},
        {"COMCon", "COM Connect", nullptr, {Face::Arial, 13, true}, true, &ConnectionRow::COMCon_,
         &ConnectionRowEvents::COMConClick},
    };
    for (const ButtonRow& row : rows) {
        QPushButton* button = pushButton(&client, row.name, row.caption, layout::place(row.name));
        button->setCheckable(row.checkable);
        button->setFont(pixelFont(row.font));
        if (row.hint)
            button->setToolTip(qtText(row.hint));
        QObject::connect(button, &QPushButton::clicked, button, [this, event = row.event] { (events_.*event)(); });
        this->*row.widget = button;
    }
}

// Each panel is wired one port ahead: a click steps to the next port.
void ConnectionRow::buildPortPanel(QWidget& client, int index)
{
    const char* name = kPortNames[index];
    PanelButton* panel = panelButton(&client, name, kPortCaptions[index], layout::place(name),
                                     {Face::Arial, 16, true}, kSilver, Qt::black);
    panel->onClick = [this, index] { events_.BtCOMClick(index); };
    panel->setVisible(index == 0);
    BtCOM_[static_cast<std::size_t>(index)] = panel;
}

void ConnectionRow::buildExitButton(QWidget& client)
{
    BitBtn1_ = pushButton(&client, "BitBtn1", "EXIT", layout::place("BitBtn1"));
    BitBtn1_->setFont(pixelFont({Face::Arial, 14, true, true}));
    QObject::connect(BitBtn1_, &QPushButton::clicked, BitBtn1_, [this] { events_.BitBtn1Click(); });
}

void ConnectionRow::show(const ConnectionControls& c)
{
    showChecked(COMCon_, c.COMCon);
    showChecked(USBCon_, c.USBCon);
    // Each panel names the device its port stands for; the shown one, the device
    // that the port in use opens. The others are looked up (a walk of /dev) only when
    // the port panels change.
    bool moved = !hintsShown_;
    for (std::size_t i = 0; i < BtCOM_.size(); ++i) {
        moved = showVisible(BtCOM_[i], c.BtCOMVisible[i]) || moved;
        moved = showEnabled(BtCOM_[i], c.BtCOMEnabled) || moved;
        if (c.BtCOMVisible[i])
            moved = showToolTip(BtCOM_[i], qtText(c.BtCOMHint)) || moved;
    }
    if (!moved)
        return;
    for (std::size_t i = 0; i < BtCOM_.size(); ++i)
        if (!c.BtCOMVisible[i])
            showToolTip(BtCOM_[i], qtText(comPortDevice(static_cast<int>(i) + 1)));
    hintsShown_ = true;
}

} // namespace valdrin
