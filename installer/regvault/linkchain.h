#pragma once
// Whose the symbolic links are that the system follows on its way to a
// path. setup and uninstall act through links only where the whole chain
// is the running user's: every link on it made by the user or by the
// administrator, whose links are part of the system the user works in. A
// link another account made, anywhere on the way (the folder a member of a
// shared install folder replaced, or the second link of two), would make a
// run write, remove or open up whatever that account chose, with the
// rights of the user running it.
#include <sys/stat.h>

#include <string>

// Whether a link (as lstat saw it) is the running user's: the user's own,
// or the administrator's.
bool link_is_users(const struct stat& st);

struct link_chain {
    // Every link on the way is the running user's.
    bool users = true;
    // The first link that is not, where it stands (its folder's real path
    // and its name); the way is followed no further.
    std::string foreign;
    // Where the path leads: the real path of the part that stands, then the
    // rest as named (without "." and ".." parts).
    std::string resolved;
    // Something stands at resolved; st is what lstat says of it.
    bool exists = false;
    struct stat st {};
    // The number of links followed.
    int links = 0;
};

// Follows path part by part as the system does, judging every link on the
// way, its last part's too when follow_last (else the chain ends at the
// path itself, whatever stands there). A relative path is taken from the
// working folder. One lstat per part of the way; a readlink and the parts
// of its text for each link. A chain of more than 40 links, or a link
// that cannot be read, ends the way as if nothing stood there.
link_chain judge_links(const std::string& path, bool follow_last);

// Whether the system reaches the folder at path through no symbolic link
// at all, told by one call where the system can tell it: a way without
// links is the user's whatever its length. False otherwise (a link on the
// way, nothing there, or no such call here): judge_links tells the rest.
bool folder_without_links(const std::string& path);
// The same folder held open (O_PATH), so that names are taken in it
// whatever comes to stand on the way later; -1 where folder_without_links
// is false.
int open_folder_without_links(const std::string& path);
