// Whether a device node opens for reading and writing, why not, and what to do:
// on real pseudo-terminals, one held by the serial driver, and one that a user
// without privileges may not open.
#include "link/NodeAccess.h"
#include "link/PollTimer.h"
#include "link/SerialDrv.h"
#include "tests/support/Pty.h"
#include "tests/support/UnprivilegedChild.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace valdrin {
namespace {

// The advice expected both in the table and from the unprivileged child when the user is neither
// in dialout nor listed in it.
const char kJoinDialout[] = "add yourself to the group dialout (sudo usermod -aG dialout $USER, then log in again)";

// Builds an EACCES refusal for a node that exists, with a fixed group list, so each case varies
// only the owner, group, mode and the two membership flags.
NodeAccess refusedBy(std::string owner, std::string group, unsigned mode, bool inGroup, bool listed)
{
    NodeAccess a;
    a.error = EACCES;
    a.found = true;
    a.owner = std::move(owner);
    a.group = std::move(group);
    a.mode = mode;
    // These appear in the reason in this order, joined by ", ", as "your groups: meter, plugdev".
    a.userGroups = {"meter", "plugdev"};
    // inGroup false with listed true is the case the table calls "added, not logged in again";
    // both true yields no advice.
    a.inGroup = inGroup;
    a.listedInGroup = listed;
    return a;
}

TEST(NodeAccess, ReasonAndAdviceForEachWayANodeRefuses)
{
    // busy marks the node as found, while gone leaves found at its default. Neither gets the owner
    // or mode part of the reason.
    NodeAccess busy;
    busy.error = EBUSY;
    busy.found = true;
    NodeAccess gone;
    gone.error = ENOENT;
    // The mode is shown as four octal digits: 0660 prints as "0660" and 0 as "0000", and the 0000
    // case gets its own advice.
    const struct {
        const char* what;
        NodeAccess access;
        std::string reason, advice;
    } cases[] = {
        {"opens", NodeAccess{}, "", ""},
        {"not in the group",
         refusedBy("root", "dialout", 0660, false, false),
         "Permission denied (root:dialout, mode 0660; your groups: meter, plugdev)",
         kJoinDialout},
        {"added, not logged in again",
         refusedBy("root", "dialout", 0660, false, true),
         "Permission denied (root:dialout, mode 0660; your groups: meter, plugdev)",
         "you are in the group dialout from your next login on: log in again"},
        {"in the group, refused all the same", refusedBy("root", "dialout", 0660, true, true),
         "Permission denied (root:dialout, mode 0660; your groups: meter, plugdev)", ""},
        {"owner only",
         refusedBy("root", "root", 0600, false, false),
         "Permission denied (root:root, mode 0600; your groups: meter, plugdev)",
         "only its owner root may read and write it: run as root, or give it a group that may (a udev rule with "
         "GROUP=\"dialout\", MODE=\"0660\") and join that group"},
        {"no one", refusedBy("meter", "meter", 0, true, true),
         "Permission denied (meter:meter, mode 0000; your groups: meter, plugdev)",
         "its mode 0000 lets no one but root read and write it"},
        {"held", busy, "Device or resource busy (another program holds it)",
         "close it in the program that holds it, then try again"},
        {"gone", gone, "No such file or directory", ""},
    };
    // Each case checks the reason and the advice separately, so a case may have a reason but no
    // advice, as in the "gone" case.
    for (const auto& c : cases) {
        EXPECT_EQ(nodeAccessReason(c.access), c.reason) << c.what;
        EXPECT_EQ(serialAccessAdvice(c.access), c.advice) << c.what;
    }
}

TEST(NodeAccess, RealNodesOpenAreMissingOrAreHeldByThePort)
{
    test::Pty pty;
    // The test process opened the terminal, so the slave belongs to the effective user, and the
    // first group listed is the effective group.
    const NodeAccess open = checkNodeAccess(pty.slavePath());
    EXPECT_TRUE(open.readWrite()) << nodeAccessReason(open);
    EXPECT_TRUE(open.found);
    EXPECT_EQ(open.owner, ::getpwuid(::geteuid())->pw_name);
    ASSERT_FALSE(open.userGroups.empty());
    EXPECT_EQ(open.userGroups.front(), ::getgrgid(::getegid())->gr_name);

    // A missing node gives ENOENT and found false, unlike refusals, where the node is found.
    const NodeAccess missing = checkNodeAccess("/dev/valdrin-no-such-port");
    EXPECT_EQ(missing.error, ENOENT);
    EXPECT_FALSE(missing.found);

    // "COM Connect" holds its port: even a privileged user's second open is told so.
    LoopPollTimer timer;
    // While the driver holds the slave, a fresh check reports EBUSY; once it is closed, the same
    // node reads and writes again.
    TSerialPortDriver port(timer);
    port.SetComPortDevice(pty.slavePath());
    ASSERT_TRUE(port.OpenComPort()) << port.LastOpenError();
    EXPECT_EQ(checkNodeAccess(pty.slavePath()).error, EBUSY);
    port.CloseComPort();
    EXPECT_TRUE(checkNodeAccess(pty.slavePath()).readWrite());
}

// The common case of a serial adapter: root:dialout 0660 and a user outside the group.
TEST(NodeAccess, AUserOutsideTheNodesGroupIsToldToJoinIt)
{
    // Changing a node's owner to root needs root; without it, or without a dialout group, the test
    // is skipped rather than failed.
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a node to root:dialout";
    const group* dialout = ::getgrnam("dialout");
    if (!dialout)
        GTEST_SKIP() << "there is no group dialout";
    test::Pty pty;
    // uid 0 and dialout's gid with mode 0660 make the common serial-adapter node.
    ASSERT_EQ(::chown(pty.slavePath().c_str(), 0, dialout->gr_gid), 0);
    ASSERT_EQ(::chmod(pty.slavePath().c_str(), 0660), 0);

    // The child returns an empty string when every check holds, or a description of the first one
    // that fails, which arrives here as outcome.why.
    const testing::ChildOutcome outcome = testing::runUnprivileged(
        "/dev",
        [&]() -> std::string {
            const NodeAccess a = checkNodeAccess(pty.slavePath());
            if (a.error != EACCES)
                return "error " + std::to_string(a.error) + ", not EACCES";
            if (a.group != "dialout" || a.inGroup)
                return "group " + a.group + (a.inGroup ? " (in it)" : "");
            if (serialAccessAdvice(a) != kJoinDialout)
                return "advice: " + serialAccessAdvice(a);
            return {};
        },
        false);
    // When the child could not be run at all, the reason is given as the skip message rather than
    // counted as a failure.
    if (!outcome.ran)
        GTEST_SKIP() << outcome.why;
    EXPECT_EQ(outcome.why, "");
}

} // namespace
} // namespace valdrin
