#pragma once
// Temporary directory trees for tests, removed with their contents.
#include <string>
#include <sys/types.h>

namespace vntest {

// A folder of its own below $TMPDIR (or /tmp), named vntest-XXXXXX. Where
// VN_TEST_FOLDER_LOG names a file, each new folder's path is added to it as
// a line, so that the test command can take away what a test program left
// when it was killed (tools/test.sh).
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return mPath; }
    // Path of a name below the directory.
    std::string file(const std::string& name) const { return mPath + "/" + name; }
    // Writes a file below the directory, making its parent folders.
    void write(const std::string& name, const std::string& contents) const;

private:
    std::string mPath;
    pid_t mOwner;
};

// Points XDG_DATA_HOME, XDG_DATA_DIRS, XDG_CONFIG_HOME, XDG_CONFIG_DIRS and
// XDG_RUNTIME_DIR and HOME at folders of a fresh temporary tree for its lifetime:
//   <root>/home, <root>/data-home, <root>/data1, <root>/data2,
//   <root>/config-home, <root>/config1, <root>/runtime
class XdgSandbox {
public:
    XdgSandbox();
    ~XdgSandbox();

    const TempDir& root() const { return mRoot; }
    std::string dataHome() const { return mRoot.file("data-home"); }
    std::string dataDir(int i) const { return mRoot.file("data" + std::to_string(i)); }
    std::string configHome() const { return mRoot.file("config-home"); }
    std::string configDir() const { return mRoot.file("config1"); }

private:
    TempDir mRoot;
    struct Saved;
    Saved* mSaved;
};

// Removes again every temporary folder this process made that stands once
// more: a library may write into a folder of a test long after the test
// ended (KDE saves the application's main settings when the QApplication
// ends, into the folder its first use saw). A process forked from the one
// that made them leaves them alone.
void removeTempDirsAgain();

// Copies a program of the build into a folder of a test, readable and
// runnable by everyone, and gives its path there: a test that runs it as
// another user hands that user the copy, since the build may lie in a folder
// only its owner can enter (a clone in /root). The build's programs load no
// library of the build tree, so the copy runs alone.
std::string copyProgram(const std::string& program, const std::string& folder);

// Reads a whole file; empty when it cannot be read.
std::string readFile(const std::string& path);

// Whether anything stands at path, a dangling link included.
bool pathExists(const std::string& path);

} // namespace vntest
