// The report written to a PDF file: its pages, the texts on each page and where
// they stand, read back with poppler's pdftotext.
#include "ui/ReportPdf.h"
#include "tests/support/CommandOutput.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>

namespace valdrin {
namespace {

using test::commandOutput;

std::string pdftotext() { return VALDRIN_PDFTOTEXT; }

class ReportPdfTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (pdftotext().empty() || pdftotext().find("NOTFOUND") != std::string::npos)
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
        ASSERT_TRUE(folder.isValid());
        // The report path lies inside the temporary folder, which is removed together with the
        // fixture.
        pdf = (folder.path() + "/report.pdf").toStdString();
    }
    // Runs pdftotext on a single page (`-f` and `-l` are equal) and reads its text from standard
    // output (`-`). Options such as `-bbox` come before the page range, and the path is
    // single-quoted so that spaces in it pass.
    std::string pageText(int page, const char* options = "") const
    {
        return commandOutput(pdftotext() + " " + options + " -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" +
                   pdf + "' -");
    }

    QTemporaryDir folder;
    std::string pdf;
};

// Row i is stamped 14:00:00 plus i seconds, in milliseconds. For example, i = 36 gives (50400 +
// 36) * 1000 = 50436000, which is 14:00:36. Its value is "36.25", and odd rows are DC while even
// rows are AC.
ReadingTable hundredRows()
{
    ReadingTable table;
    for (int32_t i = 1; i <= 100; ++i)
        table.appendReading(i, (14 * 3600 + i) * 1000, i % 2 ? "DC" : "AC", std::to_string(i) + ".25", "m*", "AUTO");
    return table;
}

// Counts the non-overlapping matches as the distance from the first regex iterator to the end
// iterator.
std::size_t count(const std::string& text, const std::regex& pattern)
{
    return static_cast<std::size_t>(std::distance(std::sregex_iterator(text.begin(), text.end(), pattern), {}));
}

TEST_F(ReportPdfTest, AHundredRowsGiveThreePagesWithTheirRowsInOrder)
{
    ASSERT_TRUE(writeReportPdf(layoutReport(hundredRows(), "%H:%M:%S"), QString::fromStdString(pdf)));
    const std::string info = commandOutput("pdfinfo '" + pdf + "'");
    EXPECT_TRUE(std::regex_search(info, std::regex(R"(Pages:\s+3\n)"))) << info;
    EXPECT_TRUE(std::regex_search(info, std::regex(R"(Page size:\s+595(\.\d+)? x 842? .*\(A4\))"))) << info;

    // With 35 rows a page, the three pages hold rows 1–35, 36–70 and 71–100, so the last page has
    // 30.
    const std::size_t firstRow[] = {1, 36, 71}, rowsOnPage[] = {35, 35, 30};
    // Matches every row's time from 14:00:01 to 14:01:40 and nothing else, so the count per page
    // equals the rows on that page.
    const std::regex time(R"(14:0\d:\d\d)");
    for (int page = 1; page <= 3; ++page) {
        const std::string text = pageText(page);
        EXPECT_EQ(count(text, time), rowsOnPage[page - 1]) << "page " << page;
        EXPECT_EQ(count(text, std::regex("DC/AC")), 1u) << "page " << page;  // the Arial column title
        // The first and the last row of the page, and the row before it is not here.
        const std::size_t first = firstRow[page - 1], last = first + rowsOnPage[page - 1] - 1;
        for (const std::size_t no : {first, last})
            EXPECT_NE(text.find(std::to_string(no) + ".25"), std::string::npos) << "page " << page << " row " << no;
        // Page 1 has no earlier row to look for.
        if (first > 1) {
            EXPECT_EQ(text.find(" " + std::to_string(first - 1) + ".25"), std::string::npos) << "page " << page;
        }
    }
}

// Word boxes in points: a text of the layout at x mm stands at x / 25.4 * 72.
TEST_F(ReportPdfTest, RealTextStandsWhereTheLayoutPutsIt)
{
    ASSERT_TRUE(writeReportPdf(layoutReport(hundredRows(), "%H:%M:%S"), QString::fromStdString(pdf)));
    const std::string boxes = pageText(1, "-bbox");
    // Returns xMin and yMin of the first word box whose text matches the regex `word`, or (-1, -1)
    // after a failed expectation. The word is a regex, hence "1\\.25".
    auto xMinOf = [&](const std::string& word) {
        const std::regex box("xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>" + word + "</word>");
        std::smatch m;
        EXPECT_TRUE(std::regex_search(boxes, m, box)) << word;
        return m.empty() ? std::pair{-1.0, -1.0} : std::pair{std::stod(m[1]), std::stod(m[2])};
    };
    // Points per millimetre. For example, 74.29 mm times about 2.835 is about 210.6 pt.
    const double pt = 72.0 / 25.4;
    const auto title = xMinOf("DC/AC");
    EXPECT_NEAR(title.first, 74.29 * pt, 1.0);
    // y is 10 + 13.23 + 4.23 = 27.46 mm, about 77.8 pt. y is allowed 2 pt of slack and x 1 pt.
    EXPECT_NEAR(title.second, (10 + 13.23 + 4.23) * pt, 2.0);
    const auto firstNo = xMinOf("1");
    EXPECT_NEAR(firstNo.first, 18.47 * pt, 1.0);
    EXPECT_NEAR(firstNo.second, (10 + 13.23 + 13.23 + 2.12) * pt, 2.0);
    const auto firstValue = xMinOf("1\\.25");
    EXPECT_NEAR(firstValue.first, 109.48 * pt, 1.0);
    const auto secondTime = xMinOf("14:00:02");
    EXPECT_NEAR(secondTime.first, 43.87 * pt, 1.0);
    // The second row stands 6.61 mm below the first, at 45.19 mm.
    EXPECT_NEAR(secondTime.second, (10 + 13.23 + 13.23 + 2.12 + 6.61) * pt, 2.0);
}

// The title, the column titles, the footer and the units are drawn in the glyph face
// as outlines; the same texts lie under them as real text, so a reader finds them,
// each where its outline stands.
TEST_F(ReportPdfTest, GlyphTextsAreFoundAsTextWhereTheyAreDrawn)
{
    ASSERT_TRUE(writeReportPdf(layoutReport(hundredRows(), "%H:%M:%S"), QString::fromStdString(pdf)));
    for (int page = 1; page <= 3; ++page) {
        const std::string text = pageText(page);
        // The rows' unit "m*" is expected to read as mΩ on every page, beside the title and the
        // footer.
        for (const char* shown : {"The Data Print Title", "The Data Print Foot", "mΩ"})
            EXPECT_NE(text.find(shown), std::string::npos) << "page " << page << ": " << shown;
    }
    const std::string boxes = pageText(1, "-bbox");
    const double pt = 72.0 / 25.4;
    struct Title {
        const char* word;
        double xMm;
    };
    // Each x is 10 mm less than where the word stands. For example, "Time" at 33.87 + 10 = 43.87
    // mm lines up with the second row's time in the test above.
    for (const Title& title : {Title{"No", 8.47}, Title{"Time", 33.87}, Title{"Value", 99.48}, Title{"Unit", 132.29},
                               Title{"AUTO", 162.98}}) {
        const std::regex box("xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>" + std::string(title.word) + "</word>");
        std::smatch m;
        // The ASSERT ends the test before `stod` could read an empty match.
        ASSERT_TRUE(std::regex_search(boxes, m, box)) << title.word;
        EXPECT_NEAR(std::stod(m[1]), (10 + title.xMm) * pt, 1.0) << title.word;
        EXPECT_NEAR(std::stod(m[2]), (10 + 13.23 + 4.23) * pt, 2.0) << title.word;
    }
}

TEST_F(ReportPdfTest, AnEmptyTableWritesNoReport)
{
    // An empty table makes `writeReportPdf` return false and leaves no file behind.
    EXPECT_FALSE(writeReportPdf(layoutReport(ReadingTable(), "%H:%M:%S"), QString::fromStdString(pdf)));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(pdf)));
}

} // namespace
} // namespace valdrin
