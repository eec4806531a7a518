// The dial KD (a DialView) with what lies on it: the link pictures CONok and CONokN
// and the limit alarm oltext.
#pragma once

#include "meter/LcdState.h"

class QWidget;

namespace valdrin {

class AlarmPanel;
class ConnectionPicture;
class DialView;
class FcommCore;

class DialArea {
public:
    void build(QWidget& client, FcommCore& core);

    // The link pictures and the alarm as the LCD state has them.
    void show(const LcdState& lcd);
    // The dial's picture as the core's dial model has it.
    void refresh();

private:
    DialView* KD_ = nullptr;
    ConnectionPicture *CONok_ = nullptr, *CONokN_ = nullptr;
    AlarmPanel* oltext_ = nullptr;
};

} // namespace valdrin
