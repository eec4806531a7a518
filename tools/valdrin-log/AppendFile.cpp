/*
 * Records go into a queue and reach the file through writev. append() and tick() queue a record
 * and then write now, retry or wait for the next tick. writeWaiting() sends the queue and
 * written() drops the bytes that reached the file, with frontWritten_ keeping the place inside a
 * record that went out in part. After a failed write, failing_ lets only retryIfDue try again, at
 * most once a second after lastTry_. syncIfDue calls fdatasync on written data at most once a
 * second. open() first cuts a last line left without its end, and the destructor ends with
 * finish().
 */
#include "AppendFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <vector>

namespace valdrin {

namespace {
// One interval serves two purposes: it spaces the retries after a failed write, and it spaces the
// data syncs.
constexpr auto kOnceASecond = std::chrono::seconds(1);
// Records that wait for a tick go out at once past this many bytes.
constexpr std::size_t kWriteAtBytes = 64 * 1024;
// Records in one writev: well under the system's IOV_MAX.
constexpr std::size_t kRecordsPerWrite = 512;

// The length of the file without a last line that lacks its line end; -1 on a read error.
off_t completeLength(int fd, off_t size)
{
    // The file is read from its end backwards, 64 KiB at a time, so a long file costs one read
    // when its last line end is near the tail.
    std::vector<char> block(65536);
    for (off_t end = size; end > 0;) {
        // For size 100000, the first block is 34464..100000 (65536 bytes); with no line end in it,
        // end becomes 34464 and the next block is 0..34464.
        const off_t start = end > static_cast<off_t>(block.size()) ? end - static_cast<off_t>(block.size()) : 0;
        const auto length = static_cast<std::size_t>(end - start);
        // A short read counts as an error as well, so nothing is trimmed from a tail that was not
        // fully seen.
        if (::pread(fd, block.data(), length, start) != static_cast<ssize_t>(length))
            return -1;
        for (std::size_t i = length; i > 0; --i)
            if (block[i - 1] == '\n')
                return start + static_cast<off_t>(i);
        end = start;
    }
    // With no line end anywhere, the whole file is one cut line, and the length kept is zero.
    return 0;
}

// Sync errors that only say the file cannot be synced (a pipe, a terminal, /dev/full).
bool syncNotSupported(int error) { return error == EINVAL || error == EROFS || error == ENOTSUP; }
} // namespace

std::unique_ptr<AppendFile> AppendFile::open(const std::string& path, const Options& options, std::FILE* err,
                                             std::string& error)
{
    // O_RDWR lets completeLength read the tail with pread. O_APPEND puts every write at the end of
    // the file, wherever other writers left it.
    int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0 && errno == EACCES)
        fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);  // a write-only file
    if (fd < 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    // From here on the object owns fd, so an early nullptr return closes it through the
    // destructor.
    std::unique_ptr<AppendFile> file(new AppendFile(fd, path, options, err));
    struct stat st {};
    // A pipe or terminal, or a failed fstat, skips the trimming, and wasEmpty_ keeps its default
    // of true.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return file;
    off_t size = st.st_size;
    if (options.lines && size > 0) {
        const off_t complete = completeLength(fd, size);
        // The cut is only made when something follows the last line end, and fdatasync makes the
        // shorter length stick before any record is appended behind it.
        if (complete < 0 || (complete < size && (::ftruncate(fd, complete) != 0 || ::fdatasync(fd) != 0))) {
            error = "cannot write " + path + ": " + std::strerror(errno);
            return nullptr;
        }
        if (complete < size)
            std::fprintf(err, "valdrin-log: %s ended in a line cut short (%lld bytes), which was dropped\n",
                         path.c_str(), static_cast<long long>(size - complete));
        size = complete;
    }
    // This is measured after the cut, so a file that held only a cut line counts as empty.
    file->wasEmpty_ = size == 0;
    return file;
}

AppendFile::AppendFile(int fd, std::string path, Options options, std::FILE* err)
    : fd_(fd), path_(std::move(path)), options_(std::move(options)), err_(err)
{
}

AppendFile::~AppendFile()
{
    // The last write and sync run before close, while fd is still valid.
    finish();
    ::close(fd_);
}

void AppendFile::append(std::string_view record, Clock::time_point now)
{
    // The record is queued first, so even while writes fail it waits in order behind the others.
    keep(record);
    if (failing_)
        retryIfDue(now);
    else if (!options_.writeOnTick || waitingBytes_ >= kWriteAtBytes)
        writeNow(now);
    // The sync is checked on every call, so data is synced within about a second while records
    // keep arriving.
    syncIfDue(now);
}

void AppendFile::tick(Clock::time_point now)
{
    if (failing_)
        retryIfDue(now);
    else if (!waiting_.empty())
        writeNow(now);
    syncIfDue(now);
}

void AppendFile::writeNow(Clock::time_point now)
{
    // lastTry_ is only set on failure; it makes retryIfDue wait a full second before the next try.
    if (!writeWaiting())
        lastTry_ = now;  // the next try a second later
}

void AppendFile::finish()
{
    // The destructor calls finish too, so an explicit call followed by destruction reports only
    // once.
    if (finished_)
        return;
    finished_ = true;
    // This try ignores the one-second spacing, because it is the last chance to write.
    if (!waiting_.empty())
        writeWaiting();
    sync();
    if (lost_)
        std::fprintf(err_, "valdrin-log: %zu %s for %s were lost while it could not be written\n", lost_,
                     options_.what.c_str(), path_.c_str());
    if (!waiting_.empty())
        std::fprintf(err_, "valdrin-log: %zu %s could not be written to %s\n", waiting_.size(), options_.what.c_str(),
                     path_.c_str());
}

void AppendFile::keep(std::string_view record)
{
    // Past the bound the newest go: those waiting keep their order, and the first of
    // them may already be partly in the file.
    if (record.empty())
        return;
    // The bound only drops records when the queue is not empty, so a single record larger than
    // maxWaiting is still kept. For example, with 32 MiB allowed and 31.99 MiB waiting, a 100 KB
    // record is lost.
    if (waitingBytes_ + record.size() > options_.maxWaiting && !waiting_.empty()) {
        ++lost_;
        return;
    }
    waiting_.emplace_back(record);
    waitingBytes_ += record.size();
}

bool AppendFile::writeWaiting()
{
    std::vector<iovec> parts;
    while (!waiting_.empty()) {
        parts.clear();
        // Each pass takes at most 512 records, and the outer loop repeats until the queue is empty
        // or a write fails.
        for (const std::string& record : waiting_) {
            if (parts.size() == kRecordsPerWrite)
                break;
            // Only the front record can have been partly written, so only the first part skips
            // bytes.
            const std::size_t skip = parts.empty() ? frontWritten_ : 0;
            parts.push_back({const_cast<char*>(record.data()) + skip, record.size() - skip});
        }
        const ssize_t n = ::writev(fd_, parts.data(), static_cast<int>(parts.size()));
        // A write broken by a signal is rebuilt and tried again, and does not count as a failure.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write that moves no bytes is reported as a full disk, since errno says nothing
            // then.
            failed(n < 0 ? errno : ENOSPC);
            return false;
        }
        unsynced_ = true;
        // writev may stop midway through a record; written() then keeps the rest of it at the
        // front of the queue.
        written(static_cast<std::size_t>(n));
    }
    // The recovery is reported only once the whole queue is written, together with the records
    // lost during the outage; then the loss count starts over.
    if (failing_) {
        failing_ = false;
        std::fprintf(err_, "valdrin-log: %s is written again\n", path_.c_str());
        if (lost_)
            std::fprintf(err_, "valdrin-log: %zu %s for %s were lost while it could not be written\n", lost_,
                         options_.what.c_str(), path_.c_str());
        lost_ = 0;
    }
    return true;
}

// Example: the queue holds "abc" and "de" with frontWritten_ 1, and n is 3. The 2 bytes left of
// "abc" pop it, and the 1 byte over sets frontWritten_ to 1 inside "de".
void AppendFile::written(std::size_t n)
{
    while (n > 0) {
        const std::size_t left = waiting_.front().size() - frontWritten_;
        if (n < left) {
            frontWritten_ += n;
            return;
        }
        n -= left;
        waitingBytes_ -= waiting_.front().size();
        waiting_.pop_front();
        frontWritten_ = 0;
    }
}

void AppendFile::failed(int error)
{
    // Only the first failure of an outage is reported; the failures that follow stay quiet until
    // the write succeeds.
    if (!failing_)
        std::fprintf(err_, "valdrin-log: cannot write %s: %s; what comes waits and is tried again every second\n",
                     path_.c_str(), std::strerror(error));
    failing_ = true;
}

void AppendFile::retryIfDue(Clock::time_point now)
{
    // A retry happens only when something waits and a second has passed since the last failed try.
    if (waiting_.empty() || now - lastTry_ < kOnceASecond)
        return;
    if (!writeWaiting())
        lastTry_ = now;
}

void AppendFile::syncIfDue(Clock::time_point now)
{
    // lastSync_ starts at construction, so the first sync comes no sooner than a second after
    // opening.
    if (unsynced_ && now - lastSync_ >= kOnceASecond) {
        sync();
        lastSync_ = now;
    }
}

void AppendFile::sync()
{
    if (!unsynced_)
        return;
    unsynced_ = false;
    // A file that cannot be synced at all counts as synced, so no error is reported for it.
    if (::fdatasync(fd_) == 0 || syncNotSupported(errno)) {
        syncFailed_ = false;
        return;
    }
    // The error is reported once and then stays quiet until a sync succeeds again.
    if (!syncFailed_)
        std::fprintf(err_, "valdrin-log: cannot write %s: %s\n", path_.c_str(), std::strerror(errno));
    syncFailed_ = true;
}

} // namespace valdrin
