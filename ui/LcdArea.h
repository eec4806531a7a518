// The meter's display at the top left of FCOMM: the LCD panel Panel1 and under it the
// bar graph PBar2.
#pragma once

#include "meter/LcdState.h"

class QWidget;

namespace valdrin {

class BarGraph;
class LcdPanel;

class LcdArea {
public:
    // Built in the form's order, in two steps.
    void buildPanel(QWidget& client, const LcdState& lcd);  // Panel1
    void buildBar(QWidget& client, const LcdState& lcd);    // PBar2

    void show(const LcdState& lcd);

private:
    LcdPanel* Panel1_ = nullptr;
    BarGraph* PBar2_ = nullptr;
};

} // namespace valdrin
