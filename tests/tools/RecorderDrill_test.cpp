// The unattended recorder on the real programs: valdrin-log streaming what
// valdrin-sim sends over a pseudo-terminal at 1000 frames a second. Killed without
// warning it leaves only whole rows of recorded readings; its capture of the session,
// given back as INPUT, records the same rows; on a disk that fills up it goes on
// recording and the stream resumes, whole, when space returns.
#include <gtest/gtest.h>

#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <regex>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <thread>

#include "CompanionRun.h"
#include "tools/valdrin-sim/DemoSequence.h"

extern char** environ;

using namespace valdrin;
using namespace valdrin::test;

namespace {

// A program started with its standard output and error in files; ended by the test.
class Program {
public:
    // Starts args[0] as a path, since posix_spawn does not search PATH, with standard output and
    // error sent to the given files, truncated first. If the spawn fails, pid_ stays -1 and
    // running() reports false. The argv pointers borrow from args, which only has to outlive the
    // posix_spawn call.
    Program(const std::vector<std::string>& args, const std::string& out, const std::string& err)
    {
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &files, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&files);
    }
    // A program still running is killed and reaped here, so an assertion that returns early leaves
    // no process behind.
    ~Program()
    {
        if (pid_ > 0)
            end(SIGKILL);
    }
    bool running() const { return pid_ > 0; }
    // Sends signal and waits; the wait status.
    int end(int signal)
    {
        ::kill(pid_, signal);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        // Clearing pid_ keeps the destructor from signalling a process that was already reaped.
        pid_ = -1;
        return status;
    }

private:
    pid_t pid_ = -1;
};

// Waits (bounded, so that a fault fails instead of hanging) until holds() is true.
bool waitFor(const std::function<bool()>& holds)
{
    // Twenty seconds bounds every wait in these tests. Polling every 10 ms keeps the checks cheap
    // against files that grow at 1000 rows a second.
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!holds()) {
        if (std::chrono::steady_clock::now() > bound)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Counts '\n' bytes, so a last line that is still being written is not counted.
std::size_t lineEnds(const std::string& path)
{
    const std::string text = readFile(path);
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// The text may appear anywhere in the error file, so a message counts as soon as it is appended.
bool saidIt(const std::string& errFile, const std::string& text)
{
    return readFile(errFile).find(text) != std::string::npos;
}

// valdrin-sim looping the demonstration on a pseudo-terminal, and its path; name
// tells apart the files of meters that follow one another.
struct Meter {
    // dir and name are declared before sim because sim's initializer uses them to name its files.
    // Members are initialized in declaration order, so moving them below sim would have it read
    // them unset.
    TempDirectory& dir;
    std::string name;
    Program sim{{VALDRIN_SIM, "--pty", "--wait", "--rate", "1000", "--loop"}, dir / (name + ".out"),
                dir / (name + ".err")};
    std::string path;
    // Takes the first line of the simulator's standard output as the device path for valdrin-log.
    // If no line appears within the bound, at(0) throws and the test fails.
    explicit Meter(TempDirectory& d, std::string n = "sim") : dir(d), name(std::move(n))
    {
        waitFor([&] { return lineEnds(dir / (name + ".out")) > 0; });
        path = linesOf(readFile(dir / (name + ".out"))).at(0);
    }
};

// The demonstration's readings as the Zentor family's rows show them:
// value -> "mode","unit","range".
std::map<std::string, std::string> demoRows()
{
    // Each demonstration reading is split on whitespace into value, unit, mode and range.
    std::map<std::string, std::string> rows;
    for (const std::string& reading : sim::demoSequence(true)) {
        std::istringstream words(reading);
        std::string value, unit, mode, range;
        words >> value >> unit >> mode >> range;
        // A reading of three words has no mode, so its third word is the range. Swapping moves
        // that word into range and leaves mode empty: words V1 U1 R1 give mode "" and range "R1".
        if (range.empty())
            std::swap(mode, range);
        // Keys are the value texts as rows show them, with OL written .0L and the unit k* written
        // kΩ, so a recorded row can be looked up by its value and compared field by field.
        rows[value == "OL" ? ".0L" : value] =
            "\"" + mode + "\",\"" + (unit == "k*" ? "k\u03A9" : unit) + "\",\"" + range + "\"";
    }
    return rows;
}

// A small file system of its own, mounted for the test (only root may) and unmounted
// with the object.
struct SmallDisk {
    std::string path;
    std::string why;  // empty when mounted
    SmallDisk(const std::string& where, const char* size)
        : path(where)
    {
        // The directory is made even when mounting is refused; why then tells that path is a plain
        // directory, not a separate file system.
        std::filesystem::create_directory(path);
        if (::geteuid() != 0)
            why = "only root may mount a file system";
        else if (::mount("tmpfs", path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, size) != 0)
            why = std::string("tmpfs cannot be mounted here: ") + std::strerror(errno);
    }
    // MNT_DETACH unmounts lazily, so it succeeds while files on the disk are still open.
    ~SmallDisk()
    {
        if (why.empty())
            ::umount2(path.c_str(), MNT_DETACH);
    }
    // Takes what space is left; true when the disk is full.
    bool fill(const std::string& name) const
    {
        // Writes 4096-byte blocks until a write fails. The result is true only when that last
        // write failed with ENOSPC. It is false when the file cannot be opened, because n then
        // stays 0.
        const int fd = ::open((path + "/" + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const std::string block(4096, 'x');
        ssize_t n = 0;
        while (fd >= 0 && (n = ::write(fd, block.data(), block.size())) > 0) {
        }
        const bool full = n < 0 && errno == ENOSPC;
        if (fd >= 0)
            ::close(fd);
        return full;
    }
};

TEST(RecorderDrill, OnAFullDiskRecordingGoesOnAndTheStreamResumesWholeWhenSpaceReturns)
{
    TempDirectory dir;
    // At 256 KiB the filler takes the rest quickly. Without root or tmpfs the test is skipped
    // rather than failed.
    const SmallDisk disk(dir / "disk", "size=256k");
    if (!disk.why.empty())
        GTEST_SKIP() << disk.why;
    Meter meter(dir);
    const std::string stream = disk.path + "/run.jsonl", err = dir / "log.err";
    Program log({VALDRIN_LOG, "--port", meter.path, "--stream", stream}, dir / "log.out", err);
    // More than 100 rows shows the stream is flowing before the disk is filled.
    ASSERT_TRUE(waitFor([&] { return lineEnds(stream) > 100; })) << readFile(err);

    ASSERT_TRUE(disk.fill("filler"));
    ASSERT_TRUE(waitFor([&] { return saidIt(err, ": No space left on device; what comes waits and is tried again every second\n"); }))
        << readFile(err);
    // These are the rows on disk when the failure is reported; later rows wait in the recorder's
    // memory.
    const std::size_t rowsWhenFull = lineEnds(stream);
    // At 1000 frames a second, about 500 rows queue up during this pause, and the stream must
    // later catch up on them.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // rows that wait in memory
    std::filesystem::remove(disk.path + "/filler");
    ASSERT_TRUE(waitFor([&] { return saidIt(err, stream + " is written again\n"); })) << readFile(err);
    // The stream must pass the count at the failure by 600, more than the roughly 500 queued. That
    // shows both the queued rows and new ones reaching the file.
    ASSERT_TRUE(waitFor([&] { return lineEnds(stream) > rowsWhenFull + 600; })) << readFile(err);

    // SIGTERM must lead to a normal exit with status 0, with a closing summary as the last line of
    // the error output.
    const int status = log.end(SIGTERM);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::smatch closing;
    const std::string told = readFile(err);
    // Group 2 captures the row count from the summary, which is compared below with the lines in
    // the file. The summary must report no errors.
    ASSERT_TRUE(std::regex_search(told, closing, std::regex(R"(\n(\d+) frames, (\d+) rows, 0 errors\n$)"))) << told;
    EXPECT_EQ(told.find("lost"), std::string::npos) << told;

    // Every recorded row is in the file once, whole and in order, those written before
    // the disk filled up among them.
    const std::string text = readFile(stream);
    // The file ends in a newline, so no row was cut while the disk was full.
    ASSERT_EQ(text.back(), '\n');
    const std::vector<std::string> lines = linesOf(text);
    ASSERT_EQ(lines.size(), std::stoul(closing.str(2)));
    const std::regex reading(R"re(\{"time":"[^"]+","no":(\d+),"mode":"[^"]*","value":"[^"]*","unit":"[^"]*","unitcode":"[^"]*","range":"[^"]*","number":(-?\d+(\.\d+)?|null)\})re");
    // Each line must match the JSON row shape, and its "no" must equal its position plus one. A
    // lost, repeated or reordered row would break that sequence.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(lines[i], m, reading)) << "line " << i << ": " << lines[i];
        ASSERT_EQ(m.str(1), std::to_string(i + 1)) << lines[i];
    }
}

TEST(RecorderDrill, KilledWhileStreamingItLeavesOnlyWholeRowsOfRecordedReadings)
{
    TempDirectory dir;
    Meter meter(dir);
    // The simulator must give a pseudo-terminal path, so the recorder reads a real terminal
    // device.
    ASSERT_EQ(meter.path.rfind("/dev/pts/", 0), 0u) << meter.path;
    const std::string csv = dir / "run.csv";
    Program log({VALDRIN_LOG, "--port", meter.path, "--stream", csv}, dir / "log.out", dir / "log.err");
    ASSERT_TRUE(log.running());
    ASSERT_TRUE(waitFor([&] { return lineEnds(csv) > 300; })) << readFile(dir / "log.err");
    // SIGKILL gives the recorder no chance to finish a row, so the checks below show that rows
    // reach the file only whole.
    const int status = log.end(SIGKILL);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    const std::string text = readFile(csv);
    // CSV rows end in CRLF. A file whose last two bytes are CRLF shows the killed run left no
    // partial row.
    ASSERT_EQ(text.substr(text.size() - 2), "\r\n") << "the last row is whole";
    const std::vector<std::string> lines = linesOf(text);
    // A new CSV file opens with the byte order mark and the header.
    EXPECT_EQ(lines.front(), "\xEF\xBB\xBF\"time\",\"no\",\"mode\",\"value\",\"unit\",\"range\",\"number\",\"event\",\"source\"");
    const std::map<std::string, std::string> demo = demoRows();
    // Group 1 is the row number, 2 the quoted mode, 3 the value text, 4 the quoted unit and range,
    // and 5 the number, which may be empty. Event and source are empty for readings.
    const std::regex row(R"re("\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}[+-]\d\d:\d\d",(\d+),("[^"]*"),"([^"]*)",("[^"]*","[^"]*"),(-?\d+(\.\d+)?)?,"","")re");
    // Row numbers start at 1 on the line after the header, so line i holds row i.
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(lines[i], m, row)) << "line " << i << ": " << lines[i];
        EXPECT_EQ(m.str(1), std::to_string(i));
        const auto reading = demo.find(m.str(3));
        ASSERT_NE(reading, demo.end()) << lines[i];
        EXPECT_EQ(m.str(2) + "," + m.str(4), reading->second) << lines[i];
        // An overload has no number. Any other value must parse to the same number as its text, so
        // a value of 0.300 needs a number of 0.300.
        if (m.str(3) == ".0L")
            EXPECT_EQ(m.str(5), "");
        else
            EXPECT_EQ(std::stod(m.str(5)), std::stod(m.str(3))) << lines[i];
    }

    // Opened again, the file is continued where the killed run stopped: nothing is cut.
    const CompanionOutcome again = runCompanionWith({"--stream", csv, kZentorSample});
    // Running the companion again on the same file appends a start row and the sample's 23 rows.
    // The summary counts the 23 rows, not the start row.
    EXPECT_EQ(again.err, "23 frames, 23 rows, 0 errors\n");
    const std::vector<std::string> continued = linesOf(readFile(csv));
    // One start row plus 23 rows after the killed run's lines shows nothing of that run was cut.
    ASSERT_EQ(continued.size(), lines.size() + 1 + 23);
    EXPECT_NE(continued[lines.size()].find(",\"start\","), std::string::npos) << continued[lines.size()];
}

TEST(RecorderDrill, TheCaptureOfAPortSessionRecordsTheSameRowsAsTheSession)
{
    TempDirectory dir;
    Meter meter(dir);
    // The capture keeps the bytes read from the port, and the companion later reads them as its
    // input.
    const std::string live = dir / "live.jsonl", capture = dir / "traffic.bin", replayed = dir / "replayed.jsonl";
    Program log({VALDRIN_LOG, "--port", meter.path, "--stream", live, "--capture", capture}, dir / "log.out",
                dir / "log.err");
    ASSERT_TRUE(waitFor([&] { return lineEnds(live) > 200; })) << readFile(dir / "log.err");
    const int status = log.end(SIGTERM);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(std::regex_match(readFile(dir / "log.err"), std::regex("\\d+ frames, \\d+ rows, 0 errors\n")))
        << readFile(dir / "log.err");

    // Given the capture file as input, the companion must record the same rows the live session
    // did.
    const CompanionOutcome replay = runCompanionWith({"--stream", replayed, capture});
    ASSERT_EQ(replay.status, 0) << replay.err;
    // Times differ between the live run and the replay, so the time fields are removed before
    // comparing.
    const auto withoutTimes = [](const std::string& text) {
        return std::regex_replace(text, std::regex("\"time\":\"[^\"]*\""), "");
    };
    const std::string rows = withoutTimes(readFile(live));
    // Requiring more than 200 rows keeps the comparison from passing on a nearly empty stream.
    EXPECT_GT(std::count(rows.begin(), rows.end(), '\n'), 200);
    EXPECT_EQ(withoutTimes(readFile(replayed)), rows);
}

// The device path the companion is given, pointed at the meter of the moment, as a
// /dev/serial/by-id link follows an adapter that is plugged in again.
void pointLink(const std::string& link, const std::string& target)
{
    // The link is made under a temporary name and renamed over the old one. rename replaces it in
    // one step, so the companion never finds the path missing. A leftover .new is removed first so
    // create_symlink can succeed.
    std::filesystem::remove(link + ".new");
    std::filesystem::create_symlink(target, link + ".new");
    std::filesystem::rename(link + ".new", link);
}

TEST(RecorderDrill, WithReconnectAPulledMeterLeavesAGapRowAndTheRunGoesOnWithTheNextOne)
{
    TempDirectory dir;
    const std::string link = dir / "meter", stream = dir / "run.jsonl", err = dir / "log.err";
    // Held by pointer so that reset can kill the first simulator in the middle of the test.
    auto first = std::make_unique<Meter>(dir, "first");
    pointLink(link, first->path);
    Program log({VALDRIN_LOG, "--port", link, "--reconnect", "--stream", stream}, dir / "log.out", err);
    ASSERT_TRUE(waitFor([&] { return lineEnds(stream) > 100; })) << readFile(err);

    first.reset();  // killed: its pseudo-terminal closes
    // The recorder must report the loss and begin retrying before the second meter appears.
    ASSERT_TRUE(waitFor([&] { return saidIt(err, "trying again every second\n"); })) << readFile(err);
    // Rows counted here all come from the first meter.
    const std::size_t rowsBefore = lineEnds(stream);
    Meter second(dir, "second");
    pointLink(link, second.path);
    const auto plugged = std::chrono::steady_clock::now();
    ASSERT_TRUE(waitFor([&] { return saidIt(err, " is back\n"); })) << readFile(err);
    // With retries every second, the new meter must be picked up within 2 s of the link moving.
    EXPECT_LT(std::chrono::steady_clock::now() - plugged, std::chrono::seconds(2));
    ASSERT_TRUE(waitFor([&] { return lineEnds(stream) > rowsBefore + 100; })) << readFile(err);

    const int status = log.end(SIGTERM);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // The error output must hold exactly the loss, the return and the summary, in that order and
    // with nothing else. Any error count is accepted here.
    EXPECT_TRUE(std::regex_match(readFile(err), std::regex("valdrin-log: " + link + " went away: [^;\n]+; trying again every second\n"
                                                           "valdrin-log: " + link + " is back\n"
                                                           "\\d+ frames, \\d+ rows, \\d+ errors\n")))
        << readFile(err);

    const std::string text = readFile(stream);
    ASSERT_EQ(text.back(), '\n') << "the last row is whole";
    const std::regex reading(R"re(\{"time":"[^"]+","no":(\d+),"mode":"[^"]*","value":"[^"]*","unit":"[^"]*","unitcode":"[^"]*","range":"[^"]*","number":(-?\d+(\.\d+)?|null)\})re");
    // A gap row carries only the time, the event and the source, which names the port as the
    // options gave it.
    const std::regex gap("\\{\"time\":\"[^\"]+\",\"event\":\"gap\",\"source\":\"--port " + link + "\"\\}");
    const std::vector<std::string> lines = linesOf(text);
    std::vector<std::size_t> gaps;
    int no = 0;
    // Gap rows are set aside, and every other line must be a reading. Row numbers must run 1, 2, 3
    // straight across the gap, so the reconnect does not restart the table.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::smatch m;
        if (std::regex_match(lines[i], gap)) {
            gaps.push_back(i);
            continue;
        }
        ASSERT_TRUE(std::regex_match(lines[i], m, reading)) << "line " << i << ": " << lines[i];
        EXPECT_EQ(std::stoi(m.str(1)), ++no) << "the table goes on across the gap: " << lines[i];
    }
    // There must be exactly one gap, with at least 100 lines before it and at least 100 lines from
    // the gap on.
    ASSERT_EQ(gaps.size(), 1u);
    EXPECT_GE(gaps[0], 100u) << "after the first meter's rows";
    EXPECT_GE(lines.size() - gaps[0], 100u) << "before the second meter's rows";
}

TEST(RecorderDrill, WithoutReconnectAPulledMeterLeavesTheRunReadingNothingUntilItIsEnded)
{
    TempDirectory dir;
    const std::string stream = dir / "run.jsonl", err = dir / "log.err";
    auto meter = std::make_unique<Meter>(dir);
    Program log({VALDRIN_LOG, "--port", meter->path, "--stream", stream}, dir / "log.out", err);
    ASSERT_TRUE(waitFor([&] { return lineEnds(stream) > 100; })) << readFile(err);
    meter.reset();
    // The hung-up line must then yield no row, error or gap while it is polled.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // many polls of a hung-up line

    const int status = log.end(SIGTERM);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(std::regex_match(readFile(err), std::regex("\\d+ frames, \\d+ rows, 0 errors\n"))) << readFile(err);
    // Without --reconnect, no gap row is written.
    EXPECT_EQ(readFile(stream).find("\"gap\""), std::string::npos);
}

} // namespace
