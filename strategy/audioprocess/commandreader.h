#pragma once
// The audio process's input side: command lines from standard input, cut at
// line feeds and parsed into commands. Messages about bad lines go to
// standard error.
#include <QString>

#include <functional>

class VnAudioCommand;

void printCommands();
// The parsed command (owned by the caller) or null.
VnAudioCommand* parseCommand(QString line);
// Take the first space-separated field off the line.
bool parseIntField(QString& line, int& value);
bool parseStringField(QString& line, QString& value);

// Lines longer than this are refused.
const int kMaxCommandLength = 2048;

// Reads fd until its end, handing each parsed command to sink (which takes
// ownership). Blocks while the input is open and empty. Returns 0 at the
// end of the input, or the errno of a failed read.
int readCommands(int fd, const std::function<void(VnAudioCommand*)>& sink);
