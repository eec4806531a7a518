// The hidden recall panel Panel2: RecallCheck "RecallData", the start time in TimeH,
// TimeM and TimeS and the interval TimeInt, with their labels. Nothing in the window
// shows it; its handlers run all the same when code shows it.
#pragma once

#include "record/RecallStamp.h"
#include "ui/WidgetShow.h"

#include <array>
#include <functional>
#include <string>

class QCheckBox;
class QFrame;
class QWidget;

namespace valdrin {

// What the panel's widget events run: the window supplies one function per event.
struct RecallPanelEvents {
    std::function<void(bool checked)> RecallCheckClick;
    std::function<void()> RecallCheckExit, TimeHKeyUp;
    std::function<void(const std::string& text)> TimeHChange, TimeMChange, TimeSChange, TimeIntChange;
};

class RecallPanel {
public:
    explicit RecallPanel(RecallPanelEvents events) : events_(std::move(events)) {}

    void build(QWidget& client, const RecallControls& controls);
    void show(const RecallControls& controls);

private:
    void buildEdits(const RecallControls& controls);

    RecallPanelEvents events_;
    QFrame* Panel2_ = nullptr;
    QCheckBox* RecallCheck_ = nullptr;
    EditText TimeH_, TimeM_, TimeS_, TimeInt_;
};

} // namespace valdrin
