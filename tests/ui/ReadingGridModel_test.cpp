// The grid's model over the reading table: columns, roles and the long time format;
// appended rows announced in one batch, a cleared or replaced table as a reset; ten
// million rows read on demand.
#include "ui/ReadingGridModel.h"
#include "ui/Glyphs.h"
#include "ui/UnitColumnDelegate.h"

#include <QFont>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <gtest/gtest.h>

#include <vector>

namespace valdrin {
namespace {

using Col = ReadingGridModel::Column;

// Records what a model announces.
struct Announcements {
    // One entry per rowsInserted signal, holding its first and last row.
    std::vector<std::pair<int, int>> inserted;  // first, last
    int resets = 0;
    explicit Announcements(ReadingGridModel& model)
    {
        QObject::connect(&model, &QAbstractItemModel::rowsInserted,
                         [this](const QModelIndex&, int first, int last) { inserted.emplace_back(first, last); });
        QObject::connect(&model, &QAbstractItemModel::modelReset, [this] { ++resets; });
    }
};

class ReadingGridModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Time is in milliseconds since midnight: 3723000 = 3600000 + 2 * 60000 + 3000.
        table.appendReading(1, 3723000, "DC", "12.34", "V", "AUTO");        // 01:02:03
        // 49530000 = 13 * 3600000 + 45 * 60000 + 30 * 1000.
        table.appendReading(2, 49530000, "AC", "-0.567", "m*", "MANU");     // 13:45:30
        // Neither number nor time is set, so the No and Time cells show empty text rather than 0
        // or midnight.
        table.append(TableRow{std::nullopt, std::nullopt, "", "OL", "", ""});  // nulls
    }
    // Reads the display role, the default for data().
    QString text(const ReadingGridModel& model, int row, int column)
    {
        return model.data(model.index(row, column)).toString();
    }
    ReadingTable table;
};

TEST_F(ReadingGridModelTest, ShowsTheSixFieldsWithTheirTitlesAlignmentsAndFonts)
{
    ReadingGridModel model(table, "%H:%M:%S");
    ASSERT_EQ(model.rowCount(), 3);
    ASSERT_EQ(model.columnCount(), 6);

    const char* titles[] = {"No", "Time", "DC/AC", "Value", "Unit", "Auto"};
    const Qt::Alignment alignments[] = {Qt::AlignLeft,  Qt::AlignHCenter, Qt::AlignHCenter,
                                        Qt::AlignRight, Qt::AlignRight,   Qt::AlignHCenter};
    // The six widths add up to 283 pixels.
    const std::array<int, 6> widths = {53, 60, 44, 56, 35, 35};
    EXPECT_EQ(ReadingGridModel::columnWidths(), widths);
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(model.headerData(c, Qt::Horizontal).toString(), titles[c]);
        const QFont title = model.headerData(c, Qt::Horizontal, Qt::FontRole).value<QFont>();
        EXPECT_EQ(title.pixelSize(), 11);
        // Alignment is checked in two parts: the horizontal part varies by column, and every cell
        // is centred vertically.
        const auto align = model.data(model.index(0, c), Qt::TextAlignmentRole).value<Qt::Alignment>();
        EXPECT_EQ(align & Qt::AlignHorizontal_Mask, alignments[c]) << titles[c];
        EXPECT_EQ(align & Qt::AlignVertical_Mask, Qt::AlignVCenter);
        const QFont cell = model.data(model.index(0, c), Qt::FontRole).value<QFont>();
        // QFontInfo reports the family actually resolved, not the one that was requested.
        EXPECT_EQ(QFontInfo(cell).family(), "Liberation Sans") << "Arial, by its metric twin";
        EXPECT_EQ(cell.pixelSize(), 12);
        EXPECT_FALSE(model.flags(model.index(0, c)) & Qt::ItemIsEditable);
    }

    const QStringList rows[] = {{"1", "01:02:03", "DC", "12.34", "V", "AUTO"},
                                {"2", "13:45:30", "AC", "-0.567", "m*", "MANU"},
                                {"", "", "", "OL", "", ""}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 6; ++c)
            EXPECT_EQ(text(model, r, c), rows[r][c]) << r << "," << c;
    // The model is read-only: setData is refused, and every cell lacks ItemIsEditable.
    EXPECT_FALSE(model.setData(model.index(0, Col::ValueColumn), "9"));
    // Row 3 is past the last row, so the cell holds an invalid QVariant rather than empty text.
    EXPECT_FALSE(model.data(model.index(3, 0)).isValid());
}

TEST_F(ReadingGridModelTest, TimeFollowsTheLongTimeFormat)
{
    const std::pair<const char*, const char*> cases[] = {
        {"%H:%M:%S", "13:45:30"}, {"%I:%M:%S %p", "01:45:30 PM"}, {"%R", "13:45"}, {"%T", "13:45:30"}};
    for (const auto& [format, shown] : cases) {
        // The format is set once, at construction, so each format gets a model of its own.
        const ReadingGridModel model(table, format);
        EXPECT_EQ(text(model, 1, Col::TimeColumn), shown) << format;
    }
}

TEST_F(ReadingGridModelTest, RefreshAnnouncesAppendedRowsInOneBatch)
{
    ReadingGridModel model(table, "%H:%M:%S");
    Announcements seen(model);
    // With no new rows, refresh returns false and announces nothing.
    EXPECT_FALSE(model.refresh());
    for (int i = 0; i < 5; ++i)
        table.appendReading(3 + i, 0, "DC", "1.000", "V", "AUTO");
    // The model keeps its own row count, so appends show up only after refresh.
    EXPECT_EQ(model.rowCount(), 3);  // not before the refresh
    EXPECT_TRUE(model.refresh());
    // The five appended rows come after the three existing ones, so they arrive as one
    // announcement covering rows 3 to 7.
    EXPECT_EQ(seen.inserted, (std::vector<std::pair<int, int>>{{3, 7}}));
    EXPECT_EQ(seen.resets, 0);
    EXPECT_EQ(model.rowCount(), 8);
    // Row 7 holds the reading appended with i = 4, whose number is 3 + 4.
    EXPECT_EQ(text(model, 7, Col::NoColumn), "7");
    EXPECT_FALSE(model.refresh());
    EXPECT_EQ(seen.inserted.size(), 1u);
}

TEST_F(ReadingGridModelTest, ClearedOrReplacedTableResetsTheModel)
{
    ReadingGridModel model(table, "%H:%M:%S");
    Announcements seen(model);

    // Emptied: until the refresh, the rows the views still know read as blank.
    table.clear();
    // A row the model still counts but the table no longer has reads as an invalid value, not
    // stale text.
    EXPECT_FALSE(model.data(model.index(2, Col::ValueColumn)).isValid());
    EXPECT_TRUE(model.refresh());
    EXPECT_EQ(seen.resets, 1);
    EXPECT_EQ(model.rowCount(), 0);

    // Refilled with more rows than before between two refreshes (a "Record deleted"
    // followed by recording, or a load): a reset, not an append.
    for (int i = 0; i < 2; ++i)
        table.appendReading(1 + i, 0, "DC", "5", "V", "AUTO");
    model.refresh();
    seen = Announcements(model);
    table.clear();
    for (int i = 0; i < 4; ++i)
        table.appendReading(1 + i, 0, "AC", "7", "A", "MANU");
    // The count grew from 2 to 4, but the first two rows were replaced as well, so the model must
    // announce a reset rather than an append of rows 2 and 3.
    EXPECT_TRUE(model.refresh());
    EXPECT_EQ(seen.resets, 1);
    EXPECT_TRUE(seen.inserted.empty());
    EXPECT_EQ(model.rowCount(), 4);

    // Replaced by a loaded table with more rows.
    ReadingTable loaded;
    for (int i = 0; i < 6; ++i)
        loaded.appendReading(100 + i, 0, "DC", "1", "V", "AUTO");
    // After the swap the model's table holds the six loaded rows, which are numbered from 100.
    table.swap(loaded);
    EXPECT_TRUE(model.refresh());
    EXPECT_EQ(seen.resets, 2);
    EXPECT_EQ(model.rowCount(), 6);
    EXPECT_EQ(text(model, 0, Col::NoColumn), "100");
}

// Cells hold 8-bit text: UTF-8 reads as UTF-8, any other bytes one character each
// (a file from another code page), and the Unit column's glyph codes keep their bytes.
TEST(ReadingGridModelTextTest, EightBitCellsShowOneRuleAndKeepTheirBytes)
{
    struct Case {
        const char* what;
        std::string bytes;
        QString shown;
    };
    // Bytes that are not valid UTF-8, including a UTF-8 sequence cut short, are read one Latin-1
    // character per byte.
    const Case cases[] = {
        {"ascii symbol codes", "m*", QStringLiteral("m*")},
        {"utf-8", "\xC2\xB5V", QString::fromUtf8("\xC2\xB5V")},
        {"another code page", "\xB5V \xB0" "C", QString::fromLatin1("\xB5V \xB0" "C")},
        {"utf-8 cut short", "1\xE2\x82", QString::fromLatin1("1\xE2\x82")},
    };
    ReadingTable table;
    for (const Case& c : cases)
        table.appendReading(1, 0, c.bytes, c.bytes, c.bytes, c.bytes);
    ReadingGridModel model(table, "%H:%M:%S");
    for (int row = 0; row < static_cast<int>(std::size(cases)); ++row) {
        const Case& c = cases[row];
        for (int column : {Col::DCACColumn, Col::ValueColumn, Col::UnitColumn, Col::AutoColumn}) {
            EXPECT_EQ(model.data(model.index(row, column)).toString(), c.shown) << c.what << ", column " << column;
            // TextBytesRole hands back the stored bytes unchanged, whichever way the display text
            // was decoded.
            const QByteArray bytes =
                model.data(model.index(row, column), ReadingGridModel::TextBytesRole).toByteArray();
            EXPECT_EQ(bytes.toStdString(), c.bytes) << c.what << ", column " << column;
        }
    }
}

TEST(ReadingGridModelLargeTest, TenMillionRowsReadOnDemand)
{
    ReadingTable table;
    constexpr int kRows = 10'000'000;
    // The time wraps at kMsPerDay, so every row gets a time within one day.
    for (int i = 0; i < kRows; ++i)
        table.appendReading(i + 1, i % kMsPerDay, "DC", "1.2345", "V", "AUTO");
    // 86399000 ms is 23 * 3600000 + 59 * 60000 + 59 * 1000, the last second of the day.
    table.appendReading(kRows + 1, 86399000, "AC", "-9.876", "k*", "MANU");  // 23:59:59

    ReadingGridModel model(table, "%H:%M:%S");
    EXPECT_EQ(model.rowCount(), kRows + 1);
    const int last = kRows;
    EXPECT_EQ(model.data(model.index(last, Col::NoColumn)).toString(), "10000001");
    EXPECT_EQ(model.data(model.index(last, Col::TimeColumn)).toString(), "23:59:59");
    EXPECT_EQ(model.data(model.index(last, Col::ValueColumn)).toString(), "-9.876");
    EXPECT_EQ(model.data(model.index(last, Col::UnitColumn)).toString(), "k*");
}

TEST(UnitColumnDelegateTest, DrawsTheUnitInTheSymbolFaceAndOtherColumnsAsText)
{
    ReadingTable table;
    table.appendReading(1, 0, "DC", "1", "*", "AUTO");
    ReadingGridModel model(table, "%H:%M:%S");
    UnitColumnDelegate delegate(Col::UnitColumn);

    auto paint = [&](int column) {
        QImage image(35, 18, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.rect = image.rect();
        option.palette.setColor(QPalette::Text, Qt::black);
        delegate.paint(&painter, option, model.index(0, column));
        return image;
    };
    // The ohm sign is drawn as the symbol, right-aligned: its two feet at the cell's
    // right, not the character "*".
    const QImage unit = paint(Col::UnitColumn);
    // The expected cell: the symbol face at 12 pixels, antialiased, placed 2 pixels in from the
    // right edge and 3 pixels down in the 18-pixel-high cell.
    const QImage expected = [] {
        QImage image(35, 18, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(Qt::black);
        const qreal width = glyphTextWidth(GlyphFont::KelvoA2, 12, "*");
        drawGlyphText(painter, GlyphFont::KelvoA2, QPointF(35 - 2 - width, 3), 12, "*");
        return image;
    }();
    EXPECT_EQ(unit, expected);
    // The delegate must give the Unit cell a size hint with a non-zero width.
    EXPECT_GT(delegate.sizeHint(QStyleOptionViewItem(), model.index(0, Col::UnitColumn)).width(), 0);
    // The delegate applies the symbol face only to its own column; the Auto column is painted as
    // plain text.
    EXPECT_NE(paint(Col::AutoColumn), expected);  // drawn as a text of its own
}

} // namespace
} // namespace valdrin
