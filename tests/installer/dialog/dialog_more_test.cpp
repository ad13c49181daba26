// The dialog boxes as a user meets them: the text box, the gauge, mouse
// clicks, resizing and the end of input, under tmux.
#include "boxes.h"

#include "harness/childprocess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

using dialogtest::Boxes;
using dialogtest::quote;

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

TEST_F(Boxes, WrappedTextPagesBackToTheSameLines)
{
    // Lines of 150 characters, each shown as three rows, over several
    // blocks: paging back across a block start lands where paging forward
    // was.
    std::ofstream text(tmp.file("wide.txt"));
    for (int i = 0; i < 400; ++i) {
        char head[16];
        std::snprintf(head, sizeof head, "L%03d ", i);
        text << head << std::string(145, char('a' + i % 26)) << "\n";
    }
    text.close();
    auto t = start({"--cr-wrap", "textbox", "Wide", tmp.file("wide.txt"), "20", "70"});
    ASSERT_TRUE(waitRows(*t, "L000")) << screen(*t);
    auto top = [&] {
        std::vector<std::string> rows = t->rows();
        int r = rowOf(rows, " Wide ");
        return rows[size_t(r + 1)];
    };
    // The screen once it has stopped changing.
    auto settled = [&] {
        std::string last = screen(*t);
        for (int i = 0; i < 100; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            std::string now = screen(*t);
            if (now == last)
                break;
            last = now;
        }
        return top();
    };
    for (int i = 0; i < 30; ++i)
        t->key("Space");
    std::string before = settled();
    EXPECT_EQ(before.find("L000"), std::string::npos) << before;
    for (int i = 0; i < 12; ++i)
        t->key("Space");
    EXPECT_NE(settled(), before);
    for (int i = 0; i < 12; ++i)
        t->type("b", false);
    EXPECT_EQ(settled(), before) << screen(*t);
    t->key("Enter");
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

TEST_F(Boxes, PipeDrivenGaugeReadsPercentagesAndTexts)
{
    // Data on standard input, keys (none needed) from the terminal.
    std::string cmd = "{ printf '10\\nXXX\\n30\\nline one\\nline two\\nXXX\\n'; sleep 30; } | " +
                      quote(std::getenv("DIALOGTEST_BIN")) + " --out " + quote(out) +
                      " pipegauge Piped 'Waiting' 10 40 0; sleep 600";
    installertest::TmuxSession t(cmd, 80, 25);
    ASSERT_TRUE(waitRows(t, " 30%")) << screen(t);
    std::vector<std::string> rows = t.rows();
    int first = rowOf(rows, "line one");
    ASSERT_GE(first, 0) << screen(t);
    EXPECT_NE(rows[size_t(first + 1)].find("line two"), std::string::npos) << screen(t);
    EXPECT_EQ(rowOf(rows, "Waiting"), -1) << screen(t);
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

TEST_F(Boxes, ClickOnTheInputFieldGivesItTheFocus)
{
    auto t = start({"inputbox", "In", "Type here", "0", "40", "ab"});
    ASSERT_TRUE(waitRows(*t, "Type here")) << screen(*t);
    // To the Cancel button, where letters are not text.
    t->key("Tab");
    t->key("Tab");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    std::vector<std::string> rows = t->rows();
    int row = rowOf(rows, "ab   ");
    ASSERT_GE(row, 0) << screen(*t);
    t->click(int(rows[size_t(row)].find("ab")) + 10, row);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    t->type("z", false);
    t->key("Enter");
    EXPECT_EQ(answers(), "inputbox 0 3 zab\ndone\n");
}

TEST_F(Boxes, TextBoxScrollsSideways)
{
    tmp.write("wide.txt", "abcdefghijklmnopqrstuvwxyz\nsecond line\n");
    auto t = start({"textbox", "Wide", tmp.file("wide.txt"), "10", "40"});
    ASSERT_TRUE(waitRows(*t, " abcdefghij")) << screen(*t);
    t->type("ll", false);
    ASSERT_TRUE(waitRows(*t, " cdefghij")) << screen(*t);
    EXPECT_TRUE(waitRows(*t, " cond line")) << screen(*t);
    t->type("h", false);
    ASSERT_TRUE(waitRows(*t, " bcdefghij")) << screen(*t);
    t->type("0", false);
    ASSERT_TRUE(waitRows(*t, " abcdefghij")) << screen(*t);
    t->key("Enter");
    EXPECT_EQ(answers(), "textbox 0\ndone\n");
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

TEST_F(Boxes, EveryBoxIsDrawnAgainAtTheNewSizeWithWhatTheUserDidInIt)
{
    TextFile f = make_text(tmp);
    struct Case {
        std::vector<std::string> args;
        const char* title;
        std::vector<std::string> before;  // keys before the resizes
        std::vector<std::string> after;   // keys after them
        const char* shown;                // on the screen after the resizes
        const char* answer;
    } cases[] = {
        {{"checklist", "Check", "Choose", "12", "60", "3", "a", "Alpha", "on", "ha", "b", "Beta", "off", "hb", "c",
          "Gamma", "off", "hc"},
         "Check", {"Down", "Space"}, {"Down", "Space", "Enter"}, "[X] b  Beta", "checklist 0 1 1 1"},
        {{"radiolist", "Radio", "Choose", "12", "60", "3", "a", "Alpha", "on", "ha", "b", "Beta", "off", "hb", "c",
          "Gamma", "off", "hc"},
         "Radio", {"Down", "Space"}, {"Enter"}, "(X) b  Beta", "radiolist 0 0 1 0"},
        {{"menu", "Menu", "Pick", "12", "60", "3", "a", "Alpha", "ha", "b", "Beta", "hb", "c", "Gamma", "hc"},
         "Menu", {"Down"}, {"Down", "Enter"}, "Beta", "menu 2"},
        {{"inputbox", "Input", "Type here", "10", "50", "abc"}, "Input", {"X"}, {"Y", "Enter"}, "Xabc",
         "inputbox 0 5 XYabc"},
        {{"textbox", "Text", f.path, "20", "70"}, "Text", {"Down", "Down", "Down"}, {"Down", "Enter"},
         "line 0003 of the sample text", "textbox 0"},
        // The search field is left as Escape leaves it.
        {{"textbox", "Text", f.path, "20", "70"}, "Text", {"Down", "Down", "/"}, {"Enter"},
         "line 0002 of the sample text", "textbox 0"},
        {{"msgbox", "Message", "Hello there", "8", "40"}, "Message", {}, {"Enter"}, "Hello there", "msgbox 0"},
        {{"yesno", "Question", "Really?", "8", "40"}, "Question", {"Tab"}, {"Enter"}, "Really?", "yesno 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        auto t = start(c.args, 100, 30);
        ASSERT_TRUE(waitRows(*t, c.title)) << screen(*t);
        t->press(c.before);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const std::string title = std::string(" ") + c.title + " ";
        std::pair<int, int> at = t->where(title);
        // Grown, the box stands centred on the larger screen; shrunk
        // again, where it stood.
        t->clearHistory();
        t->resize(120, 40);
        ASSERT_TRUE(t->waitSettled()) << screen(*t);
        std::pair<int, int> grown = t->where(title);
        EXPECT_GT(grown.first, at.first) << screen(*t);
        EXPECT_GT(grown.second, at.second) << screen(*t);
        t->resize(100, 30);
        ASSERT_TRUE(t->waitAt(title, at)) << screen(*t);
        EXPECT_TRUE(waitRows(*t, c.shown)) << screen(*t);
        t->press(c.after);
        EXPECT_EQ(answers(), std::string(c.answer) + "\ndone\n") << screen(*t);
    }
}

TEST_F(Boxes, ABoxTheScreenCannotHoldWaitsAndComesBackWhole)
{
    // The terminal shrinks to 7 rows, then to 4, and grows back: no box
    // ends. While it cannot be drawn whole it shows what fits, and a box
    // whose list, field or text has no row left takes no key meanwhile;
    // back at full size it stands where it stood, with what the user did in
    // it, the cursor where typing goes.
    TextFile f = make_text(tmp);
    struct Case {
        std::vector<std::string> args;
        const char* title;
        std::vector<std::string> before;  // keys before the shrink
        std::vector<std::string> small;   // keys at 4 rows, which mean nothing then
        std::vector<std::string> after;   // keys once it is whole again
        const char* shown;                // on the screen once it is whole again
        const char* answer;
        const char* small_shown = nullptr;  // on 4 rows, when not the title
    } cases[] = {
        {{"checklist", "Check", "Choose", "12", "60", "3", "a", "Alpha", "on", "ha", "b", "Beta", "off", "hb", "c",
          "Gamma", "off", "hc"},
         "Check", {"Down", "Space"}, {"Down", "Space", "Enter"}, {"Down", "Space", "Enter"}, "[X] b  Beta",
         "checklist 0 1 1 1"},
        {{"radiolist", "Radio", "Choose", "12", "60", "3", "a", "Alpha", "on", "ha", "b", "Beta", "off", "hb", "c",
          "Gamma", "off", "hc"},
         "Radio", {"Down", "Space"}, {"Down", "Space", "Enter"}, {"Enter"}, "(X) b  Beta", "radiolist 0 0 1 0"},
        {{"menu", "Menu", "Pick", "12", "60", "3", "a", "Alpha", "ha", "b", "Beta", "hb", "c", "Gamma", "hc"},
         "Menu", {"Down"}, {"Down", "Enter"}, {"Down", "Enter"}, "Beta", "menu 2"},
        {{"inputbox", "Input", "Type here", "10", "50", "abc"}, "Input", {"X"}, {"Y", "Enter"}, {"Z", "Enter"},
         "Xabc", "inputbox 0 5 XZabc"},
        {{"textbox", "Text", f.path, "20", "70"}, "Text", {"Down", "Down", "Down"}, {"Down", "Enter"},
         {"Down", "Enter"}, "line 0003 of the sample text", "textbox 0"},
        {{"msgbox", "Message", "Hello there", "8", "40"}, "Message", {}, {}, {"Enter"}, "Hello there", "msgbox 0",
         "<  OK  >"},
        {{"yesno", "Question", "Really?", "8", "40"}, "Question", {"Tab"}, {}, {"Enter"}, "Really?", "yesno 1",
         "< Yes >"},
        {{"gauge", "Gauge", "Copying files", "10", "50", "40"}, "Gauge", {}, {}, {"x"}, " 40%", "gauge 120", " 40%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        auto t = start(c.args, 100, 30);
        ASSERT_TRUE(waitRows(*t, c.title)) << screen(*t);
        t->press(c.before);
        ASSERT_TRUE(waitRows(*t, c.shown)) << screen(*t);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const std::string title = std::string(" ") + c.title + " ";
        const std::pair<int, int> at = t->where(title);
        const std::pair<int, int> text_at = t->where(c.shown);
        ASSERT_GE(at.first, 0) << screen(*t);
        for (int rows : {7, 4}) {
            SCOPED_TRACE(std::to_string(rows) + " rows");
            t->resize(100, rows);
            ASSERT_TRUE(t->waitSettled()) << screen(*t);
            EXPECT_TRUE(waitRows(*t, rows == 4 && c.small_shown ? c.small_shown : title)) << screen(*t);
        }
        t->press(c.small);
        EXPECT_EQ(answers(500), "") << screen(*t);
        t->clearHistory();
        t->resize(100, 30);
        ASSERT_TRUE(t->waitAt(title, at)) << screen(*t);
        EXPECT_TRUE(t->waitAt(c.shown, text_at)) << screen(*t);
        if (c.args[0] == "inputbox") {
            // After the X typed at the start of the text.
            EXPECT_EQ(t->cursor(), std::make_pair(text_at.first, text_at.second + 1)) << screen(*t);
        }
        t->press(c.after);
        EXPECT_EQ(answers(), std::string(c.answer) + "\ndone\n") << screen(*t);
    }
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

namespace {

// The text between the frame's sides on each row from the one holding
// `first` to the frame's bottom, and whether every right side stands in the
// column of the top right corner.
struct Framed {
    std::string text;
    bool aligned = true;
};

Framed framed_text(const std::vector<std::string>& rows, const std::string& first)
{
    Framed out;
    int top = -1;
    for (size_t i = 0; i < rows.size() && top < 0; ++i)
        if (rows[i].find("\xe2\x94\x90") != std::string::npos)  // ┐
            top = int(i);
    if (top < 0)
        return {"", false};
    const int corner = dialogtest::columns(rows[size_t(top)], rows[size_t(top)].rfind("\xe2\x94\x90"));
    bool inside = false;
    for (size_t i = size_t(top) + 1; i < rows.size(); ++i) {
        const std::string& row = rows[i];
        if (row.find("\xe2\x94\x9c") != std::string::npos || row.find("\xe2\x94\x94") != std::string::npos)
            break;  // ├ or └: the text ends
        size_t left = row.find("\xe2\x94\x82"), right = row.rfind("\xe2\x94\x82");  // │
        if (left == std::string::npos || left == right) {
            out.aligned = false;
            continue;
        }
        std::string line = row.substr(left + 3, right - left - 3);
        inside = inside || line.find(first) != std::string::npos;
        if (!inside)
            continue;
        out.aligned = out.aligned && dialogtest::columns(row, right) == corner;
        size_t from = line.find_first_not_of(' '), to = line.find_last_not_of(' ');
        if (from != std::string::npos)
            out.text += (out.text.empty() ? "" : "\n") + line.substr(from, to - from + 1);
    }
    return out;
}

} // namespace

TEST_F(Boxes, TextInTheUsersLocaleShowsAsWrittenAndFitsItsBox)
{
    // Two-byte letters, a three-byte dash and two-column ideographs.
    const std::string words = "Gr\xc3\xbc\xc3\x9f" "e aus K\xc3\xb6ln \xe2\x80\x94 "
                              "\xe5\x90\x8d\xe5\x89\x8d\xe5\x90\x8d\xe5\x89\x8d und sehr viele "
                              "W\xc3\xb6rter mit \xc3\xa4\xc3\xb6\xc3\xbc und \xc3\x9f am Ende";
    tmp.write("utf8.txt", words + "\n" + words + " " + words + "\n");
    struct Case {
        const char* label;
        std::vector<std::string> args;
        std::string first;     // the first words shown
        std::string expected;  // the text, its line breaks as spaces
    } cases[] = {
        {"message box", {"msgbox", "Gr\xc3\xbc\xc3\x9f" "e", words, "10", "30"}, "Gr\xc3\xbc\xc3\x9f" "e aus", words},
        {"text box", {"--cr-wrap", "textbox", "Text", tmp.file("utf8.txt"), "12", "34"}, "Gr\xc3\xbc\xc3\x9f" "e aus",
         words + " " + words + " " + words},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto t = start(c.args, 80, 25, "C.UTF-8");
        ASSERT_TRUE(waitRows(*t, c.first)) << screen(*t);
        Framed shown = framed_text(t->rows(), c.first);
        EXPECT_TRUE(shown.aligned) << screen(*t);
        // Lines break between words in a message box, anywhere in the text
        // box; nothing is lost either way.
        std::string text = shown.text, expected = c.expected;
        for (std::string* s : {&text, &expected})
            s->erase(std::remove_if(s->begin(), s->end(), [](char ch) { return ch == ' ' || ch == '\n'; }), s->end());
        EXPECT_EQ(text, expected) << screen(*t);
        t->key("Enter");
        EXPECT_NE(answers(), "");
    }

    // Sideways by one column passes a whole two-byte letter.
    tmp.write("wide.txt", "\xc3\xa4\xc3\xa4" "bcdefghij\n");
    auto t = start({"textbox", "Wide", tmp.file("wide.txt"), "10", "40"}, 80, 25, "C.UTF-8");
    ASSERT_TRUE(waitRows(*t, " \xc3\xa4\xc3\xa4" "bcdefghij")) << screen(*t);
    t->type("l", false);
    ASSERT_TRUE(waitRows(*t, "\xe2\x94\x82 \xc3\xa4" "bcdefghij")) << screen(*t);
    t->key("Enter");
    EXPECT_EQ(answers(), "textbox 0\ndone\n");
}

TEST_F(Boxes, TextBoxBreaksLongLinesAtItsWidth)
{
    // With line breaking on, the first row of a line holds width - 5
    // characters and each row it continues on width - 4.
    struct Case {
        int width;
        std::vector<int> lines;  // lengths, each line of its own letter
        std::vector<int> rows;   // the lengths shown
    } cases[] = {
        {60, {130}, {55, 56, 19}},
        {60, {60, 56}, {55, 5, 55, 1}},
        {60, {55}, {55}},
        {40, {35, 36, 70}, {35, 35, 1, 35, 35}},
    };
    for (const Case& c : cases) {
        std::string text, label = std::to_string(c.width) + ":";
        std::vector<std::string> expected;
        for (size_t i = 0; i < c.lines.size(); ++i) {
            text += std::string(size_t(c.lines[i]), char('a' + i)) + "\n";
            label += " " + std::to_string(c.lines[i]);
        }
        SCOPED_TRACE(label);
        char letter = 'a';
        int left = c.lines[0];
        size_t line = 0;
        for (int n : c.rows) {
            expected.push_back(std::string(size_t(n), letter));
            if ((left -= n) == 0 && ++line < c.lines.size()) {
                letter = char('a' + line);
                left = c.lines[line];
            }
        }
        tmp.write("long.txt", text);
        auto t = start({"--cr-wrap", "textbox", "Text", tmp.file("long.txt"), "20", std::to_string(c.width)}, 80, 25,
                       "C.UTF-8");
        ASSERT_TRUE(waitRows(*t, expected[0].substr(0, 10))) << screen(*t);
        std::vector<std::string> shown;
        std::stringstream rows(framed_text(t->rows(), expected[0].substr(0, 10)).text);
        for (std::string row; std::getline(rows, row);)
            shown.push_back(row);
        EXPECT_EQ(shown, expected) << screen(*t);
        t->key("Enter");
        EXPECT_EQ(answers(), "textbox 0\ndone\n");
    }
}

TEST_F(Boxes, InputEditorMovesAndDeletesWholeCharacters)
{
    // "Grüße": five times Right reach its end, Backspace twice takes "e"
    // and "ß", Left passes "ü", Delete takes it, and "ö" (two bytes typed)
    // goes where it stood.
    auto t = start({"inputbox", "Input", "Type here", "0", "40", "Gr\xc3\xbc\xc3\x9f" "e"}, 80, 25, "C.UTF-8");
    ASSERT_TRUE(waitRows(*t, "Gr\xc3\xbc\xc3\x9f" "e")) << screen(*t);
    for (const char* key : {"Right", "Right", "Right", "Right", "Right", "BSpace", "BSpace", "Left", "DC"})
        t->key(key);
    t->type("\xc3\xb6", false);
    ASSERT_TRUE(waitRows(*t, "Gr\xc3\xb6 ")) << screen(*t);
    t->key("Enter");
    EXPECT_EQ(answers(), "inputbox 0 4 Gr\xc3\xb6\ndone\n");
}
