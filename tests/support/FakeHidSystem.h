// A HID system in memory: devices come and go as the test says, reads wait for
// reports the test queues, every call the controller makes is counted, and the
// device-change notification is a pipe the test writes to.
#pragma once

#include "link/HidSystem.h"
#include "meter/FrameEncoding.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace valdrin::test {

// Describes one plugged device. open copies it into the handle, so changing or unplugging the
// entry later does not alter what an open handle answers for attributes, strings or capabilities.
struct FakeDevice {
    std::string instance;
    std::string path;
    HidAttributes attributes{0x1A86, 0xE008, 0x0100};
    std::u16string product = u"USB to Serial";
    std::u16string serial;
    std::optional<std::u16string> languages = u"\u0409";  // empty optional: the query fails
    // readWrite false makes open refuse every access except QueryOnly with EACCES. openable false
    // makes open fail with ENODEV. identifiable false makes attributes() return false after still
    // filling in the values.
    bool readWrite = true;
    bool openable = true;
    bool identifiable = true;
    uint16_t inputLength = 9;
};

// Device n of the fake system: /dev/hidraw<n>, the cable's product string unless given.
inline FakeDevice hidDevice(const std::string& n, std::u16string product = u"USB to Serial")
{
    // For n "3" this gives instance "usb-3" and path "/dev/hidraw3". Instance is the key unplug
    // matches on, and path is the key for open and queued reports.
    FakeDevice d;
    d.instance = "usb-" + n;
    d.path = "/dev/hidraw" + n;
    d.product = std::move(product);
    return d;
}

class FakeHidSystem final : public HidSystem {
public:
    FakeHidSystem()
    {
        // Non-blocking, so the drain loop in takeDeviceChanges stops once the pipe is empty. If
        // pipe2 fails, both ends stay -1: notificationFd then returns -1 and the destructor closes
        // nothing.
        if (::pipe2(notification_, O_NONBLOCK | O_CLOEXEC) != 0)
            notification_[0] = notification_[1] = -1;
    }
    ~FakeHidSystem() override
    {
        for (int fd : notification_)
            if (fd >= 0)
                ::close(fd);
    }
    FakeHidSystem(const FakeHidSystem&) = delete;
    FakeHidSystem& operator=(const FakeHidSystem&) = delete;

    // Makes the notification readable, as a device coming or going would.
    void announce()
    {
        // If the pipe could not be made, this write to -1 fails and the result is ignored.
        const char byte = 1;
        [[maybe_unused]] const ssize_t n = ::write(notification_[1], &byte, 1);
    }
    void plug(FakeDevice device)
    {
        // Plugging neither wakes waiting reads nor writes the notification pipe. A test that wants
        // the change seen calls announce as well.
        std::lock_guard lock(mutex_);
        devices_.push_back(std::move(device));
    }
    void unplug(const std::string& instance)
    {
        std::lock_guard lock(mutex_);
        devices_.erase(std::remove_if(devices_.begin(), devices_.end(),
                                      [&](const FakeDevice& d) { return d.instance == instance; }),
                       devices_.end());
        // Wakes any read blocked on the removed device's path, so it returns ENODEV at once
        // instead of at its timeout.
        wake_.notify_all();
    }
    // An input report, report ID first, for the next read on path.
    void queueReport(const std::string& path, std::vector<uint8_t> report)
    {
        std::lock_guard lock(mutex_);
        // Entries are kept first in, first out per path. An error of 0 marks a report rather than
        // a failure.
        inbox_[path].push_back({std::move(report), 0});
        wake_.notify_all();
    }
    // The meter's bytes as the cable carries them: one input report for every
    // perReport bytes, and the report that ends the frame.
    void queueMeterBytes(const std::string& path, const Bytes& meterBytes, std::size_t perReport = 7)
    {
        for (const UsbReport& r : encodeUsbFrame(meterBytes, perReport)) {
            // The report ID is put in front of the data, so read hands back the ID as the buffer's
            // first byte.
            std::vector<uint8_t> report{r.reportId};
            report.insert(report.end(), r.data.begin(), r.data.end());
            queueReport(path, std::move(report));
        }
    }
    // The next read on path fails with error.
    void queueReadError(const std::string& path, uint32_t error)
    {
        std::lock_guard lock(mutex_);
        inbox_[path].push_back({{}, error});
        wake_.notify_all();
    }
    // From now on reads are counted as begun after the mark.
    void mark()
    {
        std::lock_guard lock(mutex_);
        // reads_ counts every read call as it begins, including those that later time out or fail.
        readsAtMark_ = reads_;
    }
    int readsSinceMark()
    {
        std::lock_guard lock(mutex_);
        return reads_ - readsAtMark_;
    }
    std::vector<int> readTimeouts()
    {
        std::lock_guard lock(mutex_);
        // One entry per read call, in call order.
        return timeouts_;
    }
    std::vector<std::vector<uint8_t>> features()
    {
        std::lock_guard lock(mutex_);
        return features_;
    }
    int openHandles()
    {
        std::lock_guard lock(mutex_);
        return openHandles_;
    }

    bool available() const override { return true; }
    std::vector<HidInterface> enumerate() override
    {
        std::lock_guard lock(mutex_);
        std::vector<HidInterface> out;
        for (const auto& d : devices_)
            out.push_back({d.instance, d.path});
        return out;
    }
    std::unique_ptr<HidHandle> open(const std::string& path, HidAccess access, uint32_t& error) override;
    std::string errorText(uint32_t error) const override { return std::strerror(static_cast<int>(error)); }
    int notificationFd() const override { return notification_[0]; }
    bool takeDeviceChanges() override
    {
        char bytes[16];
        bool taken = false;
        // Drains every pending byte, so several announces before one call count as a single
        // change.
        while (::read(notification_[0], bytes, sizeof bytes) > 0)
            taken = true;
        return taken;
    }

private:
    friend class FakeHandle;
    struct Incoming {
        std::vector<uint8_t> report;
        uint32_t error;
    };
    // Callers hold mutex_. The pointer points into devices_ and is invalid after the next plug or
    // unplug.
    const FakeDevice* find(const std::string& path) const
    {
        for (const auto& d : devices_)
            if (d.path == path)
                return &d;
        return nullptr;
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<FakeDevice> devices_;
    // Keyed by path, not instance, so reports queued before a device is plugged wait for it.
    // operator[] in read creates empty queues for paths never queued.
    std::map<std::string, std::deque<Incoming>> inbox_;
    std::vector<std::vector<uint8_t>> features_;
    std::vector<int> timeouts_;
    int reads_ = 0;
    int readsAtMark_ = 0;
    int openHandles_ = 0;
    int notification_[2] = {-1, -1};
};

class FakeHandle final : public HidHandle {
public:
    // Counts the handle as open until it is destroyed. The handle keeps a reference, so the system
    // has to outlive it.
    FakeHandle(FakeHidSystem& system, FakeDevice device, HidAccess access)
        : system_(system)
        , device_(std::move(device))
        , access_(access)
    {
        std::lock_guard lock(system_.mutex_);
        ++system_.openHandles_;
    }
    ~FakeHandle() override
    {
        std::lock_guard lock(system_.mutex_);
        --system_.openHandles_;
    }
    FakeHandle(const FakeHandle&) = delete;
    FakeHandle& operator=(const FakeHandle&) = delete;

    bool attributes(HidAttributes& out) override
    {
        out = device_.attributes;
        return device_.identifiable;
    }
    bool capabilities(HidCaps& out) override
    {
        out = HidCaps{};
        // Only the input report length is set; every other capability is left value-initialized.
        out.InputReportByteLength = device_.inputLength;
        return true;
    }
    bool productString(char16_t* buffer, std::size_t units) override { return put(device_.product, buffer, units); }
    bool serialNumberString(char16_t* buffer, std::size_t units) override
    {
        return put(device_.serial, buffer, units);
    }
    bool indexedString(int index, char16_t* buffer, std::size_t units) override
    {
        // Only string index 0 answers, returning the language list. An empty languages optional
        // makes that query fail too.
        if (index != 0 || !device_.languages)
            return false;
        return put(*device_.languages, buffer, units);
    }
    bool setFeature(const uint8_t* report, std::size_t size) override
    {
        // Only ReadWrite handles record feature reports; any other access returns false and
        // records nothing.
        if (access_ != HidAccess::ReadWrite)
            return false;
        std::lock_guard lock(system_.mutex_);
        system_.features_.emplace_back(report, report + size);
        return true;
    }
    int read(uint8_t* buffer, std::size_t size, int timeoutMs, uint32_t& error) override
    {
        std::unique_lock lock(system_.mutex_);
        ++system_.reads_;
        system_.timeouts_.push_back(timeoutMs);
        auto& inbox = system_.inbox_[device_.path];
        // Returns as soon as something is queued for the path or the device is gone; otherwise it
        // waits timeoutMs. A timeout of 0 checks once without waiting.
        system_.wake_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
            return !inbox.empty() || !system_.find(device_.path);
        });
        // Removal is checked before the queue, so reports still queued for an unplugged device are
        // never delivered.
        if (!system_.find(device_.path)) {
            error = ENODEV;
            return -1;
        }
        // A timeout with nothing queued is reported as 0 bytes, not as an error.
        if (inbox.empty())
            return 0;
        FakeHidSystem::Incoming next = std::move(inbox.front());
        inbox.pop_front();
        if (next.error != 0) {
            error = next.error;
            return -1;
        }
        // A report longer than the buffer is cut: a 9-byte report read into 8 bytes returns 8, and
        // the last byte is lost with the dequeued entry.
        const std::size_t n = std::min(size, next.report.size());
        std::copy_n(next.report.begin(), n, buffer);
        return static_cast<int>(n);
    }

private:
    static bool put(const std::u16string& text, char16_t* buffer, std::size_t units)
    {
        // Copies at most units code units and always reports success, even when the text was cut
        // to fit.
        const std::size_t n = std::min(text.size(), units);
        std::copy_n(text.begin(), n, buffer);
        if (n < units)
            buffer[n] = 0;
        return true;
    }
    FakeHidSystem& system_;
    FakeDevice device_;
    HidAccess access_;
};

inline std::unique_ptr<HidHandle> FakeHidSystem::open(const std::string& path, HidAccess access, uint32_t& error)
{
    FakeDevice copy;
    {
        // The copy is taken under the lock, but the handle is built after it is released, because
        // FakeHandle's constructor locks the same non-recursive mutex.
        std::lock_guard lock(mutex_);
        const FakeDevice* d = find(path);
        if (!d || !d->openable) {
            error = ENODEV;
            return nullptr;
        }
        // QueryOnly opens succeed on devices that are not readWrite.
        if (!d->readWrite && access != HidAccess::QueryOnly) {
            error = EACCES;
            return nullptr;
        }
        copy = *d;
    }
    return std::make_unique<FakeHandle>(*this, std::move(copy), access);
}

} // namespace valdrin::test
