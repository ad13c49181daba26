#pragma once
// What the archive unpackers share: where a member may go, how links,
// folders and special files are made, and the folders' modes, given when
// an archive is done.
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

struct install_info;
struct stat;
struct stream;

// A member's name as a path below the destination: without "./" parts and
// doubled or trailing "/". Empty for the destination itself.
std::string member_name(const std::string& raw);

// Where a member may be written. Logs a warning and returns false for a
// name that climbs out of the destination, or that leads out of it through
// a symbolic link of the product's (one an archive or this run made, or one
// an earlier installation recorded); a link the user made is followed
// wherever it leads. A folder member is followed through its own name too
// (a link to a folder stands for the folder), and a file member through a
// link the user made to a file (the file layer writes through it); any
// other member replaces what stands at its name. Only a link whose whole
// chain is the running user's (each link the user's own or the
// administrator's) is followed: one whose way leads through a link another
// account made is kept aside by the file layer, which makes the product's
// folder or file in its place. Link members are made whatever their target.
bool member_path_allowed(install_info* info, const char* dest, const char* name, bool folder);
// Whether path is a symbolic link the user made: one of the running user's
// own, or the administrator's, that is not the product's (an archive or
// another step of this run made it, or an earlier installation recorded
// it). A link of another account's is never the user's. known: what lstat
// says of path, when the caller has it.
bool is_users_link(install_info* info, const std::string& path, const struct stat* known = nullptr);
// Reads and drops any number of bytes of an archive stream; false when the
// stream ends first.
bool skip_bytes(install_info* info, unsigned long long count, stream* input);

// Ends the installation through the abort path: a member could not be
// made (the file layer has said why).
[[noreturn]] void member_failed(const std::string& name, const char* archive);

// A symbolic link, FIFO or device member; fatal when it cannot be made,
// but a device or FIFO that this user may not make is left out with a
// warning.
void make_symlink_member(install_info* info, const std::string& path, const std::string& target,
                         const std::string& name, const char* archive);
void make_special_member(install_info* info, const std::string& path, mode_t mode, dev_t dev,
                         const std::string& name, const char* archive);

// A second name for a file, symbolic link, FIFO or device an earlier member
// made (a hard link); fatal when the archive holds no such member or the
// link cannot be made. A target whose name leads outside the destination
// (as member_path_allowed) is refused with a warning; a second name of a
// member left out is left out too. Whether the name now stands for the
// member.
bool make_hardlink_member(install_info* info, const char* dest, const std::string& name, const std::string& target,
                          bool is_mutable, const char* archive);

// The folders of one archive: made at once, open to their owner, so that
// the members inside can be written; given their own modes (less the
// file-creation mask) when the archive is done, deepest first. A folder
// that was there before the installation keeps its mode.
class member_folders {
public:
    void make(install_info* info, const std::string& path, int mode, const std::string& name, const char* archive);
    void finish(install_info* info);

private:
    std::vector<std::pair<std::string, int>> modes_;
};
