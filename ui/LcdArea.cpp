#include "ui/LcdArea.h"

#include "ui/BarGraph.h"
#include "ui/LcdPanel.h"
#include "ui/WindowLayout.h"
#include "ui/WindowWidgets.h"

namespace valdrin {

void LcdArea::buildPanel(QWidget& client, const LcdState& lcd)
{
    Panel1_ = placed(new LcdPanel(&client), "Panel1", layout::place("Panel1"));
    Panel1_->showState(lcd);
}

void LcdArea::buildBar(QWidget& client, const LcdState& lcd)
{
    PBar2_ = placed(new BarGraph(&client), "PBar2", layout::place("PBar2"));
    PBar2_->setRange(0, lcd.PBar2Max);
    PBar2_->setValue(lcd.PBar2Position);
    PBar2_->setTextVisible(false);
    // The classic bar of blocks: the look of the meter programs of its time, and
    // a fraction of the cost of the desktop style's shaded bar at every frame.
    useClassicStyle(PBar2_);
    paintColours(PBar2_, kGrey);  // opaque: its paints need none of the window's background
    // Each paint copies a whole picture of the bar: no fill under it either.
    PBar2_->setAttribute(Qt::WA_OpaquePaintEvent);
}

void LcdArea::show(const LcdState& lcd)
{
    Panel1_->showState(lcd);  // repaints only what differs from the picture shown
    if (PBar2_->maximum() == lcd.PBar2Max && PBar2_->value() == lcd.PBar2Position)
        return;
    // A progress bar repaints itself at once when its value changes; the bar waits
    // for the one paint that shows everything the mirror changed.
    PBar2_->setUpdatesEnabled(false);
    PBar2_->setMaximum(lcd.PBar2Max);
    PBar2_->setValue(lcd.PBar2Position);
    PBar2_->setUpdatesEnabled(true);
}

} // namespace valdrin
