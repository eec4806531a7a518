#include "ui/ChartView.h"

#include "meter/FcommCore.h"
#include "ui/ChartPainter.h"
#include "ui/ChartPicture.h"
#include "ui/DevicePicture.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QWheelEvent>

namespace valdrin {

ChartView::ChartView(FcommCore& core, Messages& messages, FileDialogs& dialogs, QWidget* parent)
    : QFrame(parent), core_(core), messages_(messages), dialogs_(dialogs)
{
    setObjectName("Chtshow");
    setFrameStyle(QFrame::NoFrame); // border and bevel are part of the painted chart
    setAttribute(Qt::WA_OpaquePaintEvent);
    row_ = buildChartToolRow(*this, core_, {[this] { BtSaveClick(); }, [this] { refresh(); }});
    const ChartBounds& b = core_.shared().chart.controls().Bounds;
    setGeometry(b.left, b.top, b.width, b.height);
    refresh();
}

ChartView::ShownPage ChartView::pageNow() const
{
    return {size(), core_.shared().chart.currentPage()};
}

namespace {

bool sameAxis(const ChartPage& a, const ChartPage& b)
{
    return a.axisMinimum == b.axisMinimum && a.axisMaximum == b.axisMaximum;
}

} // namespace

// What differs between the page shown and the page now, in the chart's pixels.
QRegion ChartView::pageChange(const ShownPage& now) const
{
    const ShownPage& was = shownPage_;
    if (frame_.isNull()) // not laid out for this size and font yet: the next paint draws it all
        return rect();
    if (now.size != was.size || !sameAxis(now.page, was.page))
        return rect();
    if (now.page.pointsPerPage != was.page.pointsPerPage || now.page.visible != was.page.visible)
        return rect().adjusted(0, ChartToolRowHeight, 0, 0);
    QRegion dirty;
    for (size_t i = 0; i < now.page.range.size(); ++i) {
        const PageRange& a = was.page.range[i];
        const PageRange& b = now.page.range[i];
        if (a == b)
            continue;
        if (a.first != b.first) // a page turn: another bottom axis too
            return rect().adjusted(0, ChartToolRowHeight, 0, 0);
        dirty += chartGrowthRect(core_.shared().chart, layout_, a.count, b.count);
    }
    return dirty;
}

QRegion ChartView::refresh()
{
    const ChartControls& controls = core_.shared().chart.controls();
    const bool first = !shown_;
    shown_ = true;
    const bool controlsChanged = first || controls != shownControls_;
    if (controlsChanged) {
        shownControls_ = controls;
        mirrorChartControls(row_, shownControls_);
    }
    const ChartBounds& b = controls.Bounds;
    const QRect place(b.left, b.top, b.width, b.height);
    if (geometry() != place) {
        setGeometry(place);
        if (controls.TbSxVisible)
            raise(); // enlarged: over the LCD panel, the dial and the grid
    }
    const ShownPage now = pageNow();
    if (!controlsChanged && now == shownPage_)
        return {};
    const QRegion dirty = first ? QRegion(rect()) : pageChange(now);
    if (!sameAxis(now.page, shownPage_.page))
        frame_ = QPixmap();
    shownPage_ = now;
    if (!dirty.isEmpty())
        update(dirty);
    return dirty;
}

void ChartView::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    frame_ = QPixmap(); // a new size lays the chart out anew
}

void ChartView::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        frame_ = QPixmap(); // the axis labels and the layout follow the font
}

void ChartView::BtSaveClick()
{
    valdrin::BtSaveClick(core_.shared().chart, size(), font(), messages_, dialogs_);
}

void ChartView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const qreal ratio = surfaceRatio(painter);
    if (!pictureFits(frame_, size(), ratio)) {
        // Drawn at the screen's ratio, so that its lines and labels are as sharp as
        // the series painted over it.
        frame_ = devicePixmap(size(), ratio);
        layout_ = chartLayout(size(), fontMetrics());
        QPainter framePainter(&frame_);
        framePainter.setFont(font());
        paintChartFrame(framePainter, core_.shared().chart, size());
    }
    const QRect dirty = event->rect();
    copyPictureArea(painter, QPoint(0, 0), frame_, dirty);
    painter.setFont(font());
    paintChartPage(painter, core_.shared().chart, layout_, dirty);
}

void ChartView::wheelEvent(QWheelEvent* event) { event->accept(); }

} // namespace valdrin
