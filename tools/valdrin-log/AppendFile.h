// A file that only grows, for what a run must not lose (the row stream, the
// capture). Opened with O_APPEND and never truncated, except that a last line cut
// short by a crash is dropped on opening; records go out whole, in order, with as
// few writes as can be (one writev for all that wait); fdatasync runs at least once a second while records arrive, and at the
// end. When a write fails (a full disk, an I/O error) the message goes to standard
// error once, the records wait in memory up to a bound and are tried again every
// second; a record cut short by the failure is completed first.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

namespace valdrin {

class AppendFile {
public:
    using Clock = std::chrono::steady_clock;

    struct Options {
        bool lines = true;           // records are lines: a last line without its end is dropped on opening
        std::string what = "lines";  // what the records are called in messages
        std::size_t maxWaiting = std::size_t{32} << 20;  // bytes kept while the file cannot be written
        // The owner calls tick() many times a second (the live loop): records wait for
        // it and go out together, one write for all a pass of the loop recorded, and
        // not one each. Otherwise each record is written as it comes.
        bool writeOnTick = false;
    };

    // Nothing when the file cannot be opened or its cut-off line dropped; error then
    // holds the reason. Messages of the run go to err.
    static std::unique_ptr<AppendFile> open(const std::string& path, const Options& options, std::FILE* err,
                                            std::string& error);
    ~AppendFile();
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;

    // The file held nothing when opened (or is no regular file, such as a pipe).
    bool wasEmpty() const { return wasEmpty_; }
    void append(std::string_view record, Clock::time_point now);
    // The records that wait for it, and the sync and the retry when they are due; the
    // live loop calls it often.
    void tick(Clock::time_point now);
    // A last try and the sync; tells what could not be written. Idempotent.
    void finish();

    std::size_t waitingRecords() const { return waiting_.size(); }
    std::size_t lostRecords() const { return lost_; }

private:
    AppendFile(int fd, std::string path, Options options, std::FILE* err);
    // Writes the waiting records in order; false at the first that fails.
    bool writeWaiting();
    void writeNow(Clock::time_point now);
    // Drops the first n bytes of the waiting records, which are now in the file.
    void written(std::size_t n);
    void failed(int error);
    void keep(std::string_view record);
    void retryIfDue(Clock::time_point now);
    void syncIfDue(Clock::time_point now);
    void sync();

    int fd_;
    std::string path_;
    Options options_;
    std::FILE* err_;
    bool wasEmpty_ = true;
    bool finished_ = false;

    std::deque<std::string> waiting_;
    std::size_t waitingBytes_ = 0;
    std::size_t frontWritten_ = 0;  // bytes of the first waiting record already in the file
    std::size_t lost_ = 0;          // records past the bound, since the last report
    bool failing_ = false;          // the last write failed (told once)
    Clock::time_point lastTry_{};

    bool unsynced_ = false;
    bool syncFailed_ = false;
    Clock::time_point lastSync_ = Clock::now();
};

} // namespace valdrin
