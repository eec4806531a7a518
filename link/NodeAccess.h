// Whether this user may open a device node for reading and writing, and when not,
// the facts that say why: the node's owner, group and mode, and the user's groups.
// The device list of the companion (--list) tells from them what to do.
#pragma once

#include <string>
#include <vector>

namespace valdrin {

struct NodeAccess {
    int error = 0;          // 0: the node opens for reading and writing; else the errno that refused it
    bool found = false;     // the node exists: owner, group and mode are known
    std::string owner;      // names, or numbers where the system has no name
    std::string group;
    unsigned mode = 0;      // permission bits, e.g. 0660
    std::vector<std::string> userGroups;  // the groups this process runs with, its own group first
    bool inGroup = false;        // the node's group is one of them
    bool listedInGroup = false;  // the group database has the user in it (a new login takes it on)

    bool readWrite() const { return error == 0; }
};

// The node's facts and the user's groups, with no verdict (error stays 0).
NodeAccess nodeFacts(const std::string& path);

// The facts, and the verdict: access(2) for reading and writing, then a non-blocking
// open that does not take the node as controlling terminal, and the lock the serial
// driver takes, so that a port held by another program answers EBUSY as it would to
// "COM Connect".
NodeAccess checkNodeAccess(const std::string& path);

// Why the node cannot be opened, in one line: the system's text, and for a refused
// permission the node's owner, group and mode and the user's groups. Empty when it
// can be opened.
std::string nodeAccessReason(const NodeAccess& access);

// What the user can do so that a serial device opens, in one line: join the node's
// group, log in again, or give the node a group; empty when there is nothing to do
// or nothing known to advise.
std::string serialAccessAdvice(const NodeAccess& access);

} // namespace valdrin
