/*
 * Turns a device node's metadata and the process's groups into a verdict and into one-line texts.
 * nodeFacts stats the node, names its owner and group, and checks its group against the running
 * groups and against the group database. checkNodeAccess adds the verdict by trying access(2), an
 * open and a non-blocking exclusive lock in turn, and keeps the first errno. nodeAccessReason and
 * serialAccessAdvice only read a finished NodeAccess, so they need either call first.
 */
#include "link/NodeAccess.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace valdrin {

namespace {

std::string userName(uid_t uid)
{
    // When the entry does not fit the buffer, getpwuid_r fails with ERANGE and the number is used.
    std::vector<char> buffer(4096);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return found->pw_name;
    return std::to_string(uid);
}

std::string groupName(gid_t gid)
{
    std::vector<char> buffer(16384);
    group entry{};
    group* found = nullptr;
    if (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return found->gr_name;
    return std::to_string(gid);
}

// The groups this process runs with: its effective group, then the supplementary ones.
std::vector<gid_t> processGroups()
{
    // The effective group goes first and supplementary duplicates are skipped, so a group 1000
    // that getgroups also reports appears once.
    std::vector<gid_t> groups{::getegid()};
    const int count = ::getgroups(0, nullptr);
    if (count > 0) {
        std::vector<gid_t> more(static_cast<std::size_t>(count));
        // The second call may report fewer groups than the first; the loop trusts n, and a failing
        // -1 adds nothing.
        const int n = ::getgroups(count, more.data());
        for (int i = 0; i < n; ++i)
            if (std::find(groups.begin(), groups.end(), more[static_cast<std::size_t>(i)]) == groups.end())
                groups.push_back(more[static_cast<std::size_t>(i)]);
    }
    return groups;
}

// Whether the group database has the user in group gid: what the next login gets.
bool listedIn(gid_t gid)
{
    std::vector<char> buffer(4096);
    passwd entry{};
    passwd* user = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &user) != 0 || !user)
        return false;
    int count = 64;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    // On a too-small array getgrouplist returns -1 and sets count to the number needed, e.g. 70
    // for a user in 70 groups; one retry at that size follows.
    if (::getgrouplist(user->pw_name, user->pw_gid, groups.data(), &count) < 0) {
        groups.resize(static_cast<std::size_t>(count));
        if (::getgrouplist(user->pw_name, user->pw_gid, groups.data(), &count) < 0)
            return false;
    }
    // Shrinks to the count actually filled.
    groups.resize(static_cast<std::size_t>(count));
    return std::find(groups.begin(), groups.end(), gid) != groups.end();
}

bool refused(int error) { return error == EACCES || error == EPERM; }

char octal(unsigned digit) { return static_cast<char>('0' + (digit & 7)); }

std::string modeText(unsigned mode)
{
    return {'0', octal(mode >> 6), octal(mode >> 3), octal(mode)};
}

} // namespace

NodeAccess nodeFacts(const std::string& path)
{
    NodeAccess facts;
    const std::vector<gid_t> groups = processGroups();
    for (gid_t gid : groups)
        facts.userGroups.push_back(groupName(gid));
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return facts;
    facts.found = true;
    facts.owner = userName(st.st_uid);
    facts.group = groupName(st.st_gid);
    // Keeps the special bits as well, while modeText prints only the three permission digits.
    facts.mode = st.st_mode & 07777;
    facts.inGroup = std::find(groups.begin(), groups.end(), st.st_gid) != groups.end();
    // The database is asked only when the running groups lack the node's group.
    facts.listedInGroup = facts.inGroup || listedIn(st.st_gid);
    return facts;
}

NodeAccess checkNodeAccess(const std::string& path)
{
    NodeAccess access = nodeFacts(path);
    if (::access(path.c_str(), R_OK | W_OK) != 0) {
        access.error = errno;
        return access;
    }
    // O_NONBLOCK keeps the open from waiting on a serial line's carrier.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        access.error = errno;
        return access;
    }
    // A privileged user passes another program's exclusive mode; the lock stops it.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        access.error = errno == EWOULDBLOCK ? EBUSY : errno;
    ::close(fd);
    // A lock that would block became EBUSY, which the text functions read as another program
    // holding the node; closing the descriptor drops the test lock.
    return access;
}

std::string nodeAccessReason(const NodeAccess& access)
{
    if (access.readWrite())
        return {};
    std::string reason = std::strerror(access.error);
    // Example text: "Permission denied (root:dialout, mode 0660; your groups: users, wheel)".
    if (refused(access.error) && access.found) {
        reason += " (" + access.owner + ":" + access.group + ", mode " + modeText(access.mode) + "; your groups:";
        for (std::size_t i = 0; i < access.userGroups.size(); ++i)
            reason += (i ? ", " : " ") + access.userGroups[i];
        reason += ")";
    } else if (access.error == EBUSY) {
        reason += " (another program holds it)";
    }
    return reason;
}

std::string serialAccessAdvice(const NodeAccess& access)
{
    if (access.error == EBUSY)
        return "close it in the program that holds it, then try again";
    if (!refused(access.error) || !access.found)
        return {};
    // The group counts only with both its read and write bits: 0640 falls to the owner-only
    // advice, 0440 to root only.
    const bool groupMay = (access.mode & 060) == 060;
    if (!groupMay && (access.mode & 0600) != 0600)
        return "its mode " + modeText(access.mode) + " lets no one but root read and write it";
    if (!groupMay)
        return "only its owner " + access.owner + " may read and write it: run as " + access.owner
               + ", or give it a group that may (a udev rule with GROUP=\"dialout\", MODE=\"0660\")"
                 " and join that group";
    if (access.inGroup)
        return {};  // the mode allows it: something other than the groups refuses it
    // The database lists the user but this process started before the change, so a new login picks
    // it up.
    if (access.listedInGroup)
        return "you are in the group " + access.group + " from your next login on: log in again";
    return "add yourself to the group " + access.group + " (sudo usermod -aG " + access.group
           + " $USER, then log in again)";
}

} // namespace valdrin
