/*
 * Keeps a two-series trend chart's state apart from any widgets: the points live in the
 * SeriesStore, while visible_, the paging fields, the left axis and controls_ hold what a view
 * draws and mirrors. Every call that takes a series number passes it through seriesIndex first, so
 * a bad number throws ChartError before anything changes. The click handlers move page_ within
 * pageCount() over the shown series, set the page buttons and caption, and decide whether
 * followLastPage() keeps jumping to the newest page.
 */
#include "chart/ChartModel.h"

#include "chart/ChartError.h"
#include "base/IntegerValue.h"

#include <algorithm>
#include <charconv>

namespace valdrin {

// Seeding random_ with a fixed value makes the sample points of fillSample repeat from run to run.
ChartModel::ChartModel(size_t maxPoints, uint32_t seed) : store_(maxPoints), random_(seed) {}

size_t ChartModel::seriesIndex(int series)
{
    if (series < 0 || series >= static_cast<int>(SeriesStore::SeriesCount))
        throw ChartError("Chart series index out of range (" + std::to_string(series) + ")");
    return static_cast<size_t>(series);
}

void ChartModel::prepare()
{
    clearSeries();
}

void ChartModel::clearSeries()
{
    fillSample(AreaSeries);
    fillSample(LineSeries);
    controls_.ComboBox1ItemIndex = 0;
    // ShowSeries hides every series first, so the next call decides what stays shown: the area
    // series when BtFill is checked, else the line series.
    ShowSeries(AreaSeries);
    ShowSeries(controls_.BtFillChecked ? AreaSeries : LineSeries);
}

void ChartModel::ShowSeries(int index)
{
    // Checked before visible_ is cleared, so a bad index throws and leaves the shown series as
    // they were.
    const size_t shown = seriesIndex(index);
    visible_.fill(false);
    visible_[shown] = true;
}

bool ChartModel::seriesVisible(int index) const
{
    return visible_[seriesIndex(index)];
}

void ChartModel::addPoint(int series, int32_t value)
{
    store_.addPoint(seriesIndex(series), value);
}

void ChartModel::fillSample(int series)
{
    const size_t index = seriesIndex(series);
    // Within an eighth of the axis span around its middle: on screen, near zero.
    const int64_t middle = (static_cast<int64_t>(axisMinimum_) + axisMaximum_) / 2;
    const int64_t spread = (static_cast<int64_t>(axisMaximum_) - axisMinimum_) / 8;
    // The 64-bit arithmetic keeps maximum minus minimum from overflowing. With the default axis
    // -41000 .. 41000: middle 0, spread 10250, modulus 20501, so the offset runs from -10250 to
    // 10250. An axis with equal ends gives spread 0 and the middle itself.
    const int64_t offset = static_cast<int64_t>(random_() % static_cast<uint64_t>(2 * spread + 1)) - spread;
    store_.fillSample(index, static_cast<int32_t>(middle + offset));
}

size_t ChartModel::pointCount(int series) const
{
    return store_.pointCount(seriesIndex(series));
}

int32_t ChartModel::pointValue(int series, size_t index) const
{
    return store_.value(seriesIndex(series), index);
}

int64_t ChartModel::pointX(int series, size_t index) const
{
    return store_.xValue(seriesIndex(series), index);
}

void ChartModel::setPointsPerPage(int32_t points)
{
    if (points < 0)
        throw ChartError("Points per page must not be negative (" + std::to_string(points) + ")");
    pointsPerPage_ = points;
    // std::min only lowers page_: when the new size leaves fewer pages the current page moves to
    // the last one, otherwise it stays.
    page_ = std::min(page_, pageCount());
}

int32_t ChartModel::pageCount() const
{
    size_t largest = 0;
    // The page count follows the longest shown series; hidden series do not count, and anyShown
    // tells pageCount whether any series is shown at all.
    bool anyShown = false;
    for (size_t s = 0; s < visible_.size(); ++s) {
        if (visible_[s]) {
            anyShown = true;
            largest = std::max(largest, store_.pointCount(s));
        }
    }
    return valdrin::pageCount(largest, pointsPerPage_, anyShown);
}

void ChartModel::setPage(int64_t page)
{
    page_ = clampPage(page, pageCount());
}

ValueSpan ChartModel::valueSpan(int series, size_t first, size_t count) const
{
    return store_.valueSpan(seriesIndex(series), first, count);
}

PageRange ChartModel::visibleRange(int series) const
{
    return pageRange(page_, pointsPerPage_, pointCount(series));
}

ChartPage ChartModel::currentPage() const
{
    ChartPage page;
    for (size_t s = 0; s < visible_.size(); ++s) {
        page.visible[s] = visible_[s];
        // A hidden series gets the empty range {0, 0}, so points added to it do not make the page
        // compare unequal.
        page.range[s] = visible_[s] ? pageRange(page_, pointsPerPage_, store_.pointCount(s)) : PageRange{0, 0};
    }
    page.pointsPerPage = pointsPerPage_;
    page.axisMinimum = axisMinimum_;
    page.axisMaximum = axisMaximum_;
    return page;
}

void ChartModel::setLeftAxis(int32_t minimum, int32_t maximum)
{
    if (minimum > maximum)
        throw ChartError("Axis minimum " + std::to_string(minimum) + " above maximum " + std::to_string(maximum));
    axisMinimum_ = minimum;
    axisMaximum_ = maximum;
}

void ChartModel::showPage()
{
    // Twelve characters hold any int32_t in decimal (sign plus ten digits), so to_chars cannot run
    // out of room and ptr marks the end of the digits.
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, page_).ptr;
    controls_.Bt10Caption.assign(digits, end);
}

void ChartModel::enablePageButtons(bool firstAndPrevious, bool nextAndLast)
{
    controls_.BtFirstEnabled = controls_.BTPreviousEnabled = firstAndPrevious;
    controls_.BtNextEnabled = controls_.BTlastEnabled = nextAndLast;
}

void ChartModel::BtFirstClick()
{
    enablePageButtons(false, true);
    setPage(1);
    showPage();
    FollowLastPage = false;
}

void ChartModel::BTPreviousClick()
{
    // On page 1 Previous only disables First and Previous; otherwise it steps back and enables
    // Next and Last, leaving First and Previous as they were.
    if (page_ == 1) {
        enablePageButtons(false, true);
    } else {
        setPage(static_cast<int64_t>(page_) - 1);
        controls_.BtNextEnabled = controls_.BTlastEnabled = true;
    }
    showPage();
    FollowLastPage = false;
}

void ChartModel::BtNextClick()
{
    if (page_ == pageCount()) {
        enablePageButtons(true, false);
    } else {
        // Next and Last keep their state even when this reaches the last page.
        setPage(static_cast<int64_t>(page_) + 1);
        controls_.BtFirstEnabled = controls_.BTPreviousEnabled = true;
    }
    showPage();
    FollowLastPage = false;
}

void ChartModel::BTlastClick()
{
    enablePageButtons(true, false);
    // setPage clamps, so this lands on the last page; FollowLastPage then lets followLastPage()
    // keep moving there as readings arrive.
    setPage(pageCount());
    showPage();
    FollowLastPage = true;
}

void ChartModel::MaxrecordExit(std::string_view text)
{
    // The text is converted before setPointsPerPage runs, so a failed conversion throws without
    // touching pointsPerPage_ or page_.
    setPointsPerPage(IntegerValue(text));
}

void ChartModel::btFillClick()
{
    controls_.FillChecked = controls_.BtFillChecked;
    ShowSeries(controls_.BtFillChecked ? AreaSeries : LineSeries);
}

void ChartModel::FillClick()
{
    const bool fill = !controls_.BtFillChecked;
    controls_.FillChecked = controls_.BtFillChecked = fill;
    ShowSeries(fill ? AreaSeries : LineSeries);
}

void ChartModel::ComboBox1Change(int index)
{
    // Called only for its check: a bad index throws before ComboBox1ItemIndex or the shown series
    // change.
    seriesIndex(index);
    controls_.ComboBox1ItemIndex = index;
    ShowSeries(index);
}

void ChartModel::BtNewClick()
{
    clearSeries();
}

void ChartModel::TbFdClick(int windowOuterWidth, int windowOuterHeight)
{
    ChartBounds& bounds = controls_.Bounds;
    // The enlarged bounds always have top 28, so top tells the two states apart. A window 800 by
    // 600 gives {2, 28, 788, 515}; the old bounds are kept in normalBounds_ for the restore
    // branch.
    if (bounds.top > 50) { // in its normal place: enlarge over the window
        controls_.TbFdVisible = false;
        controls_.TbSxVisible = true;
        normalBounds_ = bounds;
        bounds = {2, 28, windowOuterWidth - 12, windowOuterHeight - 85};
    } else {
        controls_.TbSxVisible = false;
        controls_.TbFdVisible = true;
        bounds = normalBounds_;
    }
}

void ChartModel::followLastPage()
{
    if (!FollowLastPage)
        return;
    setPage(pageCount());
    showPage();
}

} // namespace valdrin
