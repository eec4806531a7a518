#include "link/PortReconnect.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <termios.h>

namespace valdrin {

std::optional<std::string> serialLineGone(int fd)
{
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0 || !(p.revents & (POLLHUP | POLLERR | POLLNVAL)))
        return std::nullopt;
    // A line that hung up refuses even to tell its settings; its error is the reason.
    termios settings{};
    if (::tcgetattr(fd, &settings) != 0)
        return std::string(std::strerror(errno));
    return std::string("the line hung up");
}

void PortReconnect::check(Clock::time_point now)
{
    if (away())
        retry(now);
    else
        watch(now);
}

void PortReconnect::watch(Clock::time_point now)
{
    if (!port_.ComPortOpen())
        return;
    const std::optional<std::string> reason = serialLineGone(port_.Handle());
    if (!reason)
        return;
    control_.ClickCOMCon();  // released: the port closes
    retryDue_ = now + kRetryPeriod;
    if (hooks_.wentAway)
        hooks_.wentAway(*reason);
}

void PortReconnect::retry(Clock::time_point now)
{
    if (now < *retryDue_)
        return;
    retryDue_ = now + kRetryPeriod;
    // Opened quietly: the button would tell the user of every failed attempt.
    if (!port_.OpenComPort())
        return;
    control_.ClickCOMCon();  // pressed: it finds the port open
    retryDue_.reset();
    if (hooks_.back)
        hooks_.back();
}

} // namespace valdrin
