// The full-screen dialog front end: the installer's questions as dialog
// boxes, and a progress gauge during the copy.
#include "dialogfront.h"

#include "copy.h"
#include "description.h"
#include "detect.h"
#include "dialog.h"
#include "file.h"
#include "install.h"
#include "installrun.h"
#include "intl.h"
#include "log.h"
#include "network.h"
#include "options.h"
#include "regvault.h"
#include "setup.h"
#include "sysdetect.h"
#include "xmlnode.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Limits the option list and the product menu alike. parse_option also sizes its results array
// with it, so the list must never hold more entries than this.
constexpr int max_entries = 16;

// Lives at file level because dialog_vars.backtitle keeps a pointer into it, so it must not change
// without setting that pointer again.
std::string title;
// The latest warning, shown under the gauge's text.
std::string gauge_note;
std::string gauge_title = "Installing...";
std::string gauge_text;
int gauge_percent = 0;
// What the gauge shows now: a call that would draw the same picture again
// draws nothing, unless the terminal changed its size meanwhile.
std::string drawn_text;
int drawn_percent = -1;
// The error that ends the installation: the abort box says it again, since
// the box or gauge that showed it is gone by then.
std::string fatal_reason;

// Counts the rows a text needs before wrapping. An empty string gives 1, and a trailing newline
// counts as one more row: "a\nb\n" gives 3.
int count_lines(const char* str)
{
    int n = 1;
    for (const char* p = str; *p; ++p)
        if (*p == '\n')
            ++n;
    return n;
}

void clear_screen()
{
    dialog_clear();
    put_backtitle();
}

// Multiplies before dividing, since 9 / 10 alone is 0 in integers. A terminal of 80 columns gives
// 72 here and 64 for the gauge.
int list_width() { return COLS * 9 / 10; }
int gauge_width() { return COLS * 8 / 10; }

void open_gauge()
{
    dialog_gauge_begin(10, gauge_width(), 0);
    // No real percentage equals -1, so the next draw_gauge cannot take the fresh, empty gauge for
    // one already drawn.
    drawn_percent = -1;
}

void draw_gauge()
{
    // Title and text are joined in one string with a zero byte between them, so a single
    // comparison notices a change in either. The title "Installing..." has 13 characters, so the
    // zero byte is at index 13 and the text handed to the gauge starts at 14.
    std::string text = gauge_title + '\0' + gauge_text;
    if (!gauge_note.empty())
        text += "\n\n" + gauge_note;
    if (gauge_percent == drawn_percent && text == drawn_text && !dialog_gauge_resized())
        return;
    drawn_text = text;
    drawn_percent = gauge_percent;
    dialog_gauge_update(gauge_title.c_str(), text.c_str() + gauge_title.size() + 1, gauge_percent);
}

// Log lines meant for the terminal: under the full-screen boxes a warning
// is shown inside the dialog, never written over it.
void show_log_line(log_level level, const char* text)
{
    // Until curses owns the terminal, a line of whatever level goes straight to standard output
    // and is flushed at once.
    if (!screen_initialized) {
        std::fputs(text, stdout);
        std::fflush(stdout);
        return;
    }
    // Once the screen is up, lines below warning level are not shown here at all.
    if (level < LOG_WARNING)
        return;
    std::string line = text;
    // Trailing newlines would add empty rows to the box, as count_lines counts each of them.
    while (!line.empty() && line.back() == '\n')
        line.pop_back();
    // A fatal line is kept for dialog_front_abort and still shown below like a warning. A later
    // fatal line replaces it.
    if (level >= LOG_FATAL)
        fatal_reason = line;
    // A warning goes on with the run, as a log line does: it never waits
    // for a key (a run with -o has nobody to press one). Shown at once,
    // it stays in the gauge's text until the next one.
    gauge_note = line;
    // With a gauge open the note is drawn inside it. Otherwise a message box appears, and its last
    // argument of 0 means that it does not wait for a key.
    if (dialog_gauge_open())
        draw_gauge();
    else
        dialog_msgbox("Warning", line.c_str(), count_lines(line.c_str()) + 5, 50, 0);
}

// Tells whether an entry starts ticked. "required" is consulted only when "install" is absent:
// install="false" with required="true" starts unticked, though parse_option will still install it.
// Only the exact text "true" counts.
bool status_on(xmlNodePtr node)
{
    const char* value = xml_prop(node, "install");
    if (!value)
        value = xml_prop(node, "required");
    return value && std::strcmp(value, "true") == 0;
}

// Tells whether the option is on record for this product, so that parse_option can leave it out.
// With no earlier product, or when reinstalling is allowed, nothing counts as installed. A null
// component name stands for the default component.
bool already_installed(install_info* info, const char* component, const char* name)
{
    if (!info->product || GetProductReinstall(info))
        return false;
    product_component_t* comp =
        component ? quor_find_component(info->product, component) : quor_getdefault_component(info->product);
    return comp && quor_find_option(comp, name);
}

// One row of the checklist, with its own copies of the strings. The help text in particular comes
// from a buffer that the next look-up rewrites.
struct list_entry {
    xmlNodePtr node;
    std::string tag, text, help;
    bool on;
};

// Shows the children of parent as one list, marks the choices in the description tree and adds
// their sizes to install_size. Ticked groups and components are handled by calling itself on their
// node. Returns 0 when the list is cancelled and 1 once a pass ends with no licence problem.
int parse_option(install_info* info, const char* component, xmlNodePtr parent, int exclusive, const char* text)
{
    std::vector<list_entry> entries;
    // The limit counts the rows collected, not the children seen, so filtered options and text
    // nodes take up no place.
    for (xmlNodePtr child = parent->children; child && int(entries.size()) < max_entries; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        char name[8192];
        if (xml_is(child, "option")) {
            if (!element_matches_platform(info, child) || !get_option_displayed(info, child))
                continue;
            get_option_name(info, child, name, sizeof name);
            if (already_installed(info, component, name))
                continue;
            const char* help = get_option_help(info, child);
            entries.push_back({child, "", name, help ? help : "", status_on(child)});
        } else if (xml_is(child, "exclusive")) {
            get_option_name(info, child, name, sizeof name);
            const char* help = get_option_help(info, child);
            // A group of exclusive options starts ticked, so its own list is opened unless the
            // user unticks it.
            entries.push_back({child, "", name, help ? help : "", true});
        } else if (xml_is(child, "component")) {
            const char* cname = xml_prop(child, "name");
            const char* help = get_option_help(info, child);
            entries.push_back({child, "Component", cname ? cname : "", help ? help : "", status_on(child)});
        }
    }
    const int n = int(entries.size());
    // The ticks to show are kept apart from the entries' defaults, since a refused licence changes
    // the former and needs the latter again.
    std::vector<bool> shown_on(static_cast<size_t>(n), false);
    for (int k = 0; k < n; ++k)
        shown_on[size_t(k)] = entries[size_t(k)].on;
    // A nested list starts with what its parent has already counted. If the parent stands at 300
    // and a nested pass adds 50 before a refusal, the nested list goes back to 300, not to 0.
    const unsigned long long size_before = info->install_size;
    const std::string list_title = fill_template("Installation of %s", GetProductDesc(info));

    for (;;) {
        // A pass broken off by a licence problem leaves nothing counted.
        info->install_size = size_before;
        // The checklist takes four strings for each row (tag, text, status, help) and a null at
        // the end. The pointers stay good because the entries are not changed after they are
        // collected.
        std::vector<char*> items;
        for (int k = 0; k < n; ++k) {
            list_entry& e = entries[size_t(k)];
            items.push_back(const_cast<char*>(e.tag.c_str()));
            items.push_back(const_cast<char*>(e.text.c_str()));
            items.push_back(const_cast<char*>(shown_on[size_t(k)] ? "on" : "off"));
            items.push_back(const_cast<char*>(e.help.c_str()));
        }
        items.push_back(nullptr);
        int results[max_entries] = {0};
        clear_screen();
        // The flag before results is 0 for a list where one row is picked and 1 for one with
        // independent ticks. A nonzero return means the user left the list, and nothing of this
        // pass has been marked yet.
        if (dialog_checklist(list_title.c_str(), text, n + 7, list_width(), n, n, items.data(), exclusive ? 0 : 1,
                             results) != 0)
            return 0;

        // Index of the row whose licence stopped this pass, or -1. Setting it ends the loop over
        // the rows, so the rows after it are not handled until the next pass.
        int refused = -1;
        for (int k = 0; k < n && refused < 0; ++k) {
            xmlNodePtr node = entries[size_t(k)].node;
            const bool chosen = results[k] != 0;
            if (xml_is(node, "option")) {
                char name[8192];
                get_option_name(info, node, name, sizeof name);
                if (chosen) {
                    const char* warn = get_option_warn(info, node);
                    // Copied now but shown only after the licence has been accepted, so a refused
                    // option brings no warning.
                    std::string warning = warn ? warn : "";
                    for (xmlNodePtr child = node->children; child && refused < 0; child = child->next) {
                        if (!xml_is(child, "eula"))
                            continue;
                        const char* eula = GetProductEULANode(info, node);
                        if (!eula) {
                            std::string msg = fill_template("Option-specific EULA not found for '%s', can't toggle\n", name);
                            dialog_msgbox("Error", msg.c_str(), 6, int(msg.size()), 1);
                            // An option whose licence text cannot be found is treated like one
                            // whose licence was declined.
                            refused = k;
                        } else {
                            // The path is copied, so it does not depend on the look-up's storage
                            // while the box is open.
                            std::string file = eula;
                            dialog_textbox("License Agreement", file.c_str(), -1, -1);
                            clear_screen();
                            if (dialog_front_prompt("Do you agree with the license?", RESPONSE_YES) == RESPONSE_NO)
                                refused = k;
                        }
                    }
                    // Leaves before the option is marked or its size is counted.
                    if (refused >= 0)
                        break;
                    if (!warning.empty())
                        dialog_front_prompt((std::string(name) + ":\n" + warning).c_str(), RESPONSE_OK);
                    mark_option(info, node, "true", 0);
                    info->install_size += size_node(info, node);
                } else if (xml_prop(node, "required")) {
                    // Unticking a required option has no effect beyond this message: it is marked
                    // and counted just like a ticked one.
                    dialog_front_prompt(fill_template("Option '%s' is required.\n", name).c_str(), RESPONSE_OK);
                    mark_option(info, node, "true", 0);
                    info->install_size += size_node(info, node);
                } else {
                    // Marked explicitly, so that a "true" from the description or from a
                    // broken-off pass does not linger on an option the user left out.
                    mark_option(info, node, "false", 0);
                }
            } else if (chosen && xml_is(node, "exclusive")) {
                parse_option(info, component, node, 1, entries[size_t(k)].text.c_str());
            } else if (chosen && xml_is(node, "component")) {
                const std::string cname = entries[size_t(k)].text;
                parse_option(info, cname.c_str(), node, 1, cname.c_str());
            }
        }
        if (refused < 0)
            return 1;
        // The list comes back with the defaults from the description, not with the user's last
        // ticks. The refused row alone is forced off, so that confirming the list at once does not
        // ask for the same licence again.
        for (int k = 0; k < n; ++k)
            shown_on[size_t(k)] = entries[size_t(k)].on;
        shown_on[size_t(refused)] = false;
    }
}

// Lets the user pick one product from the root's options and marks that choice in the tree.
// Returns SETUP_ABORT when the menu is left without a valid choice.
install_state choose_product(install_info* info)
{
    xmlNodePtr root = xmlDocGetRootElement(info->config);
    std::vector<xmlNodePtr> options;
    std::vector<std::string> names;
    std::string preselected;
    // The menu offers the first 16 products of the description.
    for (xmlNodePtr child = root->children; child && int(options.size()) < max_entries; child = child->next) {
        if (!xml_is(child, "option"))
            continue;
        char name[8192];
        get_option_name(info, child, name, sizeof name);
        options.push_back(child);
        names.push_back(name);
        const char* install = xml_prop(child, "install");
        // If several products carry install="true", the last one in the menu is preselected.
        if (install && std::strcmp(install, "true") == 0)
            preselected = name;
    }
    // The help texts come from one buffer that every look-up rewrites.
    std::vector<std::string> helps;
    for (xmlNodePtr option : options) {
        const char* help = get_option_help(info, option);
        helps.push_back(help ? help : "");
    }
    // The menu takes three strings per product: name, an empty text and the help. names and helps
    // are complete by now, so the pointers into them stay valid.
    std::vector<char*> items;
    for (size_t i = 0; i < options.size(); ++i) {
        items.push_back(const_cast<char*>(names[i].c_str()));
        items.push_back(const_cast<char*>(""));
        items.push_back(const_cast<char*>(helps[i].c_str()));
    }
    items.push_back(nullptr);
    // Points into a local string, so it has to be set back to null after the menu, before that
    // string goes away.
    dialog_vars.default_item = preselected.empty() ? nullptr : preselected.c_str();
    const int n = int(options.size());
    int choice = dialog_menu("Choose the product", "Please pick a product to install", n + 6, gauge_width(), n, n,
                             items.data());
    dialog_vars.default_item = nullptr;
    // This also covers a description with no products: n is 0 then, so no index passes and options
    // is not accessed.
    if (choice < 0 || choice >= n)
        return SETUP_ABORT;
    // Goes through all root options, not just those in the menu. Exactly one ends up "true", and
    // products beyond the menu's limit are switched off too.
    for (xmlNodePtr child = root->children; child; child = child->next)
        if (xml_is(child, "option"))
            mark_option(info, child, child == options[size_t(choice)] ? "true" : "false", 0);
    return SETUP_INSTALL;
}

// Asks for the paths and the options; SETUP_INSTALL once they are chosen.
install_state ask_options(install_info* info)
{
    xmlNodePtr root = xmlDocGetRootElement(info->config);
    // Each continue below starts again from the installation path. The paths already set in info
    // are offered as the defaults, so the user corrects an answer rather than typing it anew.
    for (;;) {
        std::string answer;
        if (disable_install_path) {
            answer = info->install_path;
        } else {
            if (dialog_inputbox("Installation path", "Please enter the installation path", 10, 50,
                                info->install_path, 0) != 0)
                return SETUP_ABORT;
            answer = dialog_vars.input_result;
        }
        // Set before the check, because the folder tested next is derived from info->install_path
        // and not from the typed answer.
        set_installpath(info, answer.c_str());
        char path[SETUP_PATH_MAX];
        install_path_folder(path, info->install_path);
        if (!dir_is_accessible(path)) {
            std::string msg = fill_template("No write permission to %s\n", path);
            // When the path is fixed, asking again could not change it, so the run ends here
            // instead of looping.
            if (dialog_msgbox("Failed permissions", msg.c_str(), 10, int(msg.size()) + 6, 1) != 0 ||
                disable_install_path)
                return SETUP_ABORT;
            continue;
        }

        // Stays empty when the product has no binaries or the user wants no links.
        std::string links;
        if (disable_binary_path) {
            links = info->symlinks_path;
        } else {
            bool wanted = !GetProductHasNoBinaries(info);
            if (wanted && GetProductHasPromptBinaries(info))
                wanted = dialog_front_prompt("Do you want to install symbolic links to a directory in your path?",
                                             RESPONSE_YES) == RESPONSE_YES;
            if (wanted) {
                clear_screen();
                if (dialog_inputbox("Symlink path", "Please enter the path in which to create the symbolic links", 10,
                                    50, info->symlinks_path, 0) != 0)
                    return SETUP_ABORT;
                links = dialog_vars.input_result;
            }
        }
        set_symlinkspath(info, links.c_str());
        // The comparison comes after both setters, so it sees the two paths in the form in which
        // they are stored.
        if (std::strcmp(info->symlinks_path, info->install_path) == 0) {
            dialog_msgbox("Error",
                          "Binary path must be different than the install path.\nThe binary path must be an existing "
                          "directory.\n",
                          10, 40, 1);
            continue;
        }
        // An empty path means that no links are made, so there is no directory to test.
        if (info->symlinks_path[0] && access(info->symlinks_path, W_OK) != 0) {
            std::string msg = fill_template("No write permission to %s\n", info->symlinks_path);
            if (dialog_msgbox("Error", msg.c_str(), 10, 50, 1) != 0 || disable_binary_path)
                return SETUP_ABORT;
            continue;
        }

        // dialog_front_init put the size of the whole tree here. From now on the field holds the
        // sum of the chosen options only, which parse_option adds up from 0.
        info->install_size = 0;
        if (parse_option(info, nullptr, root, 0, "Please choose the options to install") == 0)
            return SETUP_ABORT;
        clear_screen();
        if (!GetProductHasNoBinaries(info) &&
            dialog_front_prompt("Do you want to install startup menu entries?", RESPONSE_YES) == RESPONSE_YES)
            info->options.install_menuitems = 1;
        return SETUP_INSTALL;
    }
}

} // namespace

// Asks or tells, depending on suggest. RESPONSE_OK shows a message that waits for a key; the other
// values ask yes or no, and RESPONSE_NO moves the default to "no". Any result of the box other
// than 0 counts as no, so leaving the question never passes for consent.
yesno_answer dialog_front_prompt(const char* txt, yesno_answer suggest)
{
    int rows = count_lines(txt) + 5;
    if (suggest == RESPONSE_OK) {
        dialog_msgbox("Message", txt, rows, 50, 1);
        return RESPONSE_OK;
    }
    return dialog_yesno("Request", txt, rows, 50, suggest == RESPONSE_NO) == 0 ? RESPONSE_YES : RESPONSE_NO;
}

// Sets the title and the global dialog settings, shows what was detected about the machine and
// picks the first step: the licence if the product has one, otherwise the readme.
install_state dialog_front_init(install_info* info, int argc, char** argv, int noninteractive)
{
    if (info->component)
        title = std::string(info->desc) + " / " + quor_getname_component(info->component) + " Installation";
    else
        title = std::string(info->desc) + " Installation";
    if (title.size() > 8191)
        title.resize(8191);
    dialog_vars.backtitle = title.c_str();
    dialog_vars.cr_wrap = true;
    dialog_vars.tab_correct = false;

    char text[1024];
    int d = int(info->distro);
    // The distribution number is used as an index only after a range check; outside the table the
    // name is left empty.
    const char* distro = d >= 0 && d < NUM_DISTRIBUTIONS ? distribution_name[d] : "";
    std::snprintf(text, sizeof text, "You are running a %s machine with %s\nOperating System: %s %d.%d", info->arch,
                  info->libc, distro, info->distro_maj, info->distro_min);
    clear_screen();
    // The box is 50 columns wide, or as wide as its longest line needs,
    // but no wider than the screen: there the lines wrap, and the box is as
    // high as they need.
    int longest = 0;
    for (const char* line = text; *line;) {
        size_t len = std::strcspn(line, "\n");
        longest = std::max(longest, dlg_columns_n(line, int(len)));
        // Steps over the newline but not over the terminating zero, so the loop stops after the
        // last line whether or not it ends in a newline.
        line += len + (line[len] ? 1 : 0);
    }
    // On 80 columns with shadows, a longest line of 60 gives a width of 66, one of 30 gives the
    // minimum of 50, and one of 100 is held to 78.
    int width = std::min(std::max(50, longest + 6), use_shadow ? COLS - 2 : COLS);
    dialog_msgbox(title.c_str(), text, dlg_prompt_lines(text, width) + 4, width, 1);
    // The size of everything on offer, which is what stands if no options step replaces it.
    info->install_size = size_tree(info, xmlDocGetRootElement(info->config)->children);
    return GetProductEULA(info) ? SETUP_LICENSE : SETUP_README;
}

install_state dialog_front_license(install_info* info)
{
    if (const char* eula = GetProductEULA(info)) {
        std::string file = eula;
        dialog_textbox("License Agreement", file.c_str(), -1, -1);
    }
    clear_screen();
    return dialog_front_prompt("Do you agree with the license?", RESPONSE_YES) == RESPONSE_YES ? SETUP_README
                                                                                                : SETUP_ABORT;
}

install_state dialog_front_readme(install_info* info)
{
    if (const char* readme = GetProductREADME(info)) {
        std::string file = readme;
        std::string shown = file;
        const std::string prefix = std::string(info->setup_path) + "/";
        // Only the question uses the short name. With a setup path of /media/cd, the file
        // /media/cd/README is asked about as "README" but still opened by its full path.
        if (shown.compare(0, prefix.size(), prefix) == 0)
            shown = shown.substr(prefix.size());
        clear_screen();
        if (dialog_front_prompt(fill_template("Would you like to read the %s file ?", shown).c_str(), RESPONSE_YES) ==
            RESPONSE_YES)
            dialog_textbox("README", file.c_str(), -1, -1);
    }
    return GetProductAllowsExpress(info) ? SETUP_CLASS : SETUP_OPTIONS;
}

// Offers express or expert setup. IsReadyToInstall gives the reason why the defaults would not do,
// or null. With a reason the list starts on "Expert", and picking "Recommended" anyway explains
// the problem and returns SETUP_CLASS to ask again.
install_state dialog_front_pick_class(install_info* info)
{
    const char* error = IsReadyToInstall(info);
    std::string why = error ? error : "";
    char* items[] = {const_cast<char*>("Recommended"),
                     const_cast<char*>(""),
                     const_cast<char*>(error ? "off" : "on"),
                     const_cast<char*>("Express installation using detected defaults"),
                     const_cast<char*>("Expert"),
                     const_cast<char*>(""),
                     const_cast<char*>(error ? "on" : "off"),
                     const_cast<char*>("Full control over the installation parameters"),
                     nullptr};
    int results[2] = {0, 0};
    clear_screen();
    std::string list_title = fill_template("Installation of %s", GetProductDesc(info));
    if (dialog_checklist(list_title.c_str(), "Please select the class of installation", 9, list_width(), 2, 2, items,
                         0, results) != 0)
        return SETUP_ABORT;
    // results[0] belongs to the "Recommended" row. dialog_front_setup reads this flag later to
    // decide whether to ask anything.
    express_setup = results[0];
    if (express_setup && error) {
        dialog_front_prompt(fill_template("Installation could not proceed due to the following error:\n%s\nTry to use "
                                    "'Expert' installation.",
                                    why)
                                .c_str(),
                            RESPONSE_OK);
        return SETUP_CLASS;
    }
    return SETUP_OPTIONS;
}

install_state dialog_front_setup(install_info* info)
{
    install_state state = SETUP_INSTALL;
    // Express setup asks nothing: paths and option marks stay as they are, and menu entries are
    // switched on if the product has binaries.
    if (express_setup) {
        if (!GetProductHasNoBinaries(info))
            info->options.install_menuitems = 1;
    } else {
        clear_screen();
        state = GetProductIsMeta(info) ? choose_product(info) : ask_options(info);
        if (state != SETUP_INSTALL)
            return state;
    }
    dialog_vars.default_item = nullptr;
    clear_screen();
    // Opened only after all questions are done, since dialog_front_update draws into this gauge
    // until dialog_front_complete closes it.
    open_gauge();
    return SETUP_INSTALL;
}

int dialog_front_update(install_info* info, const char* path, size_t progress, size_t size, const char* current)
{
    // Runs on every progress report, so an interrupt during the copy is noticed here, where no box
    // is waiting for a key.
    check_abort_signal();
    // With the options from the command line no options step opened the
    // gauge.
    if (!dialog_gauge_open())
        open_gauge();
    if (progress && size) {
        // Worked out in double, as integer division would give 0 until the end. 512 of 2048 bytes
        // gives 25.
        gauge_percent = int(double(progress) / double(size) * 100.0);
        gauge_title = "Installing...";
        char text[4200];
        // The precision caps the name at 4094 bytes. With the 15 characters around it and the
        // final zero that makes 4110, which fits the buffer.
        std::snprintf(text, sizeof text, "Installing %.4094s ...", current ? current : "");
        gauge_text = text;
    } else {
        // With progress or size at 0 there is no share to work out: the gauge shows 100 and the
        // plain path.
        gauge_percent = 100;
        gauge_title = "Installing...";
        gauge_text = path ? path : "";
    }
    draw_gauge();
    return 1;
}

void dialog_front_abort(install_info* info)
{
    clear_screen();
    // A library's message on standard error may have reached the terminal
    // past curses: the whole screen is painted again.
    clearok(curscr, TRUE);
    // With a fatal reason the box gets 0 for height and width, which leaves the size to the dialog
    // code because the length of the reason is not known here.
    if (fatal_reason.empty())
        dialog_msgbox("Aborting", "Install aborted - cleaning up files\n", 3, 45, 0);
    else
        dialog_msgbox("Aborting", (fatal_reason + "\n\nInstall aborted - cleaning up files\n").c_str(), 0, 0, 0);
    end_dialog();
}

install_state dialog_front_website(install_info* info)
{
    clear_screen();
    const char* autolaunch = GetAutoLaunchURL(info);
    // An autolaunch value of exactly "true" skips the question. Either way the next step is
    // SETUP_COMPLETE, whether or not a browser was started.
    if ((autolaunch && std::strcmp(autolaunch, "true") == 0) ||
        dialog_front_prompt("Would you like to launch a Web browser?", RESPONSE_YES) == RESPONSE_YES)
        launch_browser(info, quor_launchURL);
    return SETUP_COMPLETE;
}

install_state dialog_front_complete(install_info* info)
{
    // Closed first, so that a warning from here on gets its own box: show_log_line looks at
    // whether the gauge is open.
    dialog_gauge_end();
    gauge_note.clear();
    clear_screen();
    // Starting the program is offered only if its link was installed and a binary to run is named.
    if (info->installed_symlink && info->play_binary[0]) {
        if (dialog_front_prompt("Installation complete!\nWould you like to start now?", RESPONSE_YES) == RESPONSE_YES)
            return SETUP_PLAY;
        // The closing box stays in view: not over the question it answers.
        clear_screen();
    }
    dialog_msgbox("Finished", "Installation complete!", 3, 45, 0);
    return SETUP_EXIT;
}

void dialog_front_exit(install_info* info) { end_dialog(); }

void dialog_front_shutdown(install_info* info)
{
    clear_screen();
    // The program started next writes on the terminal: no box is left
    // under its output.
    end_dialog_cleared();
}

// Takes over the user interface if a dialog can run here and fills the table with this file's
// functions. Returns 0 when it cannot, with the table untouched. The log output and the wait hook
// are redirected only after init_dialog has succeeded, so until then messages keep their old
// route.
int dialog_okay(Install_UI* table, int* argc, char*** argv)
{
    // Descriptor 0 is standard input: without a terminal there, nobody could answer the boxes.
    if (std::getenv("SETUP_NO_DIALOG") || force_console || !isatty(0))
        return 0;
    if (!init_dialog()) {
        log_debug("init_dialog() failed!");
        return 0;
    }
    // Whatever way the program ends, the terminal is given back.
    std::atexit(end_dialog);
    // Lets an interrupt be noticed while a box waits for a key, as dialog_front_update does during
    // the copy.
    dlg_wait_hook = check_abort_signal;
    log_set_output(show_log_line);
    *table = Install_UI{};
    // The table has just been reset, so a callback not set here stays empty instead of keeping one
    // from another front end.
    table->init = dialog_front_init;
    table->pick_class = dialog_front_pick_class;
    table->license = dialog_front_license;
    table->readme = dialog_front_readme;
    table->setup = dialog_front_setup;
    table->update = dialog_front_update;
    table->abort = dialog_front_abort;
    table->prompt = dialog_front_prompt;
    table->website = dialog_front_website;
    table->complete = dialog_front_complete;
    table->exit = dialog_front_exit;
    table->shutdown = dialog_front_shutdown;
    table->is_gui = 0;
    return 1;
}
