#pragma once
// Two ordinary players of one machine, for tests that the super-user runs:
// "nobody" and a user number no account has, who may share a group no
// account has. A child process becomes one of them before it plays.
#include <grp.h>
#include <iostream>
#include <pwd.h>
#include <string>
#include <sys/types.h>
#include <unistd.h>

namespace players {

constexpr uid_t first = 65534;
constexpr gid_t firstGroup = 65534;
constexpr uid_t second = 65533;
constexpr gid_t secondGroup = 65533;
// The group the two share where a test puts them in it.
constexpr gid_t shared = 65532;

// Why the test cannot have the two players; empty when it can.
inline std::string unavailable()
{
    if (geteuid() != 0)
        return "two players need the super-user to become them";
    if (getpwuid(second) || getgrgid(shared) || getgrgid(secondGroup))
        return "the user or group numbers 65532 and 65533 belong to accounts here";
    return std::string();
}

// For a case of a test's table that needs the two players: true when the
// test cannot have them, having said on the test's output that the case is
// skipped and why.
inline bool caseSkipped(const char* what)
{
    const std::string why = unavailable();
    if (why.empty())
        return false;
    std::cout << "skipped: " << what << ": " << why << std::endl;
    return true;
}

// In a child process: becomes the player, in the shared group as well when
// asked; false when it cannot.
inline bool become(uid_t uid, gid_t gid, bool inSharedGroup)
{
    const gid_t groups[1] = {shared};
    return setgroups(inSharedGroup ? 1 : 0, groups) == 0 && setgid(gid) == 0 && setuid(uid) == 0;
}

} // namespace players
