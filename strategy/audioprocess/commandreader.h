#pragma once
// The audio process's input side: command lines from standard input, cut at
// line feeds and parsed into commands. Messages about bad lines go to
// standard error.
#include <functional>

class VnAudioCommand;

void printCommands();
// The command a line (its Latin-1 bytes, without the line feed) holds, owned
// by the caller, or null. line[size] must be readable and zero: messages
// print what is left of the line as a C string.
VnAudioCommand* parseCommand(const char* line, int size);

// Lines longer than this are refused.
const int kMaxCommandLength = 2048;

// Reads fd until its end, handing each parsed command to sink (which takes
// ownership). Blocks while the input is open and empty. Returns 0 at the
// end of the input, or the errno of a failed read.
int readCommands(int fd, const std::function<void(VnAudioCommand*)>& sink);
