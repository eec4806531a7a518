// valdrin-sim --replay: a capture goes out as it came in, byte for byte to a file,
// and through a pseudo-terminal to the same readings as the capture read directly.
#include "tests/support/SimPty.h"
#include "link/SerialDrv.h"
#include "meter/FcommCore.h"
#include "tests/support/CoreFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace valdrin {
namespace {

const std::string kSim = VALDRIN_SIM;
// The trailing slash lets a sample's file name be appended directly.
const std::string kSamples = std::string(VALDRIN_SOURCE_DIR) + "/samples/";

class Values final : public FrameObserver {
public:
    void frameDecoded(const FcommCore& core, const FrameReport&) override { got.push_back(core.shared().ReadingValue); }
    std::vector<std::string> got;
};

// Reads the whole file in binary so line feeds and zero bytes compare exactly; a file that cannot
// be opened gives an empty string.
std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The simulator's standard output and standard error together, and its exit status.
struct SimRun {
    std::string output;
    int status = -1;
};

// Folds standard error into the pipe, collects everything written until end of output, and turns
// the wait status into an exit code; a failed popen or a death by signal leaves the status at -1.
SimRun runSim(const std::string& arguments)
{
    SimRun run;
    FILE* sim = popen((kSim + " " + arguments + " 2>&1").c_str(), "r");
    if (!sim)
        return run;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, sim)) > 0;)
        run.output.append(buffer, n);
    const int status = pclose(sim);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(SimReplay, WritesTheCaptureByteForByte)
{
    const struct {
        const char* sample;
        const char* options;
    } cases[] = {
        {"zentor-demo.bin", ""},          // frames ended by line feeds
        {"brevast-demo.bin", ""},
        {"teskar-demo.bin", ""},          // no line feed: 14 bytes a tick
        {"zentor-demo-usb.txt", "--usb"}, // report lines
    };
    // One output file in the test temporary folder is overwritten by each sample and removed after
    // the last.
    const std::string out = testing::TempDir() + "sim-replay.out";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sample);
        const SimRun run = runSim(std::string("--replay ") + kSamples + c.sample + " --fast " + c.options + " --output " + out);
        EXPECT_EQ(run.status, 0) << run.output;
        // A replay written to a file must print nothing at all.
        EXPECT_EQ(run.output, "");
        const std::string sample = fileText(kSamples + c.sample);
        ASSERT_FALSE(sample.empty());
        // EXPECT_TRUE rather than EXPECT_EQ, so a mismatch prints the sample's name and not its
        // binary contents.
        EXPECT_TRUE(fileText(out) == sample) << "the replay differs from " << c.sample;
    }
    std::remove(out.c_str());
}

TEST(SimReplay, PseudoTerminalGivesTheReadingsOfTheCaptureReadDirectly)
{
    const std::string sample = fileText(kSamples + "zentor-demo.bin");
    Values direct;
    {
        // The reference readings come from the whole capture fed to a core in one call; the block
        // ends this fixture before the pseudo-terminal run starts.
        test::CoreFixture f;
        f.core.setObserver(&direct);
        f.serial(Bytes(sample.begin(), sample.end()));
    }
    ASSERT_FALSE(direct.got.empty());

    const test::SimOnPty started =
        test::startSimOnPty(kSim + " --replay " + kSamples + "zentor-demo.bin --pty --wait --fast");
    FILE* sim = started.pipe;
    const std::string& path = started.path;
    ASSERT_NE(sim, nullptr);
    ASSERT_EQ(path.rfind("/dev/pts/", 0), 0u) << path;

    test::CoreFixture f;
    Values replayed;
    f.core.setObserver(&replayed);
    LoopPollTimer timer;
    TSerialPortDriver port(timer);
    port.SetComPortDevice(path);
    port.SetComPortSpeed(br2400);
    port.SetOnReceiveData([&](TSerialPortDriver&, const uint8_t* data, int32_t size) { f.core.OnReceiveData(data, size); });
    ASSERT_TRUE(port.OpenComPort()) << port.LastOpenError();
    // Polls until as many values have arrived as the direct read gave, or about ten seconds of
    // polling have passed.
    for (int i = 0; i < 10000 && replayed.got.size() < direct.got.size(); ++i) {
        timer.fire();
        usleep(1000);
    }
    // The simulator must also have exited with status 0 once its replay was read.
    EXPECT_EQ(pclose(sim), 0);
    EXPECT_EQ(replayed.got, direct.got);
    EXPECT_TRUE(f.messages.errors.empty());
}

TEST(SimReplay, ACaptureThatCannotBeReadEndsWithOneLineAndStatusTwo)
{
    // Each case must fail before anything is replayed: no such file, a directory, and binary bytes
    // given where --usb wants report lines.
    const char* cases[] = {
        "--replay /nonexistent/capture.bin",
        "--replay /",                                          // a directory
        "--usb --replay " VALDRIN_SOURCE_DIR "/samples/zentor-demo.bin",  // bytes, not report lines
    };
    for (const char* arguments : cases) {
        SCOPED_TRACE(arguments);
        const SimRun run = runSim(std::string(arguments) + " --fast --output /dev/null");
        EXPECT_EQ(run.status, 2);
        ASSERT_FALSE(run.output.empty());
        EXPECT_EQ(run.output.rfind("valdrin-sim: ", 0), 0u) << run.output;
        // The only line feed must be the last character, so the output is exactly one line.
        EXPECT_EQ(run.output.find('\n'), run.output.size() - 1) << run.output;
    }
}

} // namespace
} // namespace valdrin
