/*
 * Puts fuzz inputs and seeds on disk as files. Both writeInput() forms end in one byte writer,
 * which places the file below the single folder that scratch() keeps for the process;
 * clearScratch() empties that folder but leaves it standing. Seeds go elsewhere, to the folder the
 * environment names.
 */
#include "fuzzsupport.h"

#include "harness/tempdir.h"

#include <filesystem>
#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;

namespace vnfuzz {

const std::string& scratch()
{
    static const vntest::TempDir dir;
    return dir.path();
}

std::string writeInput(const std::string& name, const uint8_t* data, size_t size)
{
    // The name must be relative: joining an absolute one would drop the scratch folder from the
    // path.
    const fs::path path = fs::path(scratch()) / name;
    fs::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), (std::streamsize)size);
    return path.string();
}

std::string writeInput(const std::string& name, const std::string& text)
{
    return writeInput(name, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

void clearScratch()
{
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(scratch(), ec))
        fs::remove_all(entry.path(), ec);
}

} // namespace vnfuzz

namespace vnfuzz {

std::string seedFolder()
{
    const char* folder = std::getenv("VNFUZZ_SEEDS");
    return folder ? folder : "";
}

void writeSeed(const std::string& name, const std::string& bytes)
{
    fs::create_directories(seedFolder());
    std::ofstream file(fs::path(seedFolder()) / name, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), (std::streamsize)bytes.size());
}

} // namespace vnfuzz
