// The audio process's command reader on its input: the bytes come from a
// file opened as the descriptor the process reads its standard input from.
#include "commandreader.h"
#include "vnaudiocommand.h"

#include "fuzzsupport.h"

#include <fcntl.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string file = vnfuzz::writeInput("commands", data, size);
    const int fd = open(file.c_str(), O_RDONLY);
    if (fd < 0)
        return 0;
    readCommands(fd, [](VnAudioCommand* command) { delete command; });
    close(fd);
    return 0;
}
