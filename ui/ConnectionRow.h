// The row along the top of FCOMM: the four port panels BtCOM1..BtCOM4 on one spot
// (the chosen port's shows; a click steps to the next port), "COM Connect" and "USB
// Connect" of group 1, and "EXIT" at the right end.
#pragma once

#include "link/ConnectionControl.h"

#include <array>
#include <functional>

class QPushButton;
class QWidget;

namespace valdrin {

class PanelButton;

// What the row's widget events run: the window supplies one function per event.
struct ConnectionRowEvents {
    std::function<void()> USBConClick, COMConClick, BitBtn1Click;
    std::function<void(int panel)> BtCOMClick;
};

class ConnectionRow {
public:
    explicit ConnectionRow(ConnectionRowEvents events) : events_(std::move(events)) {}

    // Built in the form's order, in three steps.
    void buildConnectButtons(QWidget& client);  // USBCon, COMCon
    void buildPortPanel(QWidget& client, int index);
    void buildExitButton(QWidget& client);  // BitBtn1

    void show(const ConnectionControls& controls);

private:
    ConnectionRowEvents events_;
    QPushButton *USBCon_ = nullptr, *COMCon_ = nullptr, *BitBtn1_ = nullptr;
    std::array<PanelButton*, 4> BtCOM_{};
    bool hintsShown_ = false;
};

} // namespace valdrin
