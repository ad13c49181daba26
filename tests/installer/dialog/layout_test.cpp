// The dialog library's rules that need no screen: button layout, key
// letters, the line editor and the normalising of piped texts.
#include "dialog.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ButtonLayout, SizesAndSteps)
{
    const char* ok_cancel[] = {"OK", "Cancel", nullptr};
    const char* yes_no[] = {"Yes", "No", nullptr};
    const char* exit_label[] = {"EXIT", nullptr};
    struct Case {
        const char** labels;
        int limit;
        int longest, length, gap, margin, step;
        bool fits;
    } cases[] = {
        {ok_cancel, 40, 6, 12, 4, 8, 12, true},
        {yes_no, 40, 5, 10, 5, 10, 12, true},
        {exit_label, 40, 6, 6, 8, 16, 16, true},
        // Too narrow: the gap falls back to one column and nothing fits.
        {ok_cancel, 10, 6, 12, 1, 1, 9, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.labels[0]) + " in " + std::to_string(c.limit));
        int longest = 0, length = 0, gap = 0, margin = 0, step = 0;
        dlg_button_sizes(c.labels, 0, &longest, &length);
        EXPECT_EQ(longest, c.longest);
        EXPECT_EQ(length, c.length);
        EXPECT_EQ(dlg_button_x_step(c.labels, c.limit, &gap, &margin, &step), c.fits);
        EXPECT_EQ(gap, c.gap);
        EXPECT_EQ(margin, c.margin);
        EXPECT_EQ(step, c.step);
    }
}

TEST(ButtonLayout, KeyLetters)
{
    const char* yes_no[] = {"Yes", "No", nullptr};
    const char* ok_cancel[] = {"OK", "Cancel", nullptr};
    const char* exit_label[] = {"EXIT", nullptr};
    struct Case {
        int ch;
        const char** labels;
        int button;
    } cases[] = {
        {'y', yes_no, 0}, {'Y', yes_no, 0}, {'n', yes_no, 1}, {'N', yes_no, 1}, {'o', ok_cancel, 0},
        {'c', ok_cancel, 1}, {'e', exit_label, 0}, {'x', yes_no, -1}, {0, yes_no, -1}, {256, yes_no, -1},
        {KEY_DOWN, yes_no, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dlg_char_to_button(c.ch, c.labels), c.button) << c.ch;
    EXPECT_EQ(dlg_char_to_button('y', nullptr), -1);
}

TEST(LineEditor, Keys)
{
    struct Case {
        const char* name;
        std::string text;
        int offset;
        int key;
        std::string after;
        int offset_after;
        bool taken;
    } cases[] = {
        {"insert at the cursor", "ac", 1, 'b', "abc", 2, true},
        {"left at the start stays", "ab", 0, KEY_LEFT, "ab", 0, true},
        {"right at the end stays", "ab", 2, KEY_RIGHT, "ab", 2, true},
        {"backspace removes the character before", "abc", 2, KEY_BACKSPACE, "ac", 1, true},
        {"backspace at the start does nothing", "abc", 0, 8, "abc", 0, true},
        {"delete at the cursor", "abc", 1, KEY_DC, "ac", 1, true},
        {"delete past the end removes the last", "abc", 3, 127, "ab", 2, true},
        {"delete on one character empties", "a", 0, KEY_DC, "", 0, true},
        {"delete on nothing", "", 0, KEY_DC, "", 0, true},
        {"control-U empties", "abc", 2, 21, "", 0, true},
        {"Enter is not the editor's", "abc", 1, '\n', "abc", 1, false},
        {"Tab is not the editor's", "abc", 1, '\t', "abc", 1, false},
        {"a full text takes no more", std::string(2048, 'x'), 5, 'y', std::string(2048, 'x'), 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char buf[2049];
        std::snprintf(buf, sizeof buf, "%s", c.text.c_str());
        int offset = c.offset;
        EXPECT_EQ(dlg_edit_string(buf, &offset, c.key, false), c.taken);
        EXPECT_EQ(std::string(buf), c.after);
        EXPECT_EQ(offset, c.offset_after);
    }
    char buf[8] = "ab";
    int offset = 0;
    EXPECT_TRUE(dlg_edit_string(buf, &offset, 0, true));
    EXPECT_FALSE(dlg_edit_string(buf, &offset, 0, false));
}

TEST(PipedText, Trimmed)
{
    struct Case {
        const char* in;
        bool cr_wrap;
        const char* out;
    } cases[] = {
        // Runs of blanks inside a line shrink to two; leading ones stay.
        {"one    two", false, "one  two"},
        {"  lead\n   next", false, "  lead\n   next"},
        {"tab\there", false, "tab here"},
        // With an escaped line end blanks stay and real line ends go.
        {"one    two\\nthree", false, "one    two\nthree"},
        {"a\nb\\nc", false, "a b\nc"},
        {"a\nb\\nc", true, "a\nb\nc"},
        {"end\\n   \nnext", false, "end\nnext"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        dialog_vars.cr_wrap = c.cr_wrap;
        char buf[64];
        std::snprintf(buf, sizeof buf, "%s", c.in);
        dlg_trim_string(buf);
        EXPECT_EQ(std::string(buf), c.out);
    }
    dialog_vars.cr_wrap = false;
}

TEST(Items, DefaultItem)
{
    char* items[] = {(char*)"one", (char*)"1", (char*)"h1", (char*)"two", (char*)"2", (char*)"h2", nullptr};
    struct Case {
        const char* item;
        int index;
    } cases[] = {{nullptr, 0}, {"two", 1}, {"one", 0}, {"three", 0}};
    for (const Case& c : cases) {
        dialog_vars.default_item = c.item;
        EXPECT_EQ(dlg_default_item(items, 3), c.index) << (c.item ? c.item : "none");
    }
    dialog_vars.default_item = nullptr;
}

} // namespace
