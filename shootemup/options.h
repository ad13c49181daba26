#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

// The file that a name stands for: the name itself, or when it is a
// symbolic link, the file at the end of its links, which need not exist.
// False, with errno set, for links that lead round in a circle or cannot be
// read.
bool fileBehindLinks(const std::string& name, std::string& file);

// One key=value text file in memory. Keys are kept in byte order, which is
// also the order saveFile writes them in.
class Options {
public:
    explicit Options(const std::string& fileName);
    ~Options();

    // 0 on success, -1 when the file cannot be opened for writing, -2 when
    // writing it fails. The old file is replaced only by a complete new one,
    // on the disk before it takes the file's name, with the old one's mode
    // and group; a name that is a symbolic link stays one, and the file it
    // names is replaced. Where no file can be made beside it or take its
    // name (a folder the player may not change, a sticky one), or the new
    // one could not have its group, the file is rewritten in place. The
    // temporary files that saves of processes no longer running left beside
    // it are removed.
    int saveFile(const std::string& fileName);
    // Why the last save failed: the name saved to and the system's reason
    // ("./cfg/f.cfg: Permission denied"; the message on standard output
    // names the file that failed); empty after a save that worked.
    const std::string& getSaveFailure() const { return saveFailure; }

    bool exist(const std::string& key) const;
    bool getString(const std::string& key, std::string& value) const;
    // The value as atoi reads it. A number past the int range is refused
    // with a message (once per key), as a missing key: the caller keeps its
    // default.
    bool getInt(const std::string& key, int& value) const;
    // The same, but a number past the int range reads as the end of the
    // range on its side, with the same message once: for values that are
    // ranked, where the default would put them in the wrong place.
    bool getClampedInt(const std::string& key, int& value) const;
    // The low 32 bits of the value as atoll reads it; refused past 64 bits.
    bool getUInt(const std::string& key, unsigned int& value) const;
    // The value comes first, the key second.
    bool setString(const std::string& value, const std::string& key);
    bool setInt(int value, const std::string& key);
    bool setUInt(unsigned int value, const std::string& key);
    // Drops the key's entry; false when it had none.
    bool remove(const std::string& key);
    // The keys that begin with the prefix, in key order.
    std::vector<std::string> keysStartingWith(const std::string& prefix) const;
    void print() const;
    // Drops every entry; the file is untouched until the next save.
    void clear() { entries.clear(); }
    // Reads the file again in place of the entries; a value past the int
    // range that was told is not told again.
    void reload();

    const std::string& getFileName() const { return fileName; }
    // Lines of the file read that are neither entries, comments nor blank:
    // what a save would drop without a trace.
    int getUnreadLines() const { return unreadLines; }
    // Why the last read found no entries because the file could not be
    // opened or read (ENOENT for a missing file); 0 after a read that worked.
    int getReadError() const { return readError; }

private:
    void read();
    void reportOutOfRange(const std::string& key, const std::string& text,
                          const std::string& instead = "the default is kept") const;

    std::map<std::string, std::string> entries;
    std::string fileName;
    std::string saveFailure;
    int unreadLines = 0;
    int readError = 0;
    mutable std::set<std::string> reportedKeys;
};
