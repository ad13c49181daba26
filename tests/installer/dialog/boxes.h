#pragma once
// dialogtest under tmux for the dialog box tests: started with arguments,
// driven by keys and mouse clicks, read back from the screen and from the
// answers it writes.
#include "tmux.h"

#include "harness/childprocess.h"
#include "harness/tempdir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cwchar>
#include <cstring>
#include <memory>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace dialogtest {

inline std::string quote(const std::string& s)
{
    std::string out = "'";
    for (char c : s) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

// The screen columns a row of UTF-8 text takes up to a byte offset.
inline int columns(const std::string& row, size_t end = std::string::npos)
{
    static const bool utf8 = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
    EXPECT_TRUE(utf8);
    std::string text = row.substr(0, end);
    std::mbstate_t state{};
    int total = 0;
    for (size_t at = 0; at < text.size();) {
        wchar_t wc;
        size_t n = std::mbrtowc(&wc, text.data() + at, text.size() - at, &state);
        if (n == 0 || n > text.size() - at)
            return -1;
        total += std::max(0, wcwidth(wc));
        at += n;
    }
    return total;
}

class Boxes : public ::testing::Test {
protected:
    // Starts dialogtest with the arguments in a terminal of the given size,
    // in the C locale unless another is given.
    std::unique_ptr<installertest::TmuxSession> start(const std::vector<std::string>& args, int columns = 80,
                                                      int rows = 25, const std::string& locale = "C")
    {
        // Escape alone is read at once, not after the wait for a key sequence.
        std::string cmd = "LC_ALL=" + quote(locale) + " ESCDELAY=25 " + quote(std::getenv("DIALOGTEST_BIN")) +
                          " --out " + quote(out);
        for (const std::string& a : args)
            cmd += " " + quote(a);
        return std::make_unique<installertest::TmuxSession>(cmd + "; sleep 600", columns, rows);
    }
    // The answers once dialogtest has ended (empty when it did not).
    std::string answers(int timeout_ms = 10000)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        while (std::chrono::steady_clock::now() < end) {
            std::ifstream in(out);
            std::stringstream ss;
            ss << in.rdbuf();
            if (ss.str().find("done\n") != std::string::npos)
                return ss.str();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return "";
    }
    // The row that holds text, or -1.
    static int rowOf(const std::vector<std::string>& rows, const std::string& text)
    {
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].find(text) != std::string::npos)
                return int(i);
        return -1;
    }
    static std::string screen(const installertest::TmuxSession& t)
    {
        std::string s;
        for (const std::string& r : t.rows())
            s += r + "\n";
        return s;
    }
    // Waits until the screen holds text.
    static bool waitRows(const installertest::TmuxSession& t, const std::string& text)
    {
        for (int i = 0; i < 200; ++i) {
            if (rowOf(t.rows(), text) >= 0)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    vntest::TempDir tmp;
    std::string out = tmp.file("answers");
};

} // namespace dialogtest
