// Shows the dialog boxes one after another as the command line asks, and
// writes each box's answer to a file, so that the boxes can be driven and
// read from outside (tests under tmux, trying a box by hand).
#include "dialog.h"

#include <poll.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Runs a series of dialog boxes from the command line and reports what each returned. main reads
// the options, splits the rest into one request per box at each "--", and checks them with valid
// before curses starts, so that errors print on a normal terminal. run_box then turns each request
// into a widget call and its result into a line of text. Lines go to the output file as each box
// ends, or to standard output once the screen is closed. Bad arguments, an output file that cannot
// be opened or a failed screen start end with status 2.
void usage(const char* argv0)
{
    std::fprintf(stderr,
                 "Usage: %s [--out FILE] [--backtitle TEXT] [--default TAG] [--nocancel] [--cr-wrap]\n"
                 "          [--tab-correct N] [--no-shadow] BOX [-- BOX ...]\n"
                 "BOX is one of:\n"
                 "  msgbox TITLE TEXT H W [PAUSE]\n"
                 "  yesno TITLE TEXT H W [DEFAULT_NO]\n"
                 "  inputbox TITLE TEXT H W [INIT [PASSWORD]]\n"
                 "  textbox TITLE FILE H W\n"
                 "  checklist|radiolist TITLE TEXT H W LIST_H {TAG ITEM STATUS HELP}...\n"
                 "  menu TITLE TEXT H W MENU_H {TAG ITEM HELP}...\n"
                 "  gauge TITLE TEXT H W PERCENT   (shown until a key is pressed)\n"
                 "  pipegauge TITLE TEXT H W PERCENT   (fed from standard input until its end)\n"
                 "H and W are numbers; the answers go to FILE, one line a box.\n",
                 argv0);
}

// Takes a whole decimal number from -100000 to 100000; "12x" and an empty text fail. On failure
// value keeps what it had, which lets callers set a default beforehand.
bool to_int(const std::string& text, int* value)
{
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end || v < -100000 || v > 100000)
        return false;
    *value = int(v);
    return true;
}

// The box's kind comes first, then its title, its text or file, the height and the width, and
// after them what that kind needs.
struct box_request {
    std::vector<std::string> args;
};

// Checks a box's arguments before the screen starts, so that a bad command
// line gets a plain message.
bool valid(const box_request& b)
{
    const auto& a = b.args;
    if (a.empty())
        return false;
    const std::string& kind = a[0];
    int n;
    // Checks the arguments from `from` up to but not including `to`; a missing one counts as a
    // failure.
    auto numbers = [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i)
            if (i >= a.size() || !to_int(a[i], &n))
                return false;
        return true;
    };
    if (kind == "msgbox" || kind == "yesno")
        return (a.size() == 5 || a.size() == 6) && numbers(3, a.size());
    // Argument 5, the starting text, may be anything, so the numbers are tested around it: 3 and
    // 4, and 6 if given.
    if (kind == "inputbox")
        return a.size() >= 5 && a.size() <= 7 && numbers(3, 5) && (a.size() < 7 || numbers(6, 7));
    if (kind == "textbox")
        return a.size() == 5 && numbers(3, 5);
    // Six fixed arguments, then four per item: 14 arguments make two items, and a list without
    // items passes too.
    if (kind == "checklist" || kind == "radiolist")
        return a.size() >= 6 && numbers(3, 6) && (a.size() - 6) % 4 == 0;
    if (kind == "menu")
        return a.size() >= 6 && numbers(3, 6) && (a.size() - 6) % 3 == 0;
    if (kind == "gauge" || kind == "pipegauge")
        return a.size() == 6 && numbers(3, 6);
    return false;
}

// Expects a request that valid has accepted: it indexes the arguments directly and ignores what
// to_int returns. The pointers handed to the widgets point into the request's own strings.
std::string run_box(const box_request& b)
{
    const auto& a = b.args;
    const std::string& kind = a[0];
    const char* title = a[1].c_str();
    const char* text = a[2].c_str();
    int h = 0, w = 0;
    to_int(a[3], &h);
    to_int(a[4], &w);
    if (kind == "msgbox") {
        int pause = 1;
        if (a.size() > 5)
            to_int(a[5], &pause);
        return "msgbox " + std::to_string(dialog_msgbox(title, text, h, w, pause));
    }
    if (kind == "yesno") {
        int dft_no = 0;
        if (a.size() > 5)
            to_int(a[5], &dft_no);
        return "yesno " + std::to_string(dialog_yesno(title, text, h, w, dft_no));
    }
    if (kind == "inputbox") {
        int password = 0;
        if (a.size() > 6)
            to_int(a[6], &password);
        // Called before the answer is put together, because the answer reads input_result, which
        // this call fills.
        int r = dialog_inputbox(title, text, h, w, a.size() > 5 ? a[5].c_str() : nullptr, password);
        // The length in bytes comes before the text, so that trailing blanks can be noticed:
        // "inputbox 0 5 hello".
        return "inputbox " + std::to_string(r) + " " + std::to_string(std::strlen(dialog_vars.input_result)) + " " +
               dialog_vars.input_result;
    }
    if (kind == "textbox")
        return "textbox " + std::to_string(dialog_textbox(title, text, h, w));
    if (kind == "gauge") {
        int percent = 0;
        to_int(a[5], &percent);
        dialog_gauge_begin(h, w, 0);
        // As during an installation's copy: the gauge is drawn again every
        // so often while no key is read, until one is typed.
        int key = ERR;
        // A resize is no answer; it leads to another update, which draws the gauge for the new
        // size.
        while (key == ERR || key == KEY_RESIZE) {
            dialog_gauge_update(title, text, percent);
            pollfd p{fileno(stdin), POLLIN, 0};
            // Waits at most 100 ms, so the gauge is updated about ten times a second. A poll cut
            // short by a signal also just leads to the next update.
            if (poll(&p, 1, 100) > 0) {
                // Input may be waiting without making a key yet; not blocking here gives ERR and
                // the loop goes on.
                wtimeout(stdscr, 0);
                key = wgetch(stdscr);
            }
        }
        dialog_gauge_end();
        return "gauge " + std::to_string(key);
    }
    if (kind == "pipegauge") {
        int percent = 0;
        to_int(a[5], &percent);
        return "pipegauge " + std::to_string(dialog_gauge(title, text, h, w, percent));
    }
    int lh = 0;
    to_int(a[5], &lh);
    std::vector<char*> items;
    for (size_t i = 6; i < a.size(); ++i)
        items.push_back(const_cast<char*>(a[i].c_str()));
    if (kind == "menu") {
        // Counted before the closing null pointer is added, which is no item.
        int count = int(items.size() / 3);
        items.push_back(nullptr);
        return "menu " + std::to_string(dialog_menu(title, text, h, w, lh, count, items.data()));
    }
    int count = int(items.size() / 4);
    // Starts at -1, so an entry the widget leaves alone shows as -1 in the answer.
    std::vector<int> results(size_t(count), -1);
    int r = dialog_checklist(title, text, h, w, lh, count, items.data(), kind == "checklist" ? 1 : 0,
                             results.data());
    std::string out = kind + " " + std::to_string(r);
    for (int v : results)
        out += " " + std::to_string(v);
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    // Texts are shown in the user's locale, as setup shows them.
    std::setlocale(LC_ALL, "");
    std::string out_path;
    // Starts with one empty request for the first box. If no box is named it stays empty, fails
    // valid and brings up the usage text.
    std::vector<box_request> boxes(1);
    int i = 1;
    // Needs a character after the two dashes, so a bare "--" ends the options. An option that
    // lacks its value matches no branch and ends in the usage text.
    for (; i < argc && argv[i][0] == '-' && argv[i][1] == '-' && argv[i][2]; ++i) {
        std::string opt = argv[i];
        bool has_value = i + 1 < argc;
        if (opt == "--out" && has_value)
            out_path = argv[++i];
        else if (opt == "--backtitle" && has_value)
            dialog_vars.backtitle = argv[++i];
        else if (opt == "--default" && has_value)
            dialog_vars.default_item = argv[++i];
        else if (opt == "--nocancel")
            dialog_vars.nocancel = true;
        else if (opt == "--cr-wrap")
            dialog_vars.cr_wrap = true;
        else if (opt == "--tab-correct" && has_value) {
            dialog_vars.tab_correct = true;
            if (!to_int(argv[++i], &dialog_vars.tab_len) || dialog_vars.tab_len <= 0) {
                usage(argv[0]);
                return 2;
            }
        } else if (opt == "--no-shadow")
            use_shadow = false;
        else {
            usage(argv[0]);
            return 2;
        }
    }
    for (; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0)
            boxes.emplace_back();
        else
            boxes.back().args.push_back(argv[i]);
    }
    for (const box_request& b : boxes) {
        if (!valid(b)) {
            usage(argv[0]);
            return 2;
        }
    }
    // Opened before the screen starts, so that the error message is not lost in it.
    FILE* out = out_path.empty() ? nullptr : std::fopen(out_path.c_str(), "w");
    if (!out_path.empty() && !out) {
        std::perror(out_path.c_str());
        return 2;
    }
    if (!init_dialog()) {
        std::fprintf(stderr, "%s: the terminal cannot show the boxes\n", argv[0]);
        return 2;
    }
    std::vector<std::string> answers;
    for (const box_request& b : boxes) {
        dialog_clear();
        put_backtitle();
        std::string answer = run_box(b);
        answers.push_back(answer);
        if (out) {
            std::fprintf(out, "%s\n", answer.c_str());
            // Flushed at once, so that a reader can follow the answers while the next box is still
            // open.
            std::fflush(out);
        }
    }
    // Must come before the answers are printed, as standard output would otherwise write into the
    // curses screen.
    end_dialog();
    if (out) {
        // Tells a reader that the run got through its last box.
        std::fprintf(out, "done\n");
        std::fclose(out);
    } else {
        for (const std::string& a : answers)
            std::printf("%s\n", a.c_str());
    }
    return 0;
}
