// What the core asks of the meter's link. The link implements it and attaches
// itself; the core reaches the link no other way.
#pragma once

namespace valdrin {

class CoreLink {
public:
    // The USB cable has sent only idle reports for too long: release "USB Connect"
    // and stop reading the cable.
    virtual void usbIdleLimit() = 0;

protected:
    ~CoreLink() = default;
};

} // namespace valdrin
