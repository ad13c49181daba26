#pragma once
// Files made beside another under a name of this process's own, the
// other's name followed by ".tmp-" and the process's number (then perhaps a
// dash and a count): a new version of a file written whole before it takes
// the file's name, a lock file made whole before it takes its place.
#include <string>

// Makes a new file of such a name, for reading and writing, with the mode
// 0666 less the umask; its name in temp. -1 with errno set when it cannot.
int createTemporaryBeside(const std::string& file, std::string& temp);

// Removes the temporary files of the file that processes no longer running
// left: one killed before its file took its place leaves it, and no later
// run of that process will remove it. Those of running processes may be in
// use, and stay; so do those this player may not remove.
void removeLeftTemporaries(const std::string& file);
