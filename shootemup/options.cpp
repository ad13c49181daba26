#include "options.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <unistd.h>

Options::Options(const std::string& name)
{
    if (name.empty()) {
        std::cout << "Options: no filename given!" << std::endl;
        fileName = "config";
    } else {
        fileName = name;
    }
    std::ifstream in(fileName.c_str());
    if (!in) {
        std::cout << "Options: Error while opening " << fileName << std::endl;
        return;
    }
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        const std::string::size_type pos = line.find('=');
        if (pos == std::string::npos)
            continue;
        entries[line.substr(0, pos)] = line.substr(pos + 1);
    }
}

Options::~Options()
{
}

int Options::saveFile(const std::string& name)
{
    if (!name.empty())
        fileName = name;
    // Written beside the target and renamed over it, so a full disk or a
    // crash leaves the old file whole instead of an empty one.
    const std::string temp = fileName + ".tmp";
    std::ofstream out(temp.c_str(), std::ios::out | std::ios::trunc);
    if (!out) {
        std::cout << "Options::saveFile(): error while opening file " << fileName << std::endl;
        return -1;
    }
    for (const auto& entry : entries)
        out << entry.first << "=" << entry.second << "\n";
    out.flush();
    const bool written = bool(out);
    out.close();
    if (!written || out.fail() || rename(temp.c_str(), fileName.c_str()) != 0) {
        unlink(temp.c_str());
        std::cout << "Options::saveFile(): error while closing file " << fileName << std::endl;
        return -2;
    }
    return 0;
}

bool Options::exist(const std::string& key) const
{
    return entries.count(key) > 0;
}

bool Options::getString(const std::string& key, std::string& value) const
{
    auto it = entries.find(key);
    if (it == entries.end())
        return false;
    value = it->second;
    return true;
}

bool Options::getInt(const std::string& key, int& value) const
{
    auto it = entries.find(key);
    if (it == entries.end())
        return false;
    value = atoi(it->second.c_str());
    return true;
}

bool Options::getUInt(const std::string& key, unsigned int& value) const
{
    auto it = entries.find(key);
    if (it == entries.end())
        return false;
    value = static_cast<unsigned int>(atoll(it->second.c_str()));
    return true;
}

bool Options::setString(const std::string& value, const std::string& key)
{
    entries[key] = value;
    return true;
}

bool Options::setInt(int value, const std::string& key)
{
    entries[key] = std::to_string(value);
    return true;
}

bool Options::setUInt(unsigned int value, const std::string& key)
{
    entries[key] = std::to_string(value);
    return true;
}

void Options::print() const
{
    for (const auto& entry : entries)
        std::cout << entry.first << "=" << entry.second << std::endl;
}
