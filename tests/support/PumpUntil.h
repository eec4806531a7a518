// Runs the owner thread's deliveries (device events, read reports) on the test's
// thread until pred holds; gives up after five seconds.
#pragma once

#include "link/OwnerThread.h"

#include <chrono>

namespace valdrin::test {

template <class Pred>
bool pumpUntil(OwnerThread& owner, Pred pred)
{
    for (int i = 0; i < 500 && !pred(); ++i)
        owner.waitAndProcess(std::chrono::milliseconds(10));
    return pred();
}

} // namespace valdrin::test
