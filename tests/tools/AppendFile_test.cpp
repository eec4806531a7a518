// The file a run must not lose: continued, never truncated but for a last line cut
// short, and a failed write (here the process's file size limit, which fails as a
// full disk does) kept and tried again a second later, the cut record completed.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <unistd.h>

#include "AppendFile.h"

using namespace valdrin;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

struct TempFile {
    // The process id and the current test's name keep each test's file apart from other tests and
    // from other test processes run at the same time.
    fs::path path = fs::temp_directory_path() / ("valdrin-append-" + std::to_string(::getpid()) + "-" +
                                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Any file left at this path is removed first, and a file is created only when asked or when
    // there is content. So `TempFile f;` leaves no file at all, which the first test needs, while
    // `TempFile f("", true)` leaves an empty one.
    explicit TempFile(const std::string& content = {}, bool create = false)
    {
        fs::remove(path);
        if (create || !content.empty())
            std::ofstream(path, std::ios::binary) << content;
    }
    ~TempFile() { fs::remove(path); }
    std::string content() const
    {
        // The file is read in binary so "\r" bytes come back exactly as written; the cases with
        // "\r\n" depend on this.
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

// What the file writes on standard error, kept in memory: the file size limit below
// does not reach it.
struct Messages {
    char* buffer = nullptr;
    std::size_t size = 0;
    // open_memstream grows the buffer itself and keeps buffer and size current only at fflush or
    // fclose, so text() flushes before it reads them.
    std::FILE* file = open_memstream(&buffer, &size);
    ~Messages()
    {
        // fclose comes before free because closing may still move or grow the buffer.
        std::fclose(file);
        std::free(buffer);
    }
    std::string text() const
    {
        std::fflush(file);
        return std::string(buffer, size);
    }
};

// Writes past this size fail with EFBIG, as a full disk fails with ENOSPC.
struct FileSizeLimit {
    // The limit in force before is kept whole, so set() changes only the soft limit and the
    // destructor puts back both.
    rlimit before{};
    void (*signalBefore)(int) = nullptr;
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &before);
        // The default action of SIGXFSZ ends the process. Ignoring it makes a write past the limit
        // fail with EFBIG instead, which is what the tests drive AppendFile through.
        signalBefore = std::signal(SIGXFSZ, SIG_IGN);
        set(bytes);
    }
    void set(rlim_t bytes)
    {
        rlimit limit = before;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        // The limit and the signal handler go back in the destructor so later tests in the same
        // process write freely.
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, signalBefore);
    }
};

std::unique_ptr<AppendFile> openFile(const TempFile& f, Messages& m, AppendFile::Options options = {})
{
    std::string error;
    auto file = AppendFile::open(f.path.string(), options, m.file, error);
    // EXPECT rather than ASSERT, so a failed open is reported with AppendFile's error text and the
    // test goes on.
    EXPECT_TRUE(file) << error;
    return file;
}

// Each record is 40 bytes (39 digits and a newline). Under a 100-byte limit two fit whole (80
// bytes) and the third gets only its first 20.
const std::string kRecords[] = {std::string(39, '1') + '\n', std::string(39, '2') + '\n',
                                std::string(39, '3') + '\n', std::string(39, '4') + '\n',
                                std::string(39, '5') + '\n'};

TEST(AppendFile, ANewFileIsEmptyAndAnExistingOneIsContinued)
{
    TempFile f;
    Messages m;
    const auto t = AppendFile::Clock::now();
    {
        // The path has no file yet, so the first open reports wasEmpty. The inner scope closes the
        // file before it is opened a second time.
        auto file = openFile(f, m);
        EXPECT_TRUE(file->wasEmpty());
        file->append("a\n", t);
    }
    // Reopening continues after "a\n" rather than truncating, and neither open writes anything to
    // standard error.
    auto again = openFile(f, m);
    EXPECT_FALSE(again->wasEmpty());
    again->append("b\n", t);
    again->finish();
    EXPECT_EQ(f.content(), "a\nb\n");
    EXPECT_EQ(m.text(), "");
}

TEST(AppendFile, OnlyALastLineCutShortIsDroppedOnOpening)
{
    // 70000 bytes with no line end, so the cut line must be found across more than one block read
    // back.
    const std::string longTail(70000, 'x');  // longer than one block read back
    // Each case gives the content before opening, whether the file holds lines, the content left
    // after opening, and the number of bytes reported as dropped (0 means no message).
    const struct {
        std::string before;
        bool lines;
        std::string after;
        std::size_t dropped;
    } cases[] = {
        {"a\nb\npart", true, "a\nb\n", 4},
        {"a\r\nb\r", true, "a\r\n", 2},
        {"part", true, "", 4},
        {"a\n" + longTail, true, "a\n", longTail.size()},
        {"a\nb\n", true, "a\nb\n", 0},
        {"a\npart", false, "a\npart", 0},  // raw bytes have no lines to cut
    };
    for (const auto& c : cases) {
        TempFile f(c.before, true);
        Messages m;
        AppendFile::Options options;
        options.lines = c.lines;
        auto file = openFile(f, m, options);
        EXPECT_EQ(file->wasEmpty(), c.after.empty());
        // Closing the file first makes sure its content is read only after AppendFile is done with
        // it.
        file.reset();
        // Only the first ten bytes of the input name the failing case, which keeps the 70000-byte
        // case readable.
        EXPECT_EQ(f.content(), c.after) << c.before.substr(0, 10);
        EXPECT_EQ(m.text(), c.dropped ? "valdrin-log: " + f.path.string() + " ended in a line cut short (" +
                                            std::to_string(c.dropped) + " bytes), which was dropped\n"
                                      : "");
    }
}

// Records written as they come, and (the live loop's way) records that wait for its
// tick and go out together: either way a write cut short by a failure waits, is tried
// again a second later and completed record by record, in order.
TEST(AppendFile, AFailedWriteWaitsIsTriedAgainASecondLaterAndTheCutRecordIsCompleted)
{
    // Both ways of writing must fail, wait and recover in the same steps; SCOPED_TRACE tells the
    // two apart in a failure.
    for (const bool writeOnTick : {false, true}) {
        SCOPED_TRACE(writeOnTick ? "written at the tick" : "written as they come");
        TempFile f;
        Messages m;
        AppendFile::Options options;
        options.writeOnTick = writeOnTick;
        auto file = openFile(f, m, options);
        // The limit is set after the open, so it only affects the appends.
        FileSizeLimit limit(100);
        const auto t = AppendFile::Clock::now();
        file->append(kRecords[0], t);
        file->append(kRecords[1], t);
        // With 80 bytes already written, this record reaches 120 bytes, past the 100-byte limit.
        file->append(kRecords[2], t);  // 20 of its 40 bytes fit
        // When writing on the tick, appends only queue, and all three records go out together at
        // tick(t).
        if (writeOnTick) {
            EXPECT_EQ(f.content(), "") << "nothing before the tick";
            EXPECT_EQ(file->waitingRecords(), 3u);
            file->tick(t);
        }
        // The two whole records are written and the cut one waits with its remaining 20 bytes.
        EXPECT_EQ(file->waitingRecords(), 1u);
        // At t+500ms the failure is less than a second old, so nothing is tried and the new record
        // joins the wait.
        file->append(kRecords[3], t + 500ms);
        EXPECT_EQ(file->waitingRecords(), 2u) << "a failing file is tried a second later";
        EXPECT_EQ(f.content(), kRecords[0] + kRecords[1] + kRecords[2].substr(0, 20));

        limit.set(RLIM_INFINITY);
        // The limit is already lifted, but 900ms after the failure is still too early, so both
        // records keep waiting.
        file->tick(t + 900ms);
        EXPECT_EQ(file->waitingRecords(), 2u) << "not before a second has passed";
        // At t+1s the last 20 bytes of the third record are written first, then the fourth,
        // keeping the file in record order.
        file->tick(t + 1s);
        EXPECT_EQ(file->waitingRecords(), 0u);
        file->append(kRecords[4], t + 1100ms);
        file->finish();
        EXPECT_EQ(f.content(), kRecords[0] + kRecords[1] + kRecords[2] + kRecords[3] + kRecords[4]);
        // Exactly one message for the failure and one for the recovery, however many appends came
        // in between.
        EXPECT_EQ(m.text(), "valdrin-log: cannot write " + f.path.string() +
                                ": File too large; what comes waits and is tried again every second\n"
                                "valdrin-log: " + f.path.string() + " is written again\n");
    }
}

TEST(AppendFile, PastTheBoundTheNewestAreLostAndWhatCannotBeWrittenIsTold)
{
    TempFile f;
    Messages m;
    AppendFile::Options options;
    // The bound counts bytes: two 40-byte records (80) fit under 100, and a third would make 120.
    // So of the five records two wait and three are lost.
    options.maxWaiting = 100;
    auto file = openFile(f, m, options);
    // A limit of 0 makes every write fail, so nothing at all reaches the file.
    FileSizeLimit limit(0);
    const auto t = AppendFile::Clock::now();
    for (const std::string& record : kRecords)
        file->append(record, t);
    EXPECT_EQ(file->waitingRecords(), 2u);
    EXPECT_EQ(file->lostRecords(), 3u);
    // The file still fails at the retry, so the waiting and lost counts stay as they are.
    file->tick(t + 1s);  // still failing
    // Finishing with two records still waiting reports them as not written, after the message
    // about the three lost records.
    file->finish();
    EXPECT_EQ(f.content(), "");
    EXPECT_EQ(m.text(), "valdrin-log: cannot write " + f.path.string() +
                            ": File too large; what comes waits and is tried again every second\n"
                            "valdrin-log: 3 lines for " + f.path.string() +
                            " were lost while it could not be written\n"
                            "valdrin-log: 2 lines could not be written to " + f.path.string() + "\n");
}

// The same bound and failure as the test before, but the limit is lifted before the retry.
TEST(AppendFile, WhenTheFileIsWrittenAgainTheLostAreTold)
{
    TempFile g;
    Messages n;
    AppendFile::Options options;
    options.maxWaiting = 100;
    auto recovering = openFile(g, n, options);
    FileSizeLimit limit(0);
    const auto t = AppendFile::Clock::now();
    for (const std::string& record : kRecords)
        recovering->append(record, t);
    limit.set(RLIM_INFINITY);
    // The two waiting records are written. The message about the three lost records comes only
    // after the message that the file is written again.
    recovering->tick(t + 1s);
    recovering->finish();
    EXPECT_EQ(g.content(), kRecords[0] + kRecords[1]);
    EXPECT_EQ(n.text(), "valdrin-log: cannot write " + g.path.string() +
                            ": File too large; what comes waits and is tried again every second\n"
                            "valdrin-log: " + g.path.string() + " is written again\n"
                            "valdrin-log: 3 lines for " + g.path.string() + " were lost while it could not be written\n");
}

TEST(AppendFile, AFileThatCannotBeOpenedGivesTheReason)
{
    std::string error;
    Messages m;
    // The directory does not exist, so open gives no file and an error text built from the path
    // and the system's reason.
    EXPECT_FALSE(AppendFile::open("/nonexistent-dir/rows.csv", {}, m.file, error));
    EXPECT_EQ(error, "cannot write /nonexistent-dir/rows.csv: No such file or directory");
}

} // namespace
