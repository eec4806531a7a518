// valdrin-sim as a meter on a wire: its pseudo-terminal opened by the serial
// driver, its USB report lines fed to the USB unpacker; the demonstration comes
// out of the decoder whole.
#include "tests/support/SimPty.h"
#include "link/SerialDrv.h"
#include "meter/FcommCore.h"
#include "tests/support/CoreFixture.h"
#include "tools/valdrin-sim/DemoSequence.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <unistd.h>

namespace valdrin {
namespace {

// Keeps only the value text the core holds after each decoded frame, in the order the frames
// arrive; the report itself is not looked at.
class Values final : public FrameObserver {
public:
    void frameDecoded(const FcommCore& core, const FrameReport&) override { got.push_back(core.shared().ReadingValue); }
    std::vector<std::string> got;
};

// The values the decoder should show for the Zentor demonstration: each reading cut at its first
// space, so "1.2345 V DC AUTO" gives "1.2345", with a bare "OL" turned into ".0L" as the Zentor
// family draws the overload.
std::vector<std::string> demoValues()
{
    std::vector<std::string> values;
    for (const std::string& reading : sim::demoSequence(true)) {  // the Zentor family's form
        std::string v = reading.substr(0, reading.find(' '));
        values.push_back(v == "OL" ? ".0L" : v);
    }
    return values;
}

TEST(SimEndToEnd, PseudoTerminalCarriesTheDemonstrationToTheDecoder)
{
    const test::SimOnPty started = test::startSimOnPty(VALDRIN_SIM " --pty --wait --fast");
    FILE* sim = started.pipe;
    const std::string& path = started.path;
    ASSERT_NE(sim, nullptr);
    // rfind with position 0 is a starts-with test: the simulator must have handed back a
    // pseudo-terminal path before the driver tries to open it.
    ASSERT_EQ(path.rfind("/dev/pts/", 0), 0u) << path;

    test::CoreFixture f;
    FcommCore& core = f.core;
    Values values;
    core.setObserver(&values);
    LoopPollTimer timer;
    TSerialPortDriver port(timer);
    port.SetComPortDevice(path);
    port.SetComPortSpeed(br2400);
    // Bytes the driver reads go straight to the core, which assembles frames and calls the
    // observer once per decoded frame.
    port.SetOnReceiveData([&](TSerialPortDriver&, const uint8_t* data, int32_t size) { core.OnReceiveData(data, size); });
    ASSERT_TRUE(port.OpenComPort()) << port.LastOpenError();

    LoopPollTimer otherTimer;
    TSerialPortDriver other(otherTimer);
    other.SetComPortDevice(path);
    // A second driver on the same path must be refused while the first one holds the port open.
    EXPECT_FALSE(other.OpenComPort()) << "the port is held";

    const std::vector<std::string> expected = demoValues();
    // At most 10000 polls a millisecond apart, ending as soon as every expected value has come in;
    // the driver only reads when its timer fires.
    for (int i = 0; i < 10000 && values.got.size() < expected.size(); ++i) {
        timer.fire();
        usleep(1000);
    }
    EXPECT_EQ(values.got, expected);
    // The simulator hangs up after its last frame: polls go on quietly.
    pclose(sim);
    // With the simulator gone, further polls must add no values and raise no errors.
    for (int i = 0; i < 50; ++i)
        timer.fire();
    EXPECT_EQ(values.got.size(), expected.size());
    EXPECT_TRUE(f.messages.errors.empty());
}

TEST(SimEndToEnd, UsbReportLinesDecodeThroughTheUnpacker)
{
    FILE* sim = popen(VALDRIN_SIM " --usb --fast", "r");
    ASSERT_NE(sim, nullptr);
    test::CoreFixture f;
    FcommCore& core = f.core;
    Values values;
    core.setObserver(&values);
    char line[256];
    while (fgets(line, sizeof line, sim)) {
        std::istringstream in(line);
        std::vector<uint8_t> bytes;
        // Reads whitespace-separated hexadecimal numbers until the line runs out, cutting each to
        // a byte.
        for (unsigned v; in >> std::hex >> v;)
            bytes.push_back(static_cast<uint8_t>(v));
        ASSERT_FALSE(bytes.empty());
        // The line's first byte goes in as the report's leading byte and the rest as its data.
        core.UsbZentorData(bytes[0], bytes.data() + 1, static_cast<uint16_t>(bytes.size() - 1));
    }
    // pclose gives the raw wait status, so 0 means the simulator exited normally with status 0.
    EXPECT_EQ(pclose(sim), 0);
    EXPECT_EQ(values.got, demoValues());
}

} // namespace
} // namespace valdrin
