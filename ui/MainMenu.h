// The menu bar MainMenu1, items in the form's order. Hidden menus exist with their
// items wired, so code can still run them; the user reaches only "Record".
#pragma once

#include "chart/ChartModel.h"
#include "link/ConnectionControl.h"
#include "record/Recording.h"

#include <array>
#include <functional>
#include <span>
#include <string_view>

class QAction;
class QMenu;
class QMenuBar;

namespace valdrin {

// What the items run: the window supplies one function per item.
struct MainMenuEvents {
    std::function<void()> COM11Click, COM21Click, COM31Click, COM41Click, START1Click, STOP1Click;
    std::function<void()> FirstClick, PreviousClick, NextClick, LastClick, NewClick, SaveClick, FillClick;
    std::function<void()> New1Click, Save1Click, N10001Click, N50001Click, N100001Click, N500001Click,
        N1000001Click, limitessClick;
    std::function<void()> EXIT1Click;
};

class MainMenu {
public:
    explicit MainMenu(MainMenuEvents events) : events_(std::move(events)) {}

    void build(QMenuBar& bar);

    void show(const ConnectionControls& controls);  // the port items, START and STOP
    void show(const RecordingControls& controls);   // the row limit's mark
    void show(const ChartControls& controls);       // the mark of "Fill"

    // One item of a menu; no caption: a separator.
    struct Item {
        const char* name;
        std::string_view caption;
        bool visible, checkable, checked;
        std::function<void()> MainMenuEvents::*event;
        QAction* MainMenu::*slot;
    };

private:
    QMenu* submenu(QMenuBar& bar, const char* name, const char* caption, bool visible, std::span<const Item> items);
    void buildPortMenus(QMenuBar& bar);
    void buildGraphic(QMenuBar& bar);
    void buildRecord(QMenuBar& bar);

    MainMenuEvents events_;
    QMenu* ComSetup1_ = nullptr;
    QAction *COM11_ = nullptr, *COM21_ = nullptr, *COM31_ = nullptr, *COM41_ = nullptr;
    QAction *START1_ = nullptr, *STOP1_ = nullptr, *Fill_ = nullptr;
    QAction *N10001_ = nullptr, *N50001_ = nullptr, *N100001_ = nullptr, *N500001_ = nullptr, *N1000001_ = nullptr,
            *limitess_ = nullptr;
};

} // namespace valdrin
