#pragma once
// Quoting of values that are pasted into shell text, so that no path, name
// or URL can change what a command does.
#include <string>

// The value with a backslash before each character that keeps a special
// meaning between double quotes: the double quote, $, ` and the backslash.
std::string shell_dq_escape(const std::string& value);

// The value as one single-quoted shell word ('it'\''s').
std::string shell_sq_quote(const std::string& value);
