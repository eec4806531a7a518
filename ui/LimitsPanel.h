// The hidden limits panel Panel3: the limit edits Setmax and SetMin with their check
// boxes SetMaxB and SetMinB, and the extremes MaxText and MinText with their units.
// Nothing in the window shows it; its handlers run all the same when code shows it.
#pragma once

#include "record/Limits.h"
#include "ui/WidgetShow.h"

#include <functional>
#include <string>

class QCheckBox;
class QFrame;
class QLabel;
class QWidget;

namespace valdrin {

class GlyphLabel;

// What the panel's widget events run: the window supplies one function per event.
struct LimitsPanelEvents {
    std::function<void(const std::string& text)> SetmaxChange, SetMinChange;
    std::function<void(bool checked)> SetMaxBClick, SetMinBClick;
};

class LimitsPanel {
public:
    explicit LimitsPanel(LimitsPanelEvents events) : events_(std::move(events)) {}

    void build(QWidget& client, const LimitControls& controls);
    void show(const LimitControls& controls);

private:
    void buildLimits(const LimitControls& controls);
    void buildExtremes(const LimitControls& controls);

    LimitsPanelEvents events_;
    QFrame* Panel3_ = nullptr;
    QCheckBox *SetMaxB_ = nullptr, *SetMinB_ = nullptr;
    EditText Setmax_, SetMin_;
    QLabel *MaxText_ = nullptr, *MinText_ = nullptr;
    GlyphLabel *MaxTextU_ = nullptr, *MinTextU_ = nullptr;
};

} // namespace valdrin
