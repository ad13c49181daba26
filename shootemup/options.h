#pragma once
#include <map>
#include <string>

// One key=value text file in memory. Keys are kept in byte order, which is
// also the order saveFile writes them in.
class Options {
public:
    explicit Options(const std::string& fileName);
    ~Options();

    // 0 on success, -1 when the file cannot be opened for writing, -2 when
    // writing it fails. The old file is replaced only by a complete new one.
    int saveFile(const std::string& fileName);

    bool exist(const std::string& key) const;
    bool getString(const std::string& key, std::string& value) const;
    bool getInt(const std::string& key, int& value) const;
    bool getUInt(const std::string& key, unsigned int& value) const;
    // The value comes first, the key second.
    bool setString(const std::string& value, const std::string& key);
    bool setInt(int value, const std::string& key);
    bool setUInt(unsigned int value, const std::string& key);
    void print() const;

    const std::string& getFileName() const { return fileName; }

private:
    std::map<std::string, std::string> entries;
    std::string fileName;
};
