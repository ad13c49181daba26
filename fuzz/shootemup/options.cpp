// The key=value reader behind every configuration, level and difficulty
// file of the game: read, looked up as the game does, written back and read
// again, which must give the same entries.
#include "options.h"

#include "fuzzsupport.h"
#include "harness/tempdir.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = vnfuzz::writeInput("in.cfg", data, size);
    Options options(path);
    std::string text;
    int number = 0;
    unsigned int unsignedNumber = 0;
    for (const char* key : {"BACKG_TILES", "BACKG_LENGTH", "BACKG_TILE0", "PLAYER0-UP", "ENEMY_SHOT_DELAY"}) {
        options.getString(key, text);
        options.getInt(key, number);
        options.getUInt(key, unsignedNumber);
    }
    const std::string copy = vnfuzz::scratch() + "/copy.cfg";
    if (options.saveFile(copy) != 0)
        return 0;
    Options again(copy);
    const std::string copy2 = vnfuzz::scratch() + "/copy2.cfg";
    if (again.saveFile(copy2) != 0)
        return 0;
    // What was written once reads back and writes out the same.
    Options third(copy2);
    const std::string copy3 = vnfuzz::scratch() + "/copy3.cfg";
    third.saveFile(copy3);
    if (vntest::readFile(copy2) != vntest::readFile(copy3))
        std::abort();
    return 0;
}
