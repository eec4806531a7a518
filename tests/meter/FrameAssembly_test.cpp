// Framing of the serial and USB links: which accumulations become frames.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "tests/support/CoreFixture.h"
#include "tests/support/CoreTestAccess.h"

using namespace valdrin;
using namespace valdrin::test;

namespace {
// A well-formed Zentor frame whose decode gives 1.2345 V DC AUTO.
const std::string_view kVolts = "123451121";  // 1.2345 V DC AUTO
// The same digits with range character 'B'; the failed-frame test uses it as the frame that fails
// to decode.
const std::string_view kBadRange = "12345B121";

// Joins the byte blocks in order into one buffer, for building streams from encoded frames and raw
// bytes.
Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}
} // namespace

// Three identical frames in one block yield two decodes and two rows, because the first frame
// after opening is dropped.
TEST(ZentorSerial, FirstFrameAfterOpeningIsDroppedTheNextOnesDecode)
{
    CoreFixture f;
    const Bytes frame = encodeLineFrame(kVolts);
    f.serial(concat({frame, frame, frame}));
    EXPECT_EQ(f.core.framesDecoded(), 2u);
    EXPECT_EQ(f.core.table().size(), 2u);
    // The shared last frame and the USBtxt control both hold the decoded frame with "DA" after it.
    EXPECT_EQ(f.core.shared().LastFrame, "123451121DA");
    EXPECT_EQ(f.core.controls().USBtxt, "123451121DA");
}

TEST(ZentorSerial, ExtraByteDropsTheFrameUnlessItsEleventhByteEndsInD)
{
    struct Case {
        Bytes frame;
        uint64_t decoded;
    };
    // Counting from the leading 0x0A, the first frame's eleventh byte is 0x31 and the frame is
    // dropped. The second frame has 0x3D there, low nibble D, plus one extra byte 0x30 before the
    // CR, and it decodes.
    const Case cases[] = {
        {{0x0A, 0x31, 0x32, 0x33, 0x34, 0x35, 0x31, 0x31, 0x32, 0x31, 0x31, 0x0D}, 0},  // twelve bytes up to the CR
        {concat({{0x0A}, {0x31, 0x32, 0x33, 0x34, 0x35, 0x31, 0x31, 0x32, 0x31, 0x3D, 0x30}, {0x0D}}), 1},
    };
    for (const Case& c : cases) {
        CoreFixture f;
        f.serial(c.frame);
        EXPECT_EQ(f.core.framesDecoded(), c.decoded);
    }
}

TEST(ZentorSerial, BlockEndingMidFrameIsCompletedByTheNext)
{
    CoreFixture whole, split;
    // The leading 0x0A lets the first encoded frame count, so the whole stream gives two rows.
    const Bytes stream = concat({{0x0A}, encodeLineFrame(kVolts), encodeLineFrame("000121121")});
    whole.serial(stream);
    // Every cut from 1 to size-1 splits the stream over two serial() calls. Each split must still
    // give two rows and the whole stream's final reading, so partial bytes carry over between
    // blocks.
    for (std::size_t cut = 1; cut < stream.size(); ++cut) {
        CoreFixture f;
        f.serial(Bytes(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(cut)));
        f.serial(Bytes(stream.begin() + static_cast<std::ptrdiff_t>(cut), stream.end()));
        EXPECT_EQ(f.core.table().size(), 2u) << "cut at " << cut;
        EXPECT_EQ(f.core.shared().ReadingValue, whole.core.shared().ReadingValue);
    }
}

// 100000 bytes of 0x55 hold no CR or LF. The character accumulator must stay at 64 or fewer, and a
// CR LF afterwards lets the next frame decode.
TEST(ZentorSerial, StreamWithoutFrameEndsDoesNotGrowTheAccumulators)
{
    CoreFixture f;
    const Bytes noise(100000, 0x55);
    f.serial(noise);
    EXPECT_LE(f.core.shared().FrameDataChars.size(), 64u);
    f.serial(concat({{0x0D, 0x0A}, encodeLineFrame(kVolts)}));
    EXPECT_EQ(f.core.table().size(), 1u);  // resynchronised after the noise
}

// Teskar bytes carry their index in the high nibble. missingNine leaves out the byte with index 9
// (position 8). withCr inserts 0x0D before position 3, and that byte's high nibble 0 breaks the
// index run.
TEST(TeskarSerial, IndexOfEveryByteMustRunOneToE)
{
    const Bytes frame = encodeTeskarFrame(TeskarFrame().digits("1234").nibbles());
    Bytes missingNine, withCr;  // a 0x0D has high nibble 0: data, not a frame end
    for (std::size_t i = 0; i < frame.size(); ++i) {
        if (i != 8)
            missingNine.push_back(frame[i]);
        if (i == 3)
            withCr.push_back(0x0D);
        withCr.push_back(frame[i]);
    }

    CoreFixture good, missing, cr;
    // Each fixture is switched to the Teskar serial assembler before any bytes arrive.
    for (CoreFixture* f : {&good, &missing, &cr})
        f->core.attachSerialAssembler(SerialAssembler::Teskar);
    good.serial(frame);
    EXPECT_EQ(good.core.framesDecoded(), 1u);
    EXPECT_EQ(good.core.shared().ReadingNumber, 1234);

    missing.serial(missingNine);
    EXPECT_EQ(missing.core.framesDecoded(), 0u);
    // The broken run still records its 13 bytes as the last frame, and the index characters are
    // emptied afterwards.
    EXPECT_EQ(missing.core.shared().LastFrame.size(), 13u);
    EXPECT_EQ(missing.core.shared().FrameIndexChars, "");

    cr.serial(withCr);
    EXPECT_EQ(cr.core.framesDecoded(), 0u);
}

TEST(UsbZentor, ReportsCarryAFrameUntilAnIdleReport)
{
    CoreFixture f;
    const Bytes meter = encodeLineFrame(kVolts);
    for (const UsbReport& r : encodeUsbFrame(meter, 3)) {  // 3, 3, 3, 2 bytes, then count 0
        EXPECT_EQ(f.core.framesDecoded(), 0u);
        f.usbReport(r.data);
    }
    EXPECT_EQ(f.core.framesDecoded(), 1u);
    EXPECT_EQ(f.core.shared().ReadingValue, "1.2345");
    EXPECT_EQ(f.core.controls().USBtxt, "123451121DA");  // the decoder shows the frame itself
    EXPECT_EQ(f.core.controls().USBtxt1, "DA");
    // The three-byte reports give three lines and the two-byte report a fourth; the closing
    // count-0 report is not logged.
    EXPECT_EQ(f.core.history().size(), 4u);  // only reports with meter bytes are logged
}

TEST(UsbZentor, CountBIsIdleAndTwoFramesWithoutIdleKeepOnlyTheFirst)
{
    CoreFixture f;
    const Bytes meter = encodeLineFrame(kVolts);
    // Both frames are split into reports of up to seven meter bytes. The first frame loses its
    // closing idle report, so the second frame's bytes follow it directly.
    std::vector<UsbReport> first = encodeUsbFrame(meter, 7), second = encodeUsbFrame(encodeLineFrame("000001121"), 7);
    first.pop_back();  // no idle report between the two frames
    for (const auto& r : first)
        f.usbReport(r.data);
    for (const auto& r : second) {
        if (r.data[0] == 0)
            f.usbReport({0xFB, 0, 0, 0, 0, 0, 0, 0});  // count "B" closes the frame like count 0
        else
            f.usbReport(r.data);
    }
    // Only the first frame decodes, its value 1.2345 stays, and the count-B report leaves no frame
    // characters held.
    EXPECT_EQ(f.core.framesDecoded(), 1u);
    EXPECT_EQ(f.core.shared().ReadingValue, "1.2345");
    EXPECT_TRUE(f.core.shared().UsbFrameChars.empty());
}

// 0xF0 and 0x00 both carry count 0 and are counted as idle. The empty report has no count
// character, so the count ends at 2.
TEST(Usb, IdleReportWithNothingHeldOnlyCounts)
{
    CoreFixture f;
    f.usbReport({0xF0, 0, 0, 0, 0, 0, 0, 0});
    f.usbReport({});  // no data at all: no count character, not counted
    f.usbReport({0x00});
    EXPECT_EQ(f.core.shared().UsbIdleReports, 2);
    EXPECT_EQ(f.core.framesDecoded(), 0u);
    EXPECT_TRUE(f.core.history().empty());
}

TEST(Usb, IdleCountStopsAtItsTopUntilBytesArrive)
{
    // The companion has no watchdog to reset the count: a cable that idles for ever
    // must leave it at the top, not run it past.
    CoreFixture f;
    // The count starts one below the int32 maximum. Three idle reports raise it to the maximum and
    // no further, and one report with a meter byte puts it back to 0.
    constexpr int32_t top = std::numeric_limits<int32_t>::max();
    CoreTestAccess::shared(f.core).UsbIdleReports = top - 1;
    for (int i = 0; i < 3; ++i)
        f.usbReport({0xF0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(f.core.shared().UsbIdleReports, top);
    f.usbReport({0xF1, 0x31, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(f.core.shared().UsbIdleReports, 0);
}

// The line is "R 00  " then each of the eight bytes as two hex digits and a space: 6 + 8 * 3 = 30
// characters. Count 2 from 0xF2 takes two meter bytes, "3132".
TEST(Usb, ReportLogLineHasTheCountAndBytesAtFixedPlaces)
{
    CoreFixture f;
    f.usbReport({0xF2, 0x31, 0x32, 0, 0, 0, 0, 0});
    ASSERT_EQ(f.core.history().size(), 1u);
    const std::string& line = f.core.history().back();
    EXPECT_EQ(line, "R 00  F2 31 32 00 00 00 00 00 ");
    EXPECT_EQ(line.size(), 30u);
    EXPECT_EQ(line[7], '2');             // the count character at position 8
    EXPECT_EQ(line.substr(9, 2), "31");  // meter byte 1 at positions 10 and 11
    EXPECT_EQ(f.core.shared().UsbFrameChars, "3132");
}

// 10050 one-byte reports leave 10000 lines, so the oldest 50 are dropped by the line bound.
TEST(Usb, HistoryKeepsOnlyTheNewestLines)
{
    CoreFixture f;
    for (int i = 0; i < 10050; ++i)
        f.usbReport({0xF1, static_cast<uint8_t>(i), 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(f.core.history().size(), 10000u);
}

TEST(Usb, HistoryOfTheLongestReportsStaysWithinItsBytes)
{
    // A report of 65,535 bytes logs a line of about 196 kB; ten thousand of them
    // would hold gigabytes.
    CoreFixture f;
    std::vector<uint8_t> report(65535, 0x00);
    report[0] = 0xF1;
    // Sixty reports of 65535 bytes each, with the second byte set to the report's number 0 to 59.
    for (int i = 0; i < 60; ++i) {
        report[1] = static_cast<uint8_t>(i);
        f.usbReport(report);
    }
    const BoundedLines& log = f.core.history();
    EXPECT_LE(log.bytes(), BoundedLines::kDefaultByteBound);
    // The kept lines fit the byte bound, and one more line of this size would not, so only as many
    // old lines went as the bound needed.
    EXPECT_GT(log.bytes() + log.back().size(), BoundedLines::kDefaultByteBound);  // only the oldest went
    // The newest line's second byte is 3B, report 59, so the newest line is kept.
    EXPECT_EQ(log.back().substr(0, 12), "R 00  F1 3B ");
    EXPECT_EQ(log.selected(), static_cast<long>(log.size()) - 1);
    EXPECT_EQ(log.added(), 60u);
}

TEST(UsbTeskar, FourteenBytesWithTheirIndexDecode)
{
    CoreFixture f;
    // The Teskar frame is fed in USB reports of at most five bytes, and its digits "0042" decode
    // to 42.
    f.usbFrame(encodeTeskarFrame(TeskarFrame().digits("0042").nibbles()), true, 5);
    EXPECT_EQ(f.core.framesDecoded(), 1u);
    EXPECT_EQ(f.core.shared().ReadingNumber, 42);
}

// A bad frame costs only itself, on every link: the frames after it in the same
// block are decoded and recorded with consecutive numbers.
TEST(FailedFrame, CostsOnlyItselfOnEverySerialLink)
{
    // Every link gets four frames with a bad second one. All four count as decoded, one as an
    // error with one message, and the three good ones get row numbers 1, 2 and 3.
    struct Case {
        const char* name;
        std::function<void(CoreFixture&)> feed;
    };
    const Case cases[] = {
        {"zentor", [](CoreFixture& f) { f.zentor({kVolts, kBadRange, kVolts, "000121121"}); }},
        {"brevast", [](CoreFixture& f) { f.brevast({"11234B00A", "B1234B00A", "11234B00A", "10012B00A"}); }},
        {"teskar",
         [](CoreFixture& f) {
             f.teskar({TeskarFrame().digits("1234").nibbles(), TeskarFrame().digits("    ").nibbles(),
                       TeskarFrame().digits("1234").nibbles(), TeskarFrame().digits("0012").nibbles()});
         }},
    };
    for (const Case& c : cases) {
        CoreFixture f;
        c.feed(f);
        EXPECT_EQ(f.core.framesDecoded(), 4u) << c.name;
        EXPECT_EQ(f.core.frameErrors(), 1u) << c.name;
        EXPECT_EQ(f.messages.errors.size(), 1u) << c.name;
        ASSERT_EQ(f.core.table().size(), 3u) << c.name;
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(f.core.table().no(i), static_cast<int32_t>(i + 1)) << c.name;
    }
}
