// The dialog boxes as a user meets them: dialogtest under tmux, driven by
// keys and mouse clicks, read back from the screen and from its answers.
#include "tmux.h"

#include "harness/childprocess.h"
#include "harness/tempdir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

std::string quote(const std::string& s)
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

class Boxes : public ::testing::Test {
protected:
    // Starts dialogtest with the arguments in a terminal of the given size.
    std::unique_ptr<installertest::TmuxSession> start(const std::vector<std::string>& args, int columns = 80,
                                                      int rows = 25)
    {
        std::string cmd = quote(std::getenv("DIALOGTEST_BIN")) + " --out " + quote(out);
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

std::vector<std::string> list_items(const char* kind, int count)
{
    std::vector<std::string> items;
    for (int i = 0; i < count; ++i) {
        char tag[8], text[16], help[16];
        std::snprintf(tag, sizeof tag, "%c%02d", 'a' + i % 26, i);
        std::snprintf(text, sizeof text, "Item%02d", i);
        std::snprintf(help, sizeof help, "help%02d", i);
        items.push_back(tag);
        items.push_back(text);
        if (std::string(kind) != "menu")
            items.push_back("off");
        items.push_back(help);
    }
    return items;
}

TEST_F(Boxes, CheckAndRadioListsToggle)
{
    struct Case {
        const char* kind;
        std::vector<std::string> statuses;
        std::vector<std::string> keys;
        const char* shown; // on screen after the keys
        const char* answer;
    } cases[] = {
        // Space flips the current item of a check list.
        {"checklist", {"on", "off", "off"}, {"Space", "Down", "Space"}, "[X] b", "checklist 0 0 1 0"},
        // Several items may start on in a radio list; Space on one that is
        // off leaves only that one.
        {"radiolist", {"on", "off", "ON"}, {"Down", "Space"}, "(X) b", "radiolist 0 0 1 0"},
        // Space on an item already chosen changes nothing; OK keeps them all.
        {"radiolist", {"on", "off", "On"}, {"Space"}, "(X) a", "radiolist 0 1 0 1"},
        // Cancel leaves the results untouched.
        {"checklist", {"on", "off", "off"}, {"Space", "Tab"}, "[ ] a", "checklist 1 -1 -1 -1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.answer);
        std::vector<std::string> args = {c.kind, "Pick", "Choose the things", "0", "0", "0"};
        const char* tags[] = {"a", "b", "c"};
        for (int i = 0; i < 3; ++i) {
            args.push_back(tags[i]);
            args.push_back(std::string("Item ") + tags[i]);
            args.push_back(c.statuses[size_t(i)]);
            args.push_back(std::string("help ") + tags[i]);
        }
        auto t = start(args);
        ASSERT_TRUE(waitRows(*t, "Choose the things")) << screen(*t);
        for (const std::string& k : c.keys)
            t->key(k);
        ASSERT_TRUE(waitRows(*t, c.shown)) << screen(*t);
        t->key("Enter");
        EXPECT_EQ(answers(), std::string(c.answer) + "\ndone\n");
    }
}

TEST_F(Boxes, PageKeysScrollToTheirTargets)
{
    // 20 items in 5 rows; the highlighted item shows its help text on the
    // last screen row.
    struct Case {
        const char* name;
        std::vector<std::string> keys;
        const char* first_row; // first item in the list's top row
        const char* help;      // of the highlighted item
        const char* answer;
    } cases[] = {
        {"next page from the first row scrolls one row", {"NPage"}, "Item01", "help05", "menu 5"},
        {"next page from the second row", {"Down", "NPage"}, "Item02", "help06", "menu 6"},
        {"previous page from the top row with three hidden above",
         {"NPage", "Down", "Down", "Up", "Up", "Up", "Up", "PPage"},
         "Item00",
         "help00",
         "menu 0"},
        {"previous page inside the page goes to its first row", {"NPage", "PPage"}, "Item01", "help01", "menu 1"},
        {"the digit one past the last row scrolls by one", {"6"}, "Item01", "help05", "menu 5"},
        {"End shows the last item", {"End"}, "Item15", "help19", "menu 19"},
        {"a key letter finds the next tag with it", {"c"}, "Item00", "help02", "menu 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"menu", "Menu", "Pick one", "0", "0", "5"};
        for (const std::string& s : list_items("menu", 20))
            args.push_back(s);
        auto t = start(args);
        ASSERT_TRUE(waitRows(*t, "Pick one")) << screen(*t);
        for (const std::string& k : c.keys)
            t->key(k);
        ASSERT_TRUE(waitRows(*t, std::string(" ") + c.help)) << screen(*t);
        std::vector<std::string> rows = t->rows();
        int top = rowOf(rows, "Pick one") + 2;
        EXPECT_NE(rows[size_t(top)].find(c.first_row), std::string::npos) << screen(*t);
        EXPECT_NE(rows.back().find(c.help), std::string::npos) << screen(*t);
        t->key("Enter");
        EXPECT_EQ(answers(), std::string(c.answer) + "\ndone\n");
    }
}

TEST_F(Boxes, MenuScrollsItsDefaultItemIntoView)
{
    std::vector<std::string> args = {"--default", "h07", "menu", "Menu", "Pick one", "0", "0", "5"};
    for (const std::string& s : list_items("menu", 10))
        args.push_back(s);
    auto t = start(args);
    ASSERT_TRUE(waitRows(*t, " help07")) << screen(*t);
    std::vector<std::string> rows = t->rows();
    int top = rowOf(rows, "Pick one") + 2;
    EXPECT_NE(rows[size_t(top)].find("Item03"), std::string::npos) << screen(*t);
    EXPECT_NE(rows[size_t(top + 4)].find("Item07"), std::string::npos) << screen(*t);
    t->key("Enter");
    EXPECT_EQ(answers(), "menu 7\ndone\n");
}

TEST_F(Boxes, InputEditor)
{
    const std::string full(2048, 'x');
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string typed;
        std::vector<std::string> keys;
        std::string answer;
    } cases[] = {
        {"the 2,049th character is refused", {full.substr(0, 2047)}, "yz", {}, "inputbox 0 2048 y" + full.substr(0, 2047)},
        {"a full field takes nothing more", {full}, "y", {}, "inputbox 0 2048 " + full},
        {"Delete past the end removes the last character", {"abc"}, "", {"Right", "Right", "Right", "DC"}, "inputbox 0 2 ab"},
        {"Delete on one character empties the text", {"a"}, "", {"DC"}, "inputbox 0 0 "},
        {"typing starts at the field's first column", {"abc"}, "Z", {}, "inputbox 0 4 Zabc"},
        {"Control-U empties the text", {"abc"}, "", {"C-u"}, "inputbox 0 0 "},
        {"Cancel by Tab twice and Enter", {"abc"}, "", {"Tab", "Tab"}, "inputbox -1 3 abc"},
        {"a password is not shown", {"", "1"}, "secret", {}, "inputbox 0 6 secret"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"inputbox", "Input", "Type here", "0", "40"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        auto t = start(args);
        ASSERT_TRUE(waitRows(*t, "Type here")) << screen(*t);
        if (!c.typed.empty())
            t->type(c.typed, false);
        for (const std::string& k : c.keys)
            t->key(k);
        if (c.args.size() > 1) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            EXPECT_EQ(screen(*t).find("secret"), std::string::npos) << screen(*t);
        }
        t->key("Enter");
        EXPECT_EQ(answers(), c.answer + "\ndone\n");
    }
}

TEST_F(Boxes, ButtonPositionsIn40Columns)
{
    struct Case {
        std::vector<std::string> args;
        const char* first;
        int first_column;
        const char* second;
        int second_column;
    } cases[] = {
        {{"--no-shadow", "inputbox", "In", "Type here", "0", "40"}, "<  OK  >", 8, "<Cancel>", 20},
        {{"inputbox", "In", "Type here", "0", "40"}, "<  OK  >", 8, "<Cancel>", 20},
        {{"--no-shadow", "yesno", "Q", "Really?", "0", "40"}, "< Yes >", 10, "< No  >", 22},
        {{"--nocancel", "--no-shadow", "inputbox", "In", "Type here", "0", "40"}, "<  OK  >", 16, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[c.args.size() - 5]);
        auto t = start(c.args, 40, 25);
        ASSERT_TRUE(waitRows(*t, c.first)) << screen(*t);
        std::vector<std::string> rows = t->rows();
        const std::string& row = rows[size_t(rowOf(rows, c.first))];
        EXPECT_EQ(int(row.find(c.first)), c.first_column) << row;
        if (*c.second)
            EXPECT_EQ(int(row.find(c.second)), c.second_column) << row;
        else
            EXPECT_EQ(row.find("Cancel"), std::string::npos) << row;
        t->key("Escape");
        EXPECT_NE(answers(), "");
    }
}

// The file: 2,000 numbered lines of about 40 bytes (several 10,240-byte
// blocks), one FIRSTMARK line near the start and one NEEDLE line near the
// end.
struct TextFile {
    std::string path;
    std::vector<long> starts; // byte offset of each line
    long size = 0;
};

TextFile make_text(vntest::TempDir& tmp)
{
    TextFile f;
    f.path = tmp.file("text.txt");
    std::ofstream out(f.path);
    long offset = 0;
    for (int i = 0; i < 2000; ++i) {
        char line[80];
        std::snprintf(line, sizeof line, "line %04d of the sample text%s\n", i,
                      i == 200 ? " FIRSTMARK" : i == 1700 ? " NEEDLE" : "");
        f.starts.push_back(offset);
        out << line;
        offset += long(std::strlen(line));
    }
    f.starts.push_back(offset);
    f.size = offset;
    return f;
}

TEST_F(Boxes, TextBoxSearchesBothWaysAndShowsThePosition)
{
    TextFile f = make_text(tmp);
    auto t = start({"textbox", "Text", f.path, "20", "70"});
    ASSERT_TRUE(waitRows(*t, "line 0000 of the sample text")) << screen(*t);
    EXPECT_TRUE(waitRows(*t, "(  0%)")) << screen(*t);
    const int page = 16; // text rows of a 20-row box

    // percent after a page whose first line is `first`
    auto percent = [&](int first) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "(%3ld%%)", f.starts[size_t(first + page)] * 100 / f.size);
        return std::string(buf);
    };
    auto top_line = [&](const installertest::TmuxSession& s) {
        std::vector<std::string> rows = s.rows();
        int r = rowOf(rows, " Text ");
        return r >= 0 && r + 1 < int(rows.size()) ? rows[size_t(r + 1)] : std::string();
    };

    // "n" before any search only beeps.
    t->key("n");
    t->type("/", false);
    ASSERT_TRUE(waitRows(*t, " Search ")) << screen(*t);
    t->type("NEEDLE");
    ASSERT_TRUE(waitRows(*t, percent(1700))) << screen(*t);
    EXPECT_NE(top_line(*t).find("line 1700 of the sample text NEEDLE"), std::string::npos) << screen(*t);

    // Backwards to the first mark.
    t->type("?", false);
    ASSERT_TRUE(waitRows(*t, " Search ")) << screen(*t);
    t->type("FIRSTMARK");
    ASSERT_TRUE(waitRows(*t, percent(200))) << screen(*t);
    EXPECT_NE(top_line(*t).find("line 0200 of the sample text FIRSTMARK"), std::string::npos) << screen(*t);

    // The term of the current page's first line is not found forwards: the
    // page stays.
    t->type("n", false);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_NE(top_line(*t).find("line 0200"), std::string::npos) << screen(*t);

    // "N" repeats backwards from the line above the page: nothing above.
    t->type("N", false);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_NE(top_line(*t).find("line 0200"), std::string::npos) << screen(*t);

    // To the end and back to the start.
    t->key("End");
    ASSERT_TRUE(waitRows(*t, "(100%)")) << screen(*t);
    EXPECT_TRUE(waitRows(*t, "line 1999 of the sample text")) << screen(*t);
    t->key("Home");
    ASSERT_TRUE(waitRows(*t, "line 0000 of the sample text")) << screen(*t);
    EXPECT_TRUE(waitRows(*t, percent(0))) << screen(*t);

    // One page on, then one line back.
    t->key("NPage");
    ASSERT_TRUE(waitRows(*t, percent(page))) << screen(*t);
    t->key("Up");
    ASSERT_TRUE(waitRows(*t, percent(page - 1))) << screen(*t);
    EXPECT_NE(top_line(*t).find("line 0015"), std::string::npos) << screen(*t);

    // The key letter of EXIT ends the box.
    t->type("e", false);
    EXPECT_EQ(answers(), "textbox 0\ndone\n");
}

TEST_F(Boxes, TextBoxOfAnEmptyFile)
{
    tmp.write("empty.txt", "");
    std::string path = tmp.file("empty.txt");
    auto t = start({"textbox", "Empty", path, "10", "40"});
    ASSERT_TRUE(waitRows(*t, "(100%)")) << screen(*t);
    t->key("Escape");
    EXPECT_EQ(answers(), "textbox -1\ndone\n");
}

// Per cell of an attribute row: whether it shows in reverse video.
std::vector<bool> reverse_cells(const std::string& row)
{
    std::vector<bool> cells;
    bool reverse = false;
    for (size_t i = 0; i < row.size();) {
        if (row[i] == '\033' && i + 1 < row.size() && row[i + 1] == '[') {
            size_t end = row.find('m', i);
            if (end == std::string::npos)
                break;
            std::vector<int> params;
            std::stringstream ss(row.substr(i + 2, end - i - 2));
            std::string p;
            while (std::getline(ss, p, ';'))
                params.push_back(p.empty() ? 0 : std::atoi(p.c_str()));
            if (params.empty())
                params.push_back(0);
            for (size_t k = 0; k < params.size(); ++k) {
                int v = params[k];
                if (v == 38 || v == 48)
                    k += k + 1 < params.size() && params[k + 1] == 5 ? 2 : 4;
                else if (v == 0)
                    reverse = false;
                else if (v == 7)
                    reverse = true;
                else if (v == 27)
                    reverse = false;
            }
            i = end + 1;
            continue;
        }
        // One cell per character; UTF-8 continuation bytes and the
        // character-set shifts add none.
        if ((row[i] & 0xC0) != 0x80 && (unsigned char)row[i] >= 32)
            cells.push_back(reverse);
        ++i;
    }
    return cells;
}

TEST_F(Boxes, GaugeAtHalfWay)
{
    auto t = start({"gauge", "Progress", "Copying files", "10", "40", "50"});
    ASSERT_TRUE(waitRows(*t, " 50%")) << screen(*t);
    std::vector<std::string> rows = t->rows();
    int bar = rowOf(rows, " 50%");
    const int x = (80 - 40) / 2;
    // The percentage starts at column 18 of the box.
    EXPECT_EQ(int(rows[size_t(bar)].find(" 50%")), x + 18) << rows[size_t(bar)];
    std::vector<bool> cells = reverse_cells(t->attributeRows()[size_t(bar)]);
    ASSERT_GE(int(cells.size()), x + 4 + 32);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(cells[size_t(x + 4 + i)], i < 16) << "bar cell " << i;
    EXPECT_NE(rowOf(rows, "Copying files"), -1);
    t->key("Enter");
    EXPECT_NE(answers(), "");
}

TEST_F(Boxes, MouseClicksReachOnlyTheBoxOnScreen)
{
    // A check list, then a taller yes/no box over the spot where the
    // list's OK button was.
    std::vector<std::string> args = {"checklist", "Pick", "Choose", "0", "60", "0", "a", "Alpha", "off", "ha",
                                     "b", "Beta", "on", "hb", "--", "yesno", "Q", "Really?", "17", "70"};
    auto t = start(args);
    ASSERT_TRUE(waitRows(*t, "<  OK  >")) << screen(*t);
    std::vector<std::string> rows = t->rows();
    int ok_row = rowOf(rows, "<  OK  >");
    int ok_col = int(rows[size_t(ok_row)].find("<  OK  >")) + 3;
    t->click(ok_col, ok_row);
    ASSERT_TRUE(waitRows(*t, "Really?")) << screen(*t);
    rows = t->rows();
    ASSERT_EQ(rows[size_t(ok_row)][size_t(ok_col)], ' ') << screen(*t);
    ASSERT_NE(rowOf(rows, "< Yes >"), ok_row);
    // The old button's spot is empty now: the click does nothing.
    t->click(ok_col, ok_row);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    t->type("n", false);
    EXPECT_EQ(answers(), "checklist 0 0 1\nyesno 1\ndone\n");
}

TEST_F(Boxes, MouseClickOnAButton)
{
    auto t = start({"yesno", "Q", "Really?", "0", "0"});
    ASSERT_TRUE(waitRows(*t, "< No  >")) << screen(*t);
    std::vector<std::string> rows = t->rows();
    int row = rowOf(rows, "< No  >");
    t->click(int(rows[size_t(row)].find("< No  >")) + 2, row);
    EXPECT_EQ(answers(), "yesno 1\ndone\n");
}

TEST_F(Boxes, EndOfInputEndsEveryBoxAsCancel)
{
    // No terminal at all (a session of its own) and keys from a pipe that
    // ends at once: each box ends as Cancel instead of waiting.
    vntest::ChildResult r = vntest::runProgram(
        {"timeout", "20", "setsid", "-w", std::getenv("DIALOGTEST_BIN"), "--out", out, "yesno", "Q", "Really?", "0",
         "0", "--", "inputbox", "I", "Type", "0", "40", "--", "menu", "M", "Pick", "0", "0", "0", "a", "A", "ha", "--",
         "textbox", "T", "/dev/null", "0", "0", "--", "checklist", "C", "Pick", "0", "0", "0", "a", "A", "on", "ha",
         "--", "msgbox", "M", "Hello", "0", "0"},
        {"TERM=screen", "LANG=C"}, "");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(answers(1000), "yesno -1\ninputbox -1 0 \nmenu -1\ntextbox -1\nchecklist -1 -1\nmsgbox -1\ndone\n");
}

TEST_F(Boxes, BadCommandLinesGetTheUsage)
{
    for (std::vector<std::string> args : {std::vector<std::string>{"msgbox", "T"},
                                          std::vector<std::string>{"menu", "T", "P", "0", "0", "0", "a"},
                                          std::vector<std::string>{"bogus"}, std::vector<std::string>{}}) {
        std::string cmd = quote(std::getenv("DIALOGTEST_BIN"));
        for (const std::string& a : args)
            cmd += " " + quote(a);
        installertest::TmuxSession t(cmd + "; echo \"EXIT=$?\"; sleep 600", 80, 25);
        EXPECT_TRUE(t.waitFor("EXIT=2")) << t.screen();
        EXPECT_TRUE(t.waitFor("Usage:")) << t.screen();
    }
}

} // namespace
