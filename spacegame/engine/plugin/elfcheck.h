#pragma once
// The checks a plug-in file must pass before it is handed to the dynamic
// loader. The loader maps a file's segments as its headers describe them: a
// file cut short is mapped past its end, and reading there ends the program
// with SIGBUS inside dlopen. So the headers are read and checked first.
#include <string>

// Why the file at path cannot be loaded as a plug-in of this program, or an
// empty text when it may go to dlopen. A file that cannot be opened is left
// to dlopen too, whose message names the system's reason.
std::string plugin_file_fault(const char* path);
