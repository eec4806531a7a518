/*
 * Builds the recall panel's check box, time edits and labels from a RecallControls snapshot and
 * routes their events to the functions in RecallPanelEvents. build creates the panel and its check
 * box, then buildEdits creates each label and digit edit from a table of member pointers, so the
 * four edits share one code path. The EditText members it fills are what show later updates with
 * new control values, so build must run before show.
 */
#include "ui/RecallPanel.h"

#include "meter/FcommCore.h"
#include "ui/SystemText.h"
#include "ui/WindowEventHook.h"
#include "ui/WindowLayout.h"
#include "ui/WindowWidgets.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>

namespace valdrin {

namespace {
// In the form's order: each edit follows its label.
struct EditRow {
    // The label's caption, the label's object name and the edit's object name; the two names also
    // look up their places through layout::place.
    const char* label;
    const char* labelName;
    const char* name;
    // Member pointers select, for each edit, its control value, its EditText member and its change
    // event.
    std::string RecallControls::*text;
    EditText RecallPanel::*edit;
    std::function<void(const std::string&)> RecallPanelEvents::*event;
    bool checksOnKeyUp;  // the time fields check their value when a key is released
};
} // namespace

void RecallPanel::build(QWidget& client, const RecallControls& controls)
{
    Panel2_ = loweredPanel(&client, "Panel2", layout::place("Panel2"));
    RecallCheck_ = checkBox(Panel2_, "RecallCheck", "RecallData", layout::place("RecallCheck"));
    RecallCheck_->setChecked(controls.RecallCheck);
    RecallCheck_->setFont(pixelFont({Face::Arial, 12, true, true}));
    RecallCheck_->setToolTip(QStringLiteral("Repeage Record"));
    // The core runs the interval edit's change itself when the click sets the edits.
    QObject::connect(RecallCheck_, &QCheckBox::clicked, RecallCheck_,
                     [this](bool checked) { events_.RecallCheckClick(checked); });
    // Leaving the check box runs RecallCheckExit; returning false lets the event go on to the
    // widget.
    new EventHook(RecallCheck_, [this](QEvent* event) {
        if (event->type() == QEvent::FocusOut)
            events_.RecallCheckExit();
        return false;
    });
    buildEdits(controls);
}

void RecallPanel::buildEdits(const RecallControls& controls)
{
    // Listed in creation order, each label just before its edit.
    const EditRow rows[] = {
        {"StartTime:", "Label2", "TimeH", &RecallControls::TimeH, &RecallPanel::TimeH_, &RecallPanelEvents::TimeHChange,
         true},
        {":", "Label3", "TimeM", &RecallControls::TimeM, &RecallPanel::TimeM_, &RecallPanelEvents::TimeMChange, true},
        {":", "Label4", "TimeS", &RecallControls::TimeS, &RecallPanel::TimeS_, &RecallPanelEvents::TimeSChange, true},
        {"Interval", "Label1", "TimeInt", &RecallControls::TimeInt, &RecallPanel::TimeInt_,
         &RecallPanelEvents::TimeIntChange, false},
    };
    for (const EditRow& row : rows) {
        sizedLabel(Panel2_, row.labelName, row.label, layout::place(row.labelName));
        const std::string& text = controls.*row.text;
        QLineEdit* edit = digitEdit(Panel2_, row.name, text, layout::place(row.name), &FcommCore::RecordSITimeKeyPress);
        QObject::connect(edit, &QLineEdit::textEdited, edit,
                         [this, event = row.event](const QString& typed) { (events_.*event)(systemText(typed)); });
        if (row.checksOnKeyUp)
            new EventHook(edit, [this](QEvent* event) {
                if (event->type() == QEvent::KeyRelease)
                    events_.TimeHKeyUp();
                return false;
            });
        // Stored through the row's member pointer, so show can later update this edit.
        this->*row.edit = EditText(edit, text);
    }
    sizedLabel(Panel2_, "Label5", "'S", layout::place("Label5"));
}

void RecallPanel::show(const RecallControls& controls)
{
    showChecked(RecallCheck_, controls.RecallCheck);
    TimeH_.show(controls.TimeH);
    TimeM_.show(controls.TimeM);
    TimeS_.show(controls.TimeS);
    TimeInt_.show(controls.TimeInt);
}

} // namespace valdrin
