// The two hidden panels of FCOMM: Panel2 (recall: start time and interval) and
// Panel3 (limits and extremes). Nothing in the window shows them; their handlers
// run all the same when code shows them.
#include "ui/BrevastF.h"

#include "ui/WindowEventHook.h"
#include "ui/WindowGlyphLabel.h"
#include "ui/WindowWidgets.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace valdrin {

namespace {
QFrame* loweredPanel(QWidget* parent, const char* name, QRect place)
{
    // Builds a sunken silver frame at the given place and hides it, so the panel stays off screen
    // until code shows it.
    auto* panel = placed(new QFrame(parent), name, place.x(), place.y(), place.width(), place.height());
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    paintColours(panel, kSilver, Qt::black);
    panel->hide();
    return panel;
}

// Only left and top are taken from the caller; the size comes from adjustSize. A
// default-constructed font means none was given, so the label keeps the font it inherits from the
// panel.
QLabel* caption(QWidget* parent, const char* name, const char* text, int left, int top, QFont font = QFont())
{
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    if (font != QFont())
        label->setFont(font);
    label->adjustSize();
    sizeWhenShown(label);
    return placed(label, name, left, top, label->width(), label->height(), label->text());
}
} // namespace

void TFCOMM::buildPanel2()
{
    Panel2_ = loweredPanel(client_, "Panel2", {2, 199, 334, 25});
    QWidget* p = Panel2_;
    RecallCheck_ = placed(new QCheckBox(QStringLiteral("RecallData"), p), "RecallCheck", 2, 4, 88, 17,
                          QStringLiteral("RecallData"));
    RecallCheck_->setFont(pixelFont({Face::Arial, 12, true, true}));
    // useClassicStyle finds the window through the check box, so the box must already be parented
    // to the panel, as it is here.
    useClassicStyle(RecallCheck_);
    RecallCheck_->setToolTip(QStringLiteral("Repeage Record"));
    // clicked fires on user action and not on setChecked, so code that sets the box does not reach
    // RecallCheckClick.
    QObject::connect(RecallCheck_, &QCheckBox::clicked, this, [this](bool checked) {
        // The core runs the interval edit's change itself when the click sets the edits.
        handle([this, checked] { core_.RecallCheckClick(checked); });
    });
    // Returning false lets the focus-out event still reach the check box after the core is told.
    new EventHook(RecallCheck_, [this](QEvent* event) {
        if (event->type() == QEvent::FocusOut)
            handle([this] { core_.RecallCheckExit(); });
        return false;
    });

    caption(p, "Label2", "StartTime:", 92, 6);
    // All four edits share RecordSITimeKeyPress as their typed-key filter and start at 23:59:59
    // with an interval of 1. Each sits 2 pixels after the label before it: TimeH spans x 150 to
    // 170 and the colon starts at 172.
    TimeH_ = digitEdit(p, "TimeH", "23", {150, 2, 20, 21}, &FcommCore::RecordSITimeKeyPress);
    caption(p, "Label3", ":", 172, 6);
    TimeM_ = digitEdit(p, "TimeM", "59", {177, 2, 20, 21}, &FcommCore::RecordSITimeKeyPress);
    caption(p, "Label4", ":", 199, 6);
    TimeS_ = digitEdit(p, "TimeS", "59", {204, 2, 20, 21}, &FcommCore::RecordSITimeKeyPress);
    caption(p, "Label1", "Interval", 232, 6);
    TimeInt_ = digitEdit(p, "TimeInt", "1", {278, 2, 27, 21}, &FcommCore::RecordSITimeKeyPress);
    caption(p, "Label5", "'S", 308, 6);

    // textEdited fires for the user's typing and pastes, not for text set by code; it passes the
    // sender and the new text to RecordSITimeChange. With checksOnKeyUp, each key release also
    // calls TimeHKeyUp.
    const auto wire = [this](QLineEdit* edit, IntervalEdit sender, bool checksOnKeyUp) {
        QObject::connect(edit, &QLineEdit::textEdited, this, [this, sender](const QString& text) {
            handle([this, sender, text] { core_.RecordSITimeChange(sender, text.toStdString()); });
        });
        if (!checksOnKeyUp)
            return;
        new EventHook(edit, [this](QEvent* event) {
            if (event->type() == QEvent::KeyRelease)
                handle([this] { core_.TimeHKeyUp(); });
            return false;
        });
    };
    wire(TimeH_, IntervalEdit::TimeH, true);
    wire(TimeM_, IntervalEdit::TimeM, true);
    wire(TimeS_, IntervalEdit::TimeS, true);
    // The interval edit gets no key-up check; only its changes reach the core.
    wire(TimeInt_, IntervalEdit::TimeInt, false);
}

void TFCOMM::buildPanel3()
{
    // Two rows 22 pixels apart, the max row above the min row, in a 334 by 47 frame.
    Panel3_ = loweredPanel(client_, "Panel3", {9, 469, 334, 47});
    QWidget* p = Panel3_;
    // The limit texts are read once here as starting values; nothing in this code copies later
    // core changes into these widgets.
    const LimitControls& limits = core_.controls().limits;

    SetMaxB_ = placed(new QCheckBox(QStringLiteral("SetMax:"), p), "SetMaxB", 4, 3, 66, 17, QStringLiteral("SetMax:"));
    Setmax_ = digitEdit(p, "Setmax", limits.Setmax.c_str(), {72, 1, 52, 21}, &FcommCore::SetmaxKeyPress);
    SetMinB_ = placed(new QCheckBox(QStringLiteral("SetMin: "), p), "SetMinB", 4, 25, 66, 17, QStringLiteral("SetMin: "));
    // The minimum edit uses the same SetmaxKeyPress filter as the maximum.
    SetMin_ = digitEdit(p, "SetMin", limits.SetMin.c_str(), {72, 23, 52, 21}, &FcommCore::SetmaxKeyPress);
    useClassicStyle(SetMaxB_);
    useClassicStyle(SetMinB_);

    // These labels are named and moved here because they are not made through placed; no size is
    // set.
    auto glyphLabel = [p](const char* name, const std::string& text, bool bold, int left, int top) {
        auto* label = new GlyphLabel(GlyphFont::KelvoA2, 14, bold, p);
        label->setObjectName(QString::fromLatin1(name));
        label->move(left, top);
        label->setCaption(text);
        return label;
    };
    glyphLabel("Label12", "MAX: ", true, 134, 4);
    glyphLabel("Label11", "MIN: ", true, 134, 26);
    MaxText_ = caption(p, "MaxText", limits.MaxText.c_str(), 184, 3, pixelFont({Face::Arial, 13, false, true}));
    MinText_ = caption(p, "MinText", limits.MinText.c_str(), 184, 25, pixelFont({Face::Arial, 13, false, true}));
    MaxTextU_ = glyphLabel("MaxTextU", limits.MaxTextU, false, 250, 4);
    MinTextU_ = glyphLabel("MinTextU", limits.MinTextU, false, 250, 26);

    using TextExit = void (FcommCore::*)(const std::string&);
    using CheckExit = void (FcommCore::*)(bool);
    // Routes the edit's user edits and the box's clicks to the two given core members, each
    // through handle.
    const auto wireLimit = [this](QLineEdit* edit, QCheckBox* box, TextExit changed, CheckExit clicked) {
        QObject::connect(edit, &QLineEdit::textEdited, this, [this, changed](const QString& value) {
            handle([this, changed, value] { (core_.*changed)(value.toStdString()); });
        });
        QObject::connect(box, &QCheckBox::clicked, this, [this, clicked](bool checked) {
            handle([this, clicked, checked] { (core_.*clicked)(checked); });
        });
    };
    // SetmaxExit is named twice: the TextExit and CheckExit parameter types pick its string and
    // bool overloads, so ticking SetMaxB calls SetmaxExit(true).
    wireLimit(Setmax_, SetMaxB_, &FcommCore::SetmaxExit, &FcommCore::SetmaxExit);
    wireLimit(SetMin_, SetMinB_, &FcommCore::SetMinExit, &FcommCore::SetMinExit);
}

} // namespace valdrin
