// A serial device that goes away while it is read (an adapter pulled, a
// pseudo-terminal closed) and its return, for a reading that keeps going across the
// gap (the companion's --reconnect). The port is released as the user would release
// "COM Connect", opened again on the same path once a second, and the button pressed
// again once it opens.
#pragma once

#include "link/ConnectionControl.h"
#include "link/LiveLink.h"
#include "link/SerialDrv.h"

#include <chrono>
#include <optional>
#include <string>

namespace valdrin {

// Why the open line at fd can no longer be read: the system's reason once it hung up
// or failed; nothing while it stands, however long the meter stays silent.
std::optional<std::string> serialLineGone(int fd);

class PortReconnect {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::seconds kRetryPeriod{1};

    PortReconnect(ConnectionControl& control, TSerialPortDriver& port, const LiveReconnect& hooks)
        : control_(control), port_(port), hooks_(hooks)
    {
    }
    // One slice of the live loop: notices the line going away and, while it is away,
    // tries the device again when a retry is due.
    void check(Clock::time_point now);
    bool away() const { return retryDue_.has_value(); }

private:
    void watch(Clock::time_point now);
    void retry(Clock::time_point now);

    ConnectionControl& control_;
    TSerialPortDriver& port_;
    const LiveReconnect& hooks_;
    std::optional<Clock::time_point> retryDue_;  // while the device is away
};

} // namespace valdrin
