#pragma once
// Quoting of values that are pasted into shell text, so that no path, name
// or URL can change what a command does.
#include <string>

// The value with a backslash before each character that keeps a special
// meaning between double quotes: the double quote, $, ` and the backslash.
std::string shell_dq_escape(const std::string& value);

// The value as one single-quoted shell word ('it'\''s').
std::string shell_sq_quote(const std::string& value);

// Replaces the first count "%s" of a shell command template by one of three
// texts, chosen by where the "%s" stands: bare, between double quotes or
// between single quotes. Each text must keep the value one word there.
std::string shell_fill_template(const std::string& text, int count, const std::string& bare,
                                const std::string& in_double, const std::string& in_single);

// The same for a template that is a printf format: it is scanned as printf
// would scan it, without being used as one. "%%" gives "%", the first count
// "%s" conversions the value, and any other conversion stays as written.
std::string shell_fill_format(const std::string& text, int count, const std::string& bare,
                              const std::string& in_double, const std::string& in_single);
// A format that is no shell text (a file name), filled the same way.
std::string fill_format(const std::string& text, int count, const std::string& value);
