/*
 * Builds the hidden frame Panel3 from two small tables and mirrors a LimitControls snapshot into
 * it. Each table row names its widgets and carries member pointers. These say which LimitControls
 * string fills a widget, where in the panel the built widget is stored, and which
 * LimitsPanelEvents function its signal runs. Signals call through events_ when they fire, so the
 * window's functions run on a click or on typing. build must run before show, since show uses the
 * widget pointers that build stores.
 */
#include "ui/LimitsPanel.h"

#include "meter/FcommCore.h"
#include "ui/SystemText.h"
#include "ui/WindowGlyphLabel.h"
#include "ui/WindowLayout.h"
#include "ui/WindowWidgets.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>

namespace valdrin {

namespace {
// One limit: its check box arms it, its edit holds it.
struct LimitRow {
    const char* boxName;
    const char* caption;
    const char* editName;
    std::string LimitControls::*text;
    QCheckBox* LimitsPanel::*box;
    EditText LimitsPanel::*edit;
    std::function<void(bool)> LimitsPanelEvents::*armed;
    std::function<void(const std::string&)> LimitsPanelEvents::*changed;
};

// One extreme: its caption, its value and its unit, in this order in the form.
struct ExtremeRow {
    const char* captionName;
    const char* caption;
    const char* valueName;
    std::string LimitControls::*value;
    QLabel* LimitsPanel::*valueLabel;
    const char* unitName;
    std::string LimitControls::*unit;
    GlyphLabel* LimitsPanel::*unitLabel;
};

// Caption and unit labels take only the top-left corner of their layout place and use a 14-pixel
// KelvoA2 face. The caption labels are not kept, because show never changes them.
GlyphLabel* glyphLabel(QWidget* panel, const char* name, const std::string& caption, bool bold)
{
    auto* label = new GlyphLabel(GlyphFont::KelvoA2, 14, bold, panel);
    label->setObjectName(QString::fromLatin1(name));
    label->move(layout::place(name).topLeft());
    label->setCaption(caption);
    return label;
}
} // namespace

void LimitsPanel::build(QWidget& client, const LimitControls& controls)
{
    Panel3_ = loweredPanel(&client, "Panel3", layout::place("Panel3"));
    buildLimits(controls);
    buildExtremes(controls);
}

void LimitsPanel::buildLimits(const LimitControls& controls)
{
    const LimitRow rows[] = {
        {"SetMaxB", "SetMax:", "Setmax", &LimitControls::Setmax, &LimitsPanel::SetMaxB_, &LimitsPanel::Setmax_,
         &LimitsPanelEvents::SetMaxBClick, &LimitsPanelEvents::SetmaxChange},
        {"SetMinB", "SetMin: ", "SetMin", &LimitControls::SetMin, &LimitsPanel::SetMinB_, &LimitsPanel::SetMin_,
         &LimitsPanelEvents::SetMinBClick, &LimitsPanelEvents::SetMinChange},
    };
    for (const LimitRow& row : rows) {
        QCheckBox* box = checkBox(Panel3_, row.boxName, row.caption, layout::place(row.boxName));
        // The lambda captures a member pointer, not the function itself, so events_ is read on
        // each click. Using box as the context ends the connection when the box goes.
        QObject::connect(box, &QCheckBox::clicked, box,
                         [this, event = row.armed](bool checked) { (events_.*event)(checked); });
        const std::string& text = controls.*row.text;
        QLineEdit* edit =
            digitEdit(Panel3_, row.editName, text, layout::place(row.editName), &FcommCore::SetmaxKeyPress);
        QObject::connect(edit, &QLineEdit::textEdited, edit,
                         [this, event = row.changed](const QString& typed) { (events_.*event)(systemText(typed)); });
        this->*row.box = box;
        // Kept with its starting text so that show can later push new values into the edit.
        this->*row.edit = EditText(edit, text);
    }
}

void LimitsPanel::buildExtremes(const LimitControls& controls)
{
    const ExtremeRow rows[] = {
        {"Label12", "MAX: ", "MaxText", &LimitControls::MaxText, &LimitsPanel::MaxText_, "MaxTextU",
         &LimitControls::MaxTextU, &LimitsPanel::MaxTextU_},
        {"Label11", "MIN: ", "MinText", &LimitControls::MinText, &LimitsPanel::MinText_, "MinTextU",
         &LimitControls::MinTextU, &LimitsPanel::MinTextU_},
    };
    // Three passes create the widgets by kind: both captions, then both values, then both units.
    // This fixes their creation order among Panel3's children.
    for (const ExtremeRow& row : rows)
        glyphLabel(Panel3_, row.captionName, row.caption, true);
    const QFont valueFont = pixelFont({Face::Arial, 13, false, true});
    for (const ExtremeRow& row : rows)
        this->*row.valueLabel = sizedLabel(Panel3_, row.valueName, controls.*row.value, layout::place(row.valueName),
                                           &valueFont);
    for (const ExtremeRow& row : rows)
        this->*row.unitLabel = glyphLabel(Panel3_, row.unitName, controls.*row.unit, false);
}

// Needs build first, because every member used here is set there.
void LimitsPanel::show(const LimitControls& controls)
{
    Setmax_.show(controls.Setmax);
    SetMin_.show(controls.SetMin);
    showChecked(SetMaxB_, controls.SetMaxB);
    showChecked(SetMinB_, controls.SetMinB);
    showCaption(MaxText_, controls.MaxText);
    showCaption(MinText_, controls.MinText);
    MaxTextU_->setCaption(controls.MaxTextU);  // a glyph label repaints only a new caption
    MinTextU_->setCaption(controls.MinTextU);
}

} // namespace valdrin
