/*
 * Draws the rows of an item model in a scroll area, with a header above and an Indicator strip at
 * the left. Row n sits at n times kRowHeight minus the scroll value, so no per-row geometry is
 * kept. setModel wires the model's signals. An insert ending at the last row goes to rowsAppended,
 * which lengthens the scroll range and repaints from the first new row down; every other
 * structural change goes to reset, which lays the parts out again and repaints everything.
 * current_ is the one selected row. Indicator reads it for its arrow and paintEvent reads it for
 * the highlight; setCurrentRow moves it and scrolls it into view.
 */
#include "ui/ReadingGridView.h"

#include "ui/GridScrollBar.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionViewItem>

#include <algorithm>

namespace valdrin {

// The row indicator column left of the cells: an arrow at the current row.
class ReadingGridView::Indicator final : public QWidget {
public:
    // Parented to the grid rather than the viewport, so it can sit in the left margin that
    // layoutParts reserves.
    explicit Indicator(ReadingGridView& grid) : QWidget(&grid), grid_(grid)
    {
        // Every paint fills its dirty rectangle first, so nothing underneath needs drawing.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter p(this);
        const QRect dirty = event->rect();
        p.fillRect(dirty, palette().color(QPalette::Button));
        const int top = grid_.verticalScrollBar()->value();
        const int rows = grid_.rowCount();
        // The rows touching the dirty band, found from absolute pixels: with a scroll value of 40
        // and a dirty top of 0, first is 40 / 18 = 2. On an empty grid last is -1 and no row is
        // drawn.
        const int first = (top + dirty.top()) / kRowHeight;
        const int last = std::min(rows - 1, (top + dirty.bottom()) / kRowHeight);
        p.setPen(palette().color(QPalette::Mid));
        for (int row = first; row <= last; ++row) {
            const int y = row * kRowHeight - top;
            // Each row's bottom pixel line is ruled, matching the grid lines of the cells beside
            // it.
            p.drawLine(0, y + kRowHeight - 1, width() - 1, y + kRowHeight - 1);
            if (row == grid_.current_) {
                p.setBrush(palette().color(QPalette::WindowText));
                const int mid = y + kRowHeight / 2;
                // A right-pointing triangle reaching 4 pixels above and below the row's middle.
                p.drawPolygon(QPolygon({{3, mid - 4}, {7, mid}, {3, mid + 4}}));
                p.setBrush(Qt::NoBrush);
            }
        }
        // The strip's right edge is redrawn along the whole dirty band, including below the last
        // row.
        p.drawLine(width() - 1, dirty.top(), width() - 1, dirty.bottom());
    }

private:
    ReadingGridView& grid_;
};

ReadingGridView::ReadingGridView(QWidget* parent) : QAbstractScrollArea(parent)
{
    // Its scroll bar moves with every new row and repaints only where its handle moved.
    setVerticalScrollBar(new GridScrollBar);
    // A child of the scroll area itself; layoutParts places it in the top margin above the
    // viewport.
    header_ = new QHeaderView(Qt::Horizontal, this);
    header_->setSectionResizeMode(QHeaderView::Interactive);
    header_->setSectionsClickable(false);
    header_->setHighlightSections(false);
    indicator_ = new Indicator(*this);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    // Scroll values are pixels, so one step of the bar moves one row.
    verticalScrollBar()->setSingleStep(kRowHeight);
    // Dragging a column wider changes the header's length, which the horizontal range and the
    // painted cells must follow.
    QObject::connect(header_, &QHeaderView::sectionResized, this, [this] {
        layoutParts();
        viewport()->update();
    });
}

void ReadingGridView::setModel(QAbstractItemModel* model)
{
    model_ = model;
    header_->setModel(model);
    // When the signal arrives the model already counts the new rows, so an insert ending at
    // rowCount() - 1 is an append. An insert elsewhere shifts existing rows and needs a full
    // reset.
    QObject::connect(model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex& parent, int first, int last) {
        if (!parent.isValid() && last == rowCount() - 1)
            rowsAppended(first);
        else
            reset();
    });
    QObject::connect(model, &QAbstractItemModel::modelReset, this, [this] { reset(); });
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { reset(); });
    QObject::connect(model, &QAbstractItemModel::layoutChanged, this, [this] { reset(); });
    // Changed data leaves the row count alone, so a repaint is enough without a new layout.
    QObject::connect(model, &QAbstractItemModel::dataChanged, viewport(), [this] { viewport()->update(); });
    // Lays out for the new model at once instead of waiting for the model's first signal.
    reset();
}

void ReadingGridView::setColumnWidth(int column, int width)
{
    header_->resizeSection(column, width);
}

int ReadingGridView::columnWidth(int column) const { return header_->sectionSize(column); }

int ReadingGridView::rowCount() const { return model_ ? model_->rowCount() : 0; }

int ReadingGridView::rowTop(int row) const { return row * kRowHeight - verticalScrollBar()->value(); }

int ReadingGridView::firstVisibleRow() const { return verticalScrollBar()->value() / kRowHeight; }

void ReadingGridView::layoutParts()
{
    // The margins reserve the title height at the top and the indicator width at the left. The
    // header and the indicator are then placed in those margins, outside the viewport's new
    // geometry.
    const int titleHeight = header_->sizeHint().height();
    setViewportMargins(kIndicatorWidth, titleHeight, 0, 0);
    const QRect area = viewport()->geometry();
    header_->setGeometry(area.left(), area.top() - titleHeight, area.width(), titleHeight);
    indicator_->setGeometry(area.left() - kIndicatorWidth, area.top(), kIndicatorWidth, area.height());
    QScrollBar* rows = verticalScrollBar();
    rows->setPageStep(area.height());
    // The range is in pixels: 100 rows in a 360-pixel viewport give a maximum of 100 * 18 - 360 =
    // 1440.
    rows->setRange(0, std::max(0, rowCount() * kRowHeight - area.height()));
    QScrollBar* columns = horizontalScrollBar();
    columns->setPageStep(area.width());
    columns->setRange(0, std::max(0, header_->length() - area.width()));
    // rowsAppended compares the viewport against this to tell whether it has moved since, and lays
    // out again only then.
    laidOut_ = viewport()->geometry();
}

void ReadingGridView::rowsAppended(int first)
{
    // New rows only lengthen the scroll range; the parts move only when that shows
    // or hides the scroll bar (the title row's height is worked out from the
    // model's titles, too dear for every reading).
    QScrollBar* rows = verticalScrollBar();
    const int maximum = std::max(0, rowCount() * kRowHeight - viewport()->height());
    {
        // While the bar stays shown, a longer range moves only its handle. The scroll
        // area would lay its parts out anew at every range change and repaint the
        // bar's whole column, the grid's frame and background under it.
        const QSignalBlocker unchanged(rows->maximum() > 0 && maximum > 0 ? rows : nullptr);
        rows->setRange(0, maximum);
    }
    if (viewport()->geometry() != laidOut_)
        layoutParts();
    // Only the area from the first new row's top to the viewport's bottom is repainted. If the new
    // rows start below the visible area, nothing is repainted.
    const int top = rowTop(first);
    if (top < viewport()->height()) {
        viewport()->update(0, top, viewport()->width(), viewport()->height() - top);
        indicator_->update(0, top, kIndicatorWidth, viewport()->height() - top);
    }
}

void ReadingGridView::reset()
{
    // A current row past the new end is dropped to -1 rather than clamped.
    if (current_ >= rowCount())
        current_ = -1;
    layoutParts();
    viewport()->update();
    indicator_->update();
}

void ReadingGridView::updateRow(int row)
{
    // -1 means there is no current row, so there is nothing to repaint.
    if (row < 0)
        return;
    const int top = rowTop(row);
    viewport()->update(0, top, viewport()->width(), kRowHeight);
    indicator_->update(0, top, kIndicatorWidth, kRowHeight);
}

void ReadingGridView::setCurrentRow(int row)
{
    // Clamped to the last row. On an empty model this gives -1, which clears the current row.
    if (row >= rowCount())
        row = rowCount() - 1;
    // Both the old and the new row are repainted, in the cells and in the indicator, so the
    // highlight and the arrow move together.
    if (row != current_) {
        updateRow(current_);
        current_ = row;
        updateRow(current_);
    }
    if (row < 0)
        return;
    QScrollBar* rows = verticalScrollBar();
    const int top = row * kRowHeight;
    // Scrolls by the least amount. A row above the view is aligned to the top, a row below it to
    // the bottom: with a 360-pixel viewport, a value of 0 and row 30 at pixel 540, the value
    // becomes 540 + 18 - 360 = 198.
    if (top < rows->value())
        rows->setValue(top);
    else if (top + kRowHeight > rows->value() + viewport()->height())
        rows->setValue(top + kRowHeight - viewport()->height());
}

void ReadingGridView::scrollContentsBy(int dx, int dy)
{
    // The viewport and the indicator copy their pixels by the delta and repaint only the exposed
    // strip; the header follows the horizontal value through its offset.
    header_->setOffset(horizontalScrollBar()->value());
    viewport()->scroll(dx, dy);
    if (dy != 0)
        indicator_->scroll(0, dy);
}

void ReadingGridView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The scroll ranges and the parts' places depend on the viewport's size, so they are
    // recomputed on every resize.
    layoutParts();
}

void ReadingGridView::paintEvent(QPaintEvent* event)
{
    QPainter p(viewport());
    const QRect dirty = event->rect();
    // Filling first gives Base colour to the areas below the last row and right of the last
    // column.
    p.fillRect(dirty, palette().color(QPalette::Base));
    if (!model_)
        return;
    const int scroll = verticalScrollBar()->value();
    const int first = (scroll + dirty.top()) / kRowHeight;
    const int last = std::min(rowCount() - 1, (scroll + dirty.bottom()) / kRowHeight);
    const int columns = model_->columnCount();

    QStyleOptionViewItem option;
    option.initFrom(this);
    option.widget = this;
    option.showDecorationSelected = true;
    const QStyle::State base = QStyle::State_Enabled | QStyle::State_Active;
    for (int row = first; row <= last; ++row) {
        const int y = row * kRowHeight - scroll;
        // Only the current row is drawn selected; every row is marked enabled and active alike.
        option.state = base | (row == current_ ? QStyle::State_Selected : QStyle::State_None);
        for (int column = 0; column < columns; ++column) {
            const QRect cell(header_->sectionViewportPosition(column), y, header_->sectionSize(column), kRowHeight);
            // Columns outside the dirty rectangle are skipped.
            if (!cell.intersects(dirty))
                continue;
            // One pixel smaller, which keeps the cell's content off the right and bottom pixel
            // where the grid lines are drawn.
            option.rect = cell.adjusted(0, 0, -1, -1);
            const QModelIndex index = model_->index(row, column);
            if (column == glyphColumn_ && delegate_)
                delegate_->paint(&p, option, index);
            else
                paintText(p, option, index);
        }
    }
    // With no row in the band or no columns, there are no edges to draw.
    if (first > last || columns == 0)
        return;
    // The lines along every cell's right and bottom edge: one strip per column and
    // per row rather than two lines per cell.
    const QColor lines = palette().color(QPalette::Mid);
    const int top = first * kRowHeight - scroll;
    const int height = (last - first + 1) * kRowHeight;
    int left = header_->sectionViewportPosition(0);
    // right starts just left of left, so if every column is hidden the row lines come out 0 pixels
    // wide.
    int right = left - 1;
    for (int column = 0; column < columns; ++column) {
        const int x = header_->sectionViewportPosition(column);
        const int width = header_->sectionSize(column);
        if (width <= 0) // a hidden column has no cells to edge
            continue;
        const int cellRight = x + width - 1;
        p.fillRect(QRect(cellRight, top, 1, height), lines);
        left = std::min(left, x);
        right = std::max(right, cellRight);
    }
    for (int row = first; row <= last; ++row)
        p.fillRect(QRect(left, (row + 1) * kRowHeight - scroll - 1, right - left + 1, 1), lines);
}

// A text cell: the row's colours and the model's text, font and alignment. The
// style's item painting lays out decorations, check marks and elision for every
// cell; these cells hold one short text, drawn from the fonts' glyphs.
void ReadingGridView::paintText(QPainter& p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const bool selected = option.state & QStyle::State_Selected;
    if (selected)
        p.fillRect(option.rect, option.palette.color(QPalette::Highlight));
    const QVariant font = index.data(Qt::FontRole);
    p.setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    const QVariant align = index.data(Qt::TextAlignmentRole);
    // The model's alignment is read as an int of flag bits; without one, the text is left-aligned
    // and vertically centred.
    const int flags = align.isValid() ? align.toInt() : int(Qt::AlignLeft | Qt::AlignVCenter);
    // The text is inset by kTextMargin on both sides, and the model's font takes precedence over
    // the widget's.
    cellText_.draw(p, option.rect.adjusted(kTextMargin, 0, -kTextMargin, 0), flags,
                   index.data(Qt::DisplayRole).toString(), font.isValid() ? font.value<QFont>() : option.font);
}

void ReadingGridView::mousePressEvent(QMouseEvent* event)
{
    // The row is found from the click's y plus the scroll value; a click below the last row leaves
    // the current row as it was.
    const int row = (event->position().toPoint().y() + verticalScrollBar()->value()) / kRowHeight;
    if (row < rowCount())
        setCurrentRow(row);
    QAbstractScrollArea::mousePressEvent(event);
}

void ReadingGridView::keyPressEvent(QKeyEvent* event)
{
    // A page is at least one row, even in a viewport shorter than a row.
    const int page = std::max(1, viewport()->height() / kRowHeight);
    // Starting from -1, Down gives 0 and Up gives -2, which the clamp brings to 0. On an empty
    // model the clamp gives 0, which setCurrentRow turns into -1.
    int row = current_;
    switch (event->key()) {
    case Qt::Key_Up: row -= 1; break;
    case Qt::Key_Down: row += 1; break;
    case Qt::Key_PageUp: row -= page; break;
    case Qt::Key_PageDown: row += page; break;
    case Qt::Key_Home: row = 0; break;
    case Qt::Key_End: row = rowCount() - 1; break;
    // Any other key goes to the scroll area's own handling.
    default: QAbstractScrollArea::keyPressEvent(event); return;
    }
    setCurrentRow(std::clamp(row, 0, std::max(0, rowCount() - 1)));
}

} // namespace valdrin
