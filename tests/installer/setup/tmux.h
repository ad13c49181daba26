#pragma once
// A terminal program in a tmux session of its own (private server socket),
// driven by keys and read from the screen, as a user would.
#include <string>
#include <utility>
#include <vector>

namespace installertest {

class TmuxSession {
public:
    // Starts command (run by sh) in a detached session of columns x rows
    // cells (100x40 unless given), in the C locale.
    explicit TmuxSession(const std::string& command, int columns = 100, int rows = 40);
    ~TmuxSession();
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    // Types text, then Enter when enter is set. Keys such as "C-c" are sent
    // as key names with key().
    void type(const std::string& text, bool enter = true);
    void key(const std::string& name);
    // Each entry one character typed, or the name of a key.
    void press(const std::vector<std::string>& keys);
    // The screen and its scroll-back as text.
    std::string screen() const;
    // Waits until the screen holds text (at most timeout_ms); false if not.
    bool waitFor(const std::string& text, int timeout_ms = 15000) const;

    // The visible rows only, one string a row.
    std::vector<std::string> rows() const;
    // The visible rows with their attributes as escape sequences.
    std::vector<std::string> attributeRows() const;
    // Where text first stands on the visible rows: row and column, or -1
    // for both.
    std::pair<int, int> where(const std::string& text) const;
    // Where the terminal's cursor stands: row and column (0-based).
    std::pair<int, int> cursor() const;
    // Waits until text stands exactly at `to`; false if it does not.
    bool waitAt(const std::string& text, std::pair<int, int> to, int timeout_ms = 10000) const;
    // Waits until the visible rows stay as they are for quiet_ms: after a
    // resize the terminal first shows its own rewrapping of the old rows,
    // then what the program draws for the new size.
    bool waitSettled(int quiet_ms = 400, int timeout_ms = 10000) const;
    // A click of the first mouse button on a cell (0-based), as a
    // terminal reports it to a program that asked for mouse events.
    void click(int column, int row);
    // Gives the terminal a new size, as a user resizing the window.
    void resize(int columns, int rows);
    // Forgets the rows scrolled off the top: a terminal that grows then
    // brings none of them back above what the program shows.
    void clearHistory();
    // Copies everything the program writes from now on into file.
    void record(const std::string& file);

private:
    std::string mSocket;
    int mServer = -1; // the server's process id
};

} // namespace installertest
