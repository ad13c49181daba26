// The dialog boxes as a user meets them: lists, page keys, the line editor
// and the buttons, under tmux.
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

TEST_F(Boxes, EmptyListsAnswerWithoutAnItem)
{
    auto t = start({"checklist", "C", "Nothing to check", "7", "60", "0", "--", "menu", "M", "Nothing to pick", "6",
                    "60", "0"});
    ASSERT_TRUE(waitRows(*t, "Nothing to check")) << screen(*t);
    t->key("Enter");
    ASSERT_TRUE(waitRows(*t, "Nothing to pick")) << screen(*t);
    t->key("Enter");
    EXPECT_EQ(answers(), "checklist 0\nmenu -2\ndone\n");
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

} // namespace
