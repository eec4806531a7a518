#include "ui/DialArea.h"

#include "ui/AlarmPanel.h"
#include "ui/ConnectionPicture.h"
#include "ui/DialView.h"
#include "ui/WidgetShow.h"
#include "ui/WindowLayout.h"

#include <initializer_list>

namespace valdrin {

void DialArea::build(QWidget& client, FcommCore& core)
{
    KD_ = new DialView(core, &client);
    KD_->setGeometry(layout::place("KD"));
    // Its picture and bevel cover every pixel it repaints: no white fill under them.
    KD_->setAttribute(Qt::WA_OpaquePaintEvent);
    // The link pictures and the alarm lie on the dial, over its picture.
    CONok_ = new ConnectionPicture(true, KD_);
    CONok_->setGeometry(layout::place("CONok"));
    CONokN_ = new ConnectionPicture(false, KD_);
    CONokN_->setGeometry(layout::place("CONokN"));
    oltext_ = new AlarmPanel(KD_);
    oltext_->setGeometry(layout::place("oltext"));
    for (QWidget* child : std::initializer_list<QWidget*>{CONok_, CONokN_, oltext_})
        child->raise();
}

void DialArea::show(const LcdState& lcd)
{
    showVisible(CONok_, lcd.CONok);
    showVisible(CONokN_, lcd.CONokN);
    showVisible(oltext_, lcd.oltext);
}

void DialArea::refresh() { KD_->refresh(); }

} // namespace valdrin
