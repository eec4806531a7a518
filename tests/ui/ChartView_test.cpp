// The chart Chtshow on the offscreen platform: start state, series and colours,
// the tool row's handlers, paging, enlarging, and the picture saved as a bitmap.
#include "tests/support/CoreTestAccess.h"
#include "ui/ChartView.h"

#include "tests/support/CoreFixture.h"
#include "ui/ChartPainter.h"
#include "ui/ChartPicture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWheelEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

using namespace valdrin;
using namespace valdrin::test;

namespace {

constexpr QRgb Azure = qRgb(0, 128, 255);       // 16744448
constexpr QRgb LightYellow = qRgb(255, 255, 128); // 8454143
constexpr QRgb SpringGreen = qRgb(128, 255, 0);   // 65408
constexpr QRgb DarkBlue = qRgb(0, 64, 128);       // 8404992
constexpr QRgb PaleBlue = qRgb(192, 221, 248);    // 16309696
constexpr QRgb White = qRgb(255, 255, 255);

// The fixture builds a core with its message recorder, a scripted file dialog and a 711 x 485
// window that holds the chart and one sibling. Each test makes its own fixture, so no model state
// or answered dialog carries over between tests.
struct ChartFixture {
    CoreFixture f;
    ScriptedFileDialogs dialogs;
    QWidget window;
    ChartView* chart;
    QWidget* dial; // a sibling the enlarged chart lies over

    ChartFixture()
    {
        window.resize(711, 485);
        // The chart keeps the core, the message sink and the dialogs by reference. They outlive it
        // because the window, which owns the chart as a Qt child, is declared after them and so is
        // destroyed first.
        chart = new ChartView(f.core, f.messages, dialogs, &window);
        dial = new QWidget(&window);
        // The sibling covers rows 28 to 170, just above the chart's start place at y 172. The
        // enlarged chart at (2, 28) lies over it.
        dial->setGeometry(337, 28, 371, 143);
    }
    // Looks up a descendant by object name; T defaults to QToolButton. A missing name records a
    // failure but still returns null, so a caller that goes on to use the pointer needs its own
    // ASSERT, as StartState does.
    template <class T = QToolButton>
    T* child(const char* name) const
    {
        T* w = chart->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // This reads the model from the core's shared state, which is the same model the view paints.
    // Checks therefore see the data that refresh() draws from.
    const ChartModel& model() const { return f.core.shared().chart; }
    // Frames of 2.0000 V (the chart value 20000) as the meter sends them.
    void frames(int count, const char* frame = "200001121")
    {
        // Each frame goes through the core as one message. refresh() runs once after the whole
        // batch, so the view catches up with every new point in one step.
        for (int i = 0; i < count; ++i)
            f.zentor({frame});
        chart->refresh();
    }
    QImage shot() const { return chart->grab().toImage(); }
    // The layout is recomputed from the chart's present size and font, so it follows enlarging.
    // Tests call it again after a resize instead of keeping an old one.
    ChartLayout layout() const { return chartLayout(chart->size(), QFontMetrics(chart->font())); }
    // Maps a chart value to its pixel row by linear interpolation up from the plot bottom. With
    // the start axis -40000..40000, a plot bottom of 250 and a height of 201: 20000 gives 250 -
    // 60000 * 200 / 80000 = 100.
    int row(double value) const
    {
        const QRect plot = layout().plot;
        const double span = model().leftAxisMaximum() - model().leftAxisMinimum();
        return static_cast<int>(std::lround(plot.bottom() - (value - model().leftAxisMinimum()) * (plot.height() - 1) / span));
    }
};

TEST(ChartView, StartState)
{
    ChartFixture c;
    EXPECT_EQ(c.chart->objectName(), "Chtshow");
    // EnlargesOverTheWindowAndRestores returns the chart to this same rect after each restore.
    EXPECT_EQ(c.chart->geometry(), QRect(336, 172, 371, 309));
    EXPECT_EQ(c.model().leftAxisMinimum(), -40000);
    EXPECT_EQ(c.model().leftAxisMaximum(), 40000);
    EXPECT_TRUE(c.model().seriesVisible(ChartModel::AreaSeries));
    EXPECT_FALSE(c.model().seriesVisible(ChartModel::LineSeries));

    // The tool row, left to right, with captions or hints as names for assistive tools.
    struct Control {
        const char* name;
        QString accessible, hint;
    };
    // The array order is the left-to-right order checked below. Hints equal accessible names,
    // except that Bevel1 has neither and Maxrecord's accessible name is its text, "100".
    const Control row[] = {{"Bevel1", "", ""},         {"Maxrecord", "100", ""},      {"BtNew", "New", "New"},
                           {"BtSave", "Save", "Save"}, {"BtFirst", "First", "First"}, {"BTPrevious", "Previous", "Previous"},
                           {"Bt10", "Page No.", "Page No."}, {"BtNext", "Next", "Next"}, {"BTlast", "last", "last"},
                           {"TbFd", "Graphic Enlarge", "Graphic Enlarge"}};
    // left starts at -1, so a first control at x 0 passes. Each later control must sit strictly to
    // the right of the one before it, and every top must fall within the tool row.
    int left = -1;
    for (const Control& r : row) {
        auto* w = c.child<QWidget>(r.name);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->parentWidget(), c.chart) << r.name;
        EXPECT_GT(w->x(), left) << r.name;
        EXPECT_LT(w->y(), ChartToolRowHeight) << r.name;
        left = w->x();
        EXPECT_EQ(w->accessibleName(), r.accessible) << r.name;
        EXPECT_EQ(w->toolTip(), r.hint) << r.name;
        EXPECT_TRUE(w->isEnabled()) << r.name;
    }
    auto* fill = c.child<QCheckBox>("BtFill");
    // The fill box is a child of the Bevel1 panel rather than of the chart, which is why it is
    // checked apart from the row.
    EXPECT_EQ(fill->parentWidget()->objectName(), "Bevel1");
    EXPECT_EQ(fill->text(), "Fill");
    EXPECT_EQ(fill->toolTip(), "Graphic Fill");
    EXPECT_TRUE(fill->isChecked());
    EXPECT_EQ(c.child<QLineEdit>("Maxrecord")->text(), "100");
    EXPECT_EQ(c.child("Bt10")->text(), "1");
    EXPECT_EQ(c.child("Bt10")->palette().color(QPalette::ButtonText), QColor(Qt::blue));
    EXPECT_FALSE(c.child("BtNew")->icon().isNull());
    EXPECT_FALSE(c.child("TbFd")->isHidden());
    // TbFd and TbSx take turns: at the start only the enlarge button shows, and the restore button
    // appears once the chart is enlarged.
    EXPECT_TRUE(c.child("TbSx")->isHidden());
    EXPECT_EQ(c.child("TbSx")->toolTip(), "Graphic Restore");
    auto* combo = c.child<QComboBox>("ComboBox1");
    EXPECT_TRUE(combo->isHidden());
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(0), "atile");
    EXPECT_EQ(combo->itemText(1), "btile");
}

TEST(ChartView, ColoursOfTheFixedSettingsAndTheSeries)
{
    ChartFixture c;
    // Eighty 2 V frames put the chart value at 20000, halfway up the positive side of the
    // -40000..40000 axis.
    c.frames(80);
    ASSERT_EQ(c.f.core.lastReport().chart, 20000);
    const ChartLayout l = c.layout();
    const QImage area = c.shot();
    const int x = l.plot.center().x(), y = c.row(20000);

    EXPECT_EQ(area.pixel(x, y), Azure) << "area line";
    // Halfway between the series and the plot bottom lies inside the filled area. Halfway between
    // the series and the plot top lies above it, on the back wall.
    EXPECT_EQ(area.pixel(x, (y + l.plot.bottom()) / 2), LightYellow) << "area";
    EXPECT_EQ(area.pixel(x, (y + l.plot.top()) / 2), White) << "back wall";
    EXPECT_EQ(area.pixel(l.leftWall.center()), qRgb(255, 255, 0)) << "left wall";
    EXPECT_EQ(area.pixel(320, 14), PaleBlue) << "panel under the tool row";
    // The background gradient is probed at column 2 below the tool row. It starts near silver
    // grey, with red near 192 and equal to blue, and ends within a few levels of white at the
    // bottom.
    EXPECT_NEAR(qRed(area.pixel(2, ChartToolRowHeight)), 192, 3) << "gradient starts silver";
    EXPECT_EQ(qRed(area.pixel(2, ChartToolRowHeight)), qBlue(area.pixel(2, ChartToolRowHeight)));
    EXPECT_GE(qRed(area.pixel(2, c.chart->height() - 3)), 253) << "gradient ends white";
    // Rows of the axis column count as either dark blue or something else. A dashed pen gives more
    // than half the plot height in dashes and more than ten gap rows.
    int axis = 0, gaps = 0;
    for (int yy = l.plot.top(); yy <= l.plot.bottom(); ++yy)
        (area.pixel(l.axisX, yy) == DarkBlue ? axis : gaps)++;
    EXPECT_GT(axis, l.plot.height() / 2) << "dashed axis line";
    EXPECT_GT(gaps, 10) << "dashed axis line";

    // Fill unchecked: the line series with the same points, no area under it.
    c.child<QCheckBox>("BtFill")->click();
    EXPECT_TRUE(c.model().seriesVisible(ChartModel::LineSeries));
    EXPECT_FALSE(c.model().seriesVisible(ChartModel::AreaSeries));
    EXPECT_FALSE(c.f.core.shared().chart.controls().FillChecked);
    // Both series receive every point, so their counts match and only their visibility changes.
    ASSERT_EQ(c.model().pointCount(0), c.model().pointCount(1));
    for (size_t i = 1; i < c.model().pointCount(0); ++i) // after each series' own sample point
        EXPECT_EQ(c.model().pointValue(0, i), c.model().pointValue(1, i));
    const QImage line = c.shot();
    EXPECT_EQ(line.pixel(x, y), SpringGreen) << "line pen";
    // Without the area, the former fill position shows the white back wall.
    EXPECT_EQ(line.pixel(x, (y + l.plot.bottom()) / 2), White);
}

TEST(ChartView, AFrameAddsAPointAndNewLeavesOne)
{
    ChartFixture c;
    c.frames(1);
    // One frame gives two points: the series' own sample point plus the new one.
    EXPECT_EQ(c.model().pointCount(ChartModel::AreaSeries), 2u);
    EXPECT_EQ(c.model().pointValue(ChartModel::AreaSeries, 1), 20000);
    c.frames(3, "100001121");
    EXPECT_EQ(c.model().pointCount(ChartModel::AreaSeries), 5u);
    const ChartPage page = c.model().currentPage();
    const ChartControls controls = c.model().controls();
    // A refresh with no new data must leave both the page and the controls as they were.
    c.chart->refresh();
    EXPECT_EQ(c.model().currentPage(), page);
    EXPECT_EQ(c.model().controls(), controls);

    c.child("BtNew")->click();
    EXPECT_EQ(c.model().pointCount(ChartModel::AreaSeries), 1u);
    EXPECT_EQ(c.model().pointCount(ChartModel::LineSeries), 1u);
    c.frames(1, "100001121");
    // After New, the next frame's point gets x 1, so the numbering restarts after the sample
    // point.
    EXPECT_EQ(c.model().pointX(ChartModel::AreaSeries, 1), 1);
}

// The screen keeps what was painted and repaints only what refresh() asks for: a
// picture patched that way must equal a chart painted whole.
TEST(ChartView, RepaintsOnlyWhatNewPointsAndPageTurnsChanged)
{
    ChartFixture c;
    // At eight points a page, the twenty frames below turn the page several times, so both kinds
    // of dirty region show up.
    c.f.core.MaxrecordExit("8");
    c.chart->refresh();
    // screen plays the role of what the platform keeps. It is painted whole once and afterwards
    // patched only where refresh() reports a change.
    QImage screen(c.chart->size(), QImage::Format_RGB32);
    c.chart->render(&screen);
    const auto whole = [&] {
        QImage image(c.chart->size(), QImage::Format_RGB32);
        c.chart->render(&image);
        return image;
    };
    const QRect plot = c.layout().plot;
    bool turned = false;
    for (int i = 0; i < 20; ++i) {
        const PageRange was = c.model().visibleRange(ChartModel::AreaSeries);
        // Alternating values make every new segment slanted, so its strip spans many rows rather
        // than one.
        c.f.zentor({i % 2 ? "000001121" : "200001121"}); // 0 V and 2 V in turn
        const PageRange now = c.model().visibleRange(ChartModel::AreaSeries);
        // refresh() returns the region it marked for repainting. An empty region means nothing
        // visible changed.
        const QRegion dirty = c.chart->refresh();
        if (now == was) { // a point beyond the page shown
            EXPECT_TRUE(dirty.isEmpty()) << i;
            continue;
        }
        EXPECT_GE(dirty.boundingRect().top(), ChartToolRowHeight) << "the tool row stays, " << i;
        // The same first index with a different range means the shown page grew by one point.
        if (now.first == was.first) {
            // One more point: a strip of the plot around the new segment.
            EXPECT_TRUE(plot.contains(dirty.boundingRect())) << i;
            EXPECT_LT(dirty.boundingRect().width(), plot.width() / 2) << i;
        } else {
            turned = true; // a new page: its points and its bottom axis
            EXPECT_TRUE(dirty.contains(plot)) << i;
            // A turned page also redraws the bottom axis labels, which lie more than 10 pixels
            // below the plot.
            EXPECT_GT(dirty.boundingRect().bottom(), plot.bottom() + 10) << i;
        }
        // The tool row's controls repaint themselves when their state changes.
        const QRegion repainted = dirty + QRect(0, 0, c.chart->width(), ChartToolRowHeight);
        // Only the reported region and the tool row are rendered into the kept picture. Any change
        // the view failed to report would leave stale pixels there, and the comparison with a
        // whole render would fail.
        c.chart->render(&screen, QPoint(), repainted);
        ASSERT_EQ(screen, whole()) << "frame " << i;
    }
    EXPECT_TRUE(turned);
    EXPECT_TRUE(c.chart->refresh().isEmpty()); // nothing new: nothing repainted
}

// Every change of the chart model reaches the screen at the next refresh, and no
// more than its kind needs: the patched picture equals a chart painted whole. The
// chart's page and controls, which the view compares, move with exactly these changes.
TEST(ChartView, EveryChangeIsRepaintedAtTheNextRefresh)
{
    ChartFixture c;
    // Test access gives a writable model, so these changes bypass the frame path. The view learns
    // of them only at the next refresh().
    ChartModel& model = CoreTestAccess::shared(c.f.core).chart;
    c.frames(30); // the area series shown, 31 points on page 1 of 1
    const auto whole = [&] {
        QImage image(c.chart->size(), QImage::Format_RGB32);
        c.chart->render(&image);
        return image;
    };
    QImage screen = whole();

    enum class Repaint { Nothing, Plot, BelowToolRow, Whole };
    struct Change {
        const char* name;
        std::function<void()> run;
        Repaint repaint;
        bool controls; // the tool row changes too
    };
    // The changes run in order, each on the state the one before left. For example, "first again"
    // changes nothing because "first" already reached page 1, and "restore" undoes "enlarge" with
    // the same call.
    const Change changes[] = {
        {"a point to the hidden line series", [&] { model.addPoint(ChartModel::LineSeries, 7); }, Repaint::Nothing, false},
        {"the point to the shown area series", [&] { model.addPoint(ChartModel::AreaSeries, 7); }, Repaint::Plot, false},
        {"follow on the last page", [&] { model.followLastPage(); }, Repaint::Nothing, false},
        {"10 a page", [&] { model.MaxrecordExit("10"); }, Repaint::BelowToolRow, false},
        {"last", [&] { model.BTlastClick(); }, Repaint::BelowToolRow, true},
        {"previous", [&] { model.BTPreviousClick(); }, Repaint::BelowToolRow, true},
        {"first", [&] { model.BtFirstClick(); }, Repaint::BelowToolRow, true},
        {"first again", [&] { model.BtFirstClick(); }, Repaint::Nothing, false},
        {"next", [&] { model.BtNextClick(); }, Repaint::BelowToolRow, true},
        {"combo", [&] { model.ComboBox1Change(1); }, Repaint::BelowToolRow, true},
        {"fill box", [&] { model.setBtFillChecked(false); }, Repaint::Nothing, true},
        {"fill click on the shown line", [&] { model.btFillClick(); }, Repaint::Nothing, true},
        {"menu fill", [&] { model.FillClick(); }, Repaint::BelowToolRow, true},
        {"axis", [&] { model.setLeftAxis(-5000, 5000); }, Repaint::Whole, false},
        {"new", [&] { model.BtNewClick(); }, Repaint::Plot, true}, // back to ComboBox1's first item
        {"enlarge", [&] { model.TbFdClick(723, 520); }, Repaint::Whole, true},
        {"restore", [&] { model.TbFdClick(723, 520); }, Repaint::Whole, true},
        {"reads",
         [&] {
             (void)model.pageCount();
             (void)model.visibleRange(ChartModel::AreaSeries);
             (void)model.currentPage();
         },
         Repaint::Nothing, false},
    };
    for (const Change& k : changes) {
        // Controls, page and size are saved before each change so they can be compared after
        // refresh().
        const ChartControls controls = model.controls();
        const ChartPage page = model.currentPage();
        const QSize size = c.chart->size();
        k.run();
        const QRegion dirty = c.chart->refresh();
        EXPECT_EQ(model.controls() != controls, k.controls) << k.name;
        EXPECT_EQ(c.child("Bt10")->text().toStdString(), model.controls().Bt10Caption) << k.name;
        EXPECT_EQ(c.child("TbSx")->isHidden(), !model.controls().TbSxVisible) << k.name;
        // The page or the controls differ exactly when the case repaints something or changes the
        // tool row. Comparing those two values is therefore enough for the view to catch every
        // visible change.
        EXPECT_EQ(!(model.currentPage() == page) || model.controls() != controls,
                  k.controls || k.repaint != Repaint::Nothing)
            << k.name;
        const QRect all = c.chart->rect();
        const QRect plot = c.layout().plot;
        switch (k.repaint) {
        case Repaint::Nothing:
            EXPECT_TRUE(dirty.isEmpty()) << k.name;
            break;
        case Repaint::Plot:
            EXPECT_FALSE(dirty.isEmpty()) << k.name;
            EXPECT_TRUE(plot.contains(dirty.boundingRect())) << k.name;
            break;
        case Repaint::BelowToolRow:
            EXPECT_EQ(dirty, QRegion(all.adjusted(0, ChartToolRowHeight, 0, 0))) << k.name;
            break;
        case Repaint::Whole:
            EXPECT_EQ(dirty, QRegion(all)) << k.name;
            break;
        }
        // Enlarge and restore change the chart's size, after which the kept picture is replaced by
        // a whole render.
        if (c.chart->size() != size) {
            screen = whole(); // a new size is painted whole by the platform
            continue;
        }
        // The tool row's controls repaint themselves when their state changes.
        c.chart->render(&screen, QPoint(), dirty + QRect(0, 0, c.chart->width(), ChartToolRowHeight));
        ASSERT_EQ(screen, whole()) << k.name;
    }
}

TEST(ChartView, PageButtonsFollowThePageModel)
{
    ChartFixture c;
    c.frames(249); // with the sample point: 250 points, three pages of 100
    EXPECT_EQ(c.model().pageCount(), 3);
    EXPECT_EQ(c.child("Bt10")->text(), "3");

    struct Step {
        const char* button;
        const char* page;
        bool firstPrevious, nextLast;
    };
    // Each step clicks one button and gives the caption after it, plus whether First/Previous and
    // Next/Last are enabled. The first pair is off on page 1 and the second pair on the last page;
    // clicking Bt10 leaves the page as it is.
    const Step steps[] = {
        {"BtFirst", "1", false, true},   {"BTPrevious", "1", false, true}, {"BtNext", "2", true, true},
        {"BtNext", "3", true, true},     {"BtNext", "3", true, false},     {"BTPrevious", "2", true, true},
        {"Bt10", "2", true, true},       {"BTlast", "3", true, false},
    };
    for (const Step& s : steps) {
        c.child(s.button)->click();
        const std::string at = std::string(s.button) + " to page " + s.page;
        EXPECT_EQ(c.child("Bt10")->text(), s.page) << at;
        EXPECT_EQ(c.child("BtFirst")->isEnabled(), s.firstPrevious) << at;
        EXPECT_EQ(c.child("BTPrevious")->isEnabled(), s.firstPrevious) << at;
        EXPECT_EQ(c.child("BtNext")->isEnabled(), s.nextLast) << at;
        EXPECT_EQ(c.child("BTlast")->isEnabled(), s.nextLast) << at;
    }
    // Following again. The follow rule runs between the point's add to the line
    // series and to the shown area series, so the page turns one point late.
    c.frames(51);
    // 250 + 51 = 301 points would fill a fourth page at 100 a page, yet the caption still reads 3.
    // The 302nd point then turns it to 4.
    EXPECT_EQ(c.child("Bt10")->text(), "3");
    c.frames(1);
    EXPECT_EQ(c.child("Bt10")->text(), "4");
    // Moving to the first page stops following, so 100 more points leave page 1 shown.
    c.child("BtFirst")->click();
    c.frames(100); // no longer following
    EXPECT_EQ(c.child("Bt10")->text(), "1");

    // Only the current page is drawn: page 1 holds the 2 V points, later pages 1 V.
    c.child("BTlast")->click();
    c.frames(99, "100001121"); // page 5: 2 V up to point 402, then 1 V
    const QImage last = c.shot();
    const int x = c.layout().plot.center().x();
    // The middle column of page 5 falls among its 1 V points, so the azure line sits at the 1 V
    // row and not at the 2 V row.
    EXPECT_EQ(last.pixel(x, c.row(10000)), Azure);
    EXPECT_NE(last.pixel(x, c.row(20000)), Azure);
}

TEST(ChartView, PointsPerPageFromTheEdit)
{
    ChartFixture c;
    c.frames(249);
    auto* edit = c.child<QLineEdit>("Maxrecord");
    // The key presses go straight to the edit, which lets only the digit through and appends it to
    // "100".
    for (char key : {'a', '-', ' ', '7'}) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(key)));
        QCoreApplication::sendEvent(edit, &press);
    }
    EXPECT_EQ(edit->text(), "1007"); // only the digit got through
    EXPECT_EQ(c.model().pointsPerPage(), 1007);

    struct Case {
        const char* text;
        int32_t perPage;
        size_t errors;
    };
    // "0" is accepted. Empty and negative text give 0 with one error each, "50" is accepted, and a
    // number too large for int32 leaves the previous 50 in place and reports one error.
    for (const Case& k : {Case{"0", 0, 0}, Case{"", 0, 1}, Case{"-5", 0, 1}, Case{"50", 50, 0}, Case{"99999999999", 50, 1}}) {
        c.f.messages.errors.clear();
        edit->setText(k.text);
        EXPECT_EQ(c.model().pointsPerPage(), k.perPage) << k.text;
        EXPECT_EQ(c.f.messages.errors.size(), k.errors) << k.text;
    }
    c.frames(1);
    EXPECT_EQ(c.child("Bt10")->text(), "5"); // 251 points at 50 a page
    // At 0 a page all points share one page, so the caption reads 1.
    edit->setText("0");
    c.frames(1);
    EXPECT_EQ(c.child("Bt10")->text(), "1");
}

TEST(ChartView, EnlargesOverTheWindowAndRestores)
{
    ChartFixture c;
    // Two rounds check that restoring leaves the chart able to enlarge again.
    for (int round = 0; round < 2; ++round) {
        c.child("TbFd")->click();
        // The enlarged rect starts at (2, 28) and is the window less a margin: 711 - 12 = 699 wide
        // and 485 - 85 = 400 tall.
        EXPECT_EQ(c.chart->geometry(), QRect(2, 28, 711 - 12, 485 - 85));
        EXPECT_TRUE(c.child("TbFd")->isHidden());
        EXPECT_FALSE(c.child("TbSx")->isHidden());
        // Raising moves the chart to the end of the window's child list, which puts it on top of
        // the dial.
        EXPECT_EQ(c.window.children().last(), c.chart) << "raised over the dial";
        EXPECT_EQ(c.child("BtNew")->pos(), QPoint(96, 3)) << "the row keeps its place on the chart";
        c.child("TbSx")->click();
        EXPECT_EQ(c.chart->geometry(), QRect(336, 172, 371, 309));
        EXPECT_FALSE(c.child("TbFd")->isHidden());
        EXPECT_TRUE(c.child("TbSx")->isHidden());
    }
}

TEST(ChartView, TheWheelDoesNothing)
{
    ChartFixture c;
    c.frames(249);
    c.child("BtFirst")->click();
    QWheelEvent wheel(QPointF(100, 100), c.chart->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(c.chart, &wheel);
    // The chart takes the wheel event, and the page stays at 1.
    EXPECT_TRUE(wheel.isAccepted());
    EXPECT_EQ(c.model().page(), 1);
}

TEST(ChartView, SavesTheEnlargedChartAsABitmap)
{
    ChartFixture c;
    c.frames(80);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The dialog's answer is relative to the current directory, while the message below shows the
    // absolute path. The view therefore resolves the path before it reports it.
    const QString relative = QDir(QDir::currentPath()).relativeFilePath(dir.filePath("chart.bmp"));
    c.child("TbFd")->click();

    c.dialogs.answers = {std::nullopt}; // cancelled: nothing written, nothing shown
    c.child("BtSave")->click();
    EXPECT_TRUE(c.f.messages.shown.empty());

    c.dialogs.answers = {relative.toStdString()};
    c.chart->BtSaveClick(); // as the hidden menu item "Save" does
    // One question is asked per save attempt, the cancelled one included.
    ASSERT_EQ(c.dialogs.asked.size(), 2u);
    const FileDialogOptions& asked = c.dialogs.asked.back();
    EXPECT_EQ(asked.filter, "Bitmaps (*.bmp)|*.bmp");
    EXPECT_EQ(asked.defaultExtension, "bmp");
    EXPECT_TRUE(asked.overwritePrompt);
    EXPECT_TRUE(asked.resizable);
    ASSERT_TRUE(c.f.messages.errors.empty()) << c.f.messages.errors.front();
    ASSERT_EQ(c.f.messages.shown.size(), 1u);
    EXPECT_EQ(c.f.messages.shown[0].kind, "information");
    EXPECT_EQ(c.f.messages.shown[0].text, "Graphic has saved on " + dir.filePath("chart.bmp").toStdString());
    EXPECT_EQ(c.f.messages.shown[0].caption, "Information");

    QImage saved(dir.filePath("chart.bmp"), "BMP");
    ASSERT_FALSE(saved.isNull());
    // 699 x 400 is the enlarged size, so the picture is drawn at the chart's current size.
    EXPECT_EQ(saved.size(), QSize(699, 400));
    const ChartLayout l = chartLayout(saved.size(), QFontMetrics(c.chart->font()));
    EXPECT_EQ(saved.pixel(l.plot.right() - 2, l.plot.top() + 2), White);
    EXPECT_GE(qGreen(saved.pixel(2, saved.height() - 3)), 253);
    // This is the row of 20000, which is 60000 above the axis minimum of -40000 on an 80000-wide
    // axis.
    const int y = static_cast<int>(std::lround(l.plot.bottom() - 60000.0 * (l.plot.height() - 1) / 80000));
    EXPECT_EQ(saved.pixel(l.plot.center().x(), y), Azure);
    // The tool row is not part of the picture: its strip is plain panel colour.
    EXPECT_EQ(saved.pixel(100, 14), PaleBlue);
}

TEST(ChartView, AFailedSaveGoesToTheErrorHandler)
{
    ChartFixture c;
    QTemporaryDir dir;
    // The directory "missing" does not exist, so writing the file fails.
    const std::string path = dir.filePath("missing/chart.bmp").toStdString();
    c.dialogs.answers = {path};
    c.child("BtSave")->click();
    ASSERT_EQ(c.f.messages.errors.size(), 1u);
    EXPECT_NE(c.f.messages.errors[0].find(path), std::string::npos) << c.f.messages.errors[0];
    EXPECT_TRUE(c.f.messages.shown.empty());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
}

TEST(ChartView, APageOfMillionsIsDrawnAsMinMaxColumns)
{
    ChartFixture c;
    ChartModel& model = CoreTestAccess::shared(c.f.core).chart;
    // The same alternating value goes to both series, keeping their counts and pages equal.
    for (int32_t i = 0; i < 1'000'000; ++i) {
        const int32_t v = i % 2 ? 30000 : -30000;
        model.addPoint(ChartModel::LineSeries, v);
        model.addPoint(ChartModel::AreaSeries, v);
    }
    // Zero points a page puts all million points on one page, far more than the plot has columns.
    c.child<QLineEdit>("Maxrecord")->setText("0");
    const QImage shot = c.shot();
    const int x = c.layout().plot.center().x();
    // Every column spans both extremes: outline from top to bottom over the fill.
    EXPECT_EQ(shot.pixel(x, c.row(30000)), Azure);
    EXPECT_EQ(shot.pixel(x, c.row(0)), Azure);
    EXPECT_EQ(shot.pixel(x, c.row(-30000)), Azure);
    // 35000 lies above every point and so is on the white back wall. -35000 lies below every
    // point, inside the area fill.
    EXPECT_EQ(shot.pixel(x, c.row(35000)), White);
    EXPECT_EQ(shot.pixel(x, c.row(-35000)), LightYellow);
}

} // namespace
