// The console front end: a line-by-line dialogue on the terminal, with the
// licence and the read-me shown through a pager program.
#include "console.h"

#include "copy.h"
#include "dialogfront.h"
#include "description.h"
#include "file.h"
#include "install.h"
#include "installrun.h"
#include "intl.h"
#include "log.h"
#include "network.h"
#include "options.h"
#include "setup.h"
#include "spawn.h"
#include "sysdetect.h"
#include "xmlnode.h"

#include <poll.h>
#include <strings.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Set by console_okay and split at blanks by run_pager, so it may carry options, but quotes in it
// have no special meaning.
std::string pagercmd = "more";
// The name last announced by console_update, cut to 200 characters; a new name prints a new
// "Installing" line.
char previous[201] = "";
// Starts at a value no percentage has, so that even 0 is printed the first time.
int lastpercentage = -1;

// The answer letters are translated; only their first byte is compared with what the user types.
const char* yes_letter() { return _("Y"); }
const char* no_letter() { return _("N"); }

// Waits until standard input has a line (or its end) to read. A signal
// caught meanwhile, or just before, runs the abort path at once: the run
// never waits for an answer the user need not give.
void wait_for_input()
{
    for (;;) {
        check_abort_signal();
        pollfd p{};
        p.fd = 0;
        p.events = POLLIN;
        // The wait is limited to 100 ms because a signal that arrives between the check and poll
        // does not interrupt poll; the next round then finds it.
        int n = poll(&p, 1, 100);
        // An error other than an interruption also ends the wait, and the read that follows has to
        // deal with it.
        if (n > 0 || (n < 0 && errno != EINTR))
            return;
    }
}

// One line of standard input without its line end. The end of input at a
// question before the installation is complete ends it through the abort
// path: the dialogue cannot go on, and answering for the user would be a
// guess. Once the product is installed nothing is left to abort: the end
// of input then answers the question (false), and the caller takes "no".
bool read_line(size_t maxlen, std::string* line)
{
    // One byte more than maxlen for the terminating null. What a longer line holds beyond that
    // stays for the next read.
    std::vector<char> buf(maxlen + 1);
    for (;;) {
        wait_for_input();
        // Cleared so that an EINTR left by an earlier call is not taken for an interrupted read
        // below.
        errno = 0;
        if (std::fgets(buf.data(), int(buf.size()), stdin)) {
            *line = buf.data();
            if (!line->empty() && line->back() == '\n')
                line->pop_back();
            return true;
        }
        check_abort_signal();
        // An interruption without a caught signal is no end of input: the stream's error flag is
        // cleared and the line is read again.
        if (std::ferror(stdin) && errno == EINTR) {
            std::clearerr(stdin);
            continue;
        }
        std::printf("\n");
        if (::info && ::info->install_complete)
            return false;
        // Ends in exit, so the loop does not come round again from here.
        abort_install();
    }
}

// Returns the first character of the answer, or a null character when the line was empty and there
// is no default. An empty line takes the whole default text, so with "Y/n" the Enter key gives
// 'Y'. maxlen counts the terminating null: 4094 lets 4093 characters through.
char prompt_user(const char* prompt, const char* default_answer, std::string* answer, size_t maxlen)
{
    std::printf("%s", prompt);
    std::printf(" [%s] ", default_answer ? default_answer : "");
    std::fflush(stdout);
    // Reached only at the end of input after the installation is complete; each question then
    // counts as answered with the "no" letter.
    if (!read_line(maxlen > 0 ? maxlen - 1 : 0, answer)) {
        *answer = no_letter();
        return (*answer)[0];
    }
    if (answer->empty() && default_answer)
        *answer = default_answer;
    return answer->empty() ? '\0' : (*answer)[0];
}

bool begins_with_letter(char c, const char* letter)
{
    // toupper is undefined for negative values other than EOF, hence the casts. An empty
    // translation matches nothing.
    return letter[0] && std::toupper((unsigned char)c) == std::toupper((unsigned char)letter[0]);
}

yesno_answer judge(char first, bool with_help)
{
    // Without help on offer a "?" falls through to the letters and normally ends as an invalid
    // answer.
    if (with_help && first == '?')
        return RESPONSE_HELP;
    if (begins_with_letter(first, yes_letter()))
        return RESPONSE_YES;
    if (begins_with_letter(first, no_letter()))
        return RESPONSE_NO;
    return RESPONSE_INVALID;
}

// The suggestion works through the default text alone: Enter returns it and judge looks at its
// first character. Translations of these texts must therefore begin with the translated letter of
// the suggested answer.
yesno_answer prompt_yesnohelp(const char* prompt, yesno_answer suggest)
{
    const char* def;
    if (suggest == RESPONSE_YES)
        def = _("Y/n/?");
    else if (suggest == RESPONSE_NO)
        def = _("N/y/?");
    else {
        std::fprintf(stderr, _("Warning, invalid yesno prompt: %s\n"), prompt);
        return RESPONSE_INVALID;
    }
    std::string answer;
    return judge(prompt_user(prompt, def, &answer, 8192), true);
}

yesno_answer prompt_warning(const char* warning)
{
    std::printf("%s\n", warning);
    // "No" is suggested, so Enter alone declines.
    return console_prompt(_("Continue?"), RESPONSE_NO);
}

// Starts the pager on a file: the file is one argument, never shell text.
// A signal caught while it runs ends it and the run at once, and gives the
// terminal back the modes it had.
void run_pager(const char* file)
{
    check_abort_signal();
    std::vector<std::string> argv;
    size_t start = 0;
    // Splits at spaces and tabs; a run of them gives no empty argument, so "less  -R" becomes
    // "less" and "-R".
    while (start < pagercmd.size()) {
        size_t end = pagercmd.find_first_of(" \t", start);
        if (end == std::string::npos)
            end = pagercmd.size();
        if (end > start)
            argv.push_back(pagercmd.substr(start, end - start));
        start = end + 1;
    }
    // PAGER may have been set but empty, or hold blanks only.
    if (argv.empty())
        argv.push_back("more");
    argv.push_back(file);
    spawn_options opts;
    opts.search_path = true;
    // Returning false makes spawn_and_wait send SIGTERM to the pager and stop waiting for a key.
    opts.poll = [] { return !caught_signal; };
    termios modes{};
    // Fails when standard input is no terminal, and then there are no modes to put back.
    const bool saved = tcgetattr(0, &modes) == 0;
    spawn_and_wait(argv, opts);
    // A pager ended by the signal may not have restored the terminal itself. This must come before
    // the check below, which does not return when a signal was caught.
    if (caught_signal && saved)
        tcsetattr(0, TCSANOW, &modes);
    check_abort_signal();
}

// Declared ahead because parse_option and run_nested call each other, once for each level of
// nested options.
void run_nested(install_info* info, const char* component, xmlNodePtr node);

// Asks about one option and, when it is taken, about those nested in it. Returns 0 only when
// exclusive is set and the option is taken or already installed, which tells run_exclusive to
// stop. Nodes passed over, such as the text between elements, return 1 so that the caller goes on
// with the next one.
int parse_option(install_info* info, const char* component, xmlNodePtr node, int exclusive)
{
    if (node->type != XML_ELEMENT_NODE || !element_matches_platform(info, node) ||
        !get_option_displayed(info, node))
        return 1;
    char name[8192];
    get_option_name(info, node, name, sizeof name);

    // When adding to an installed product, an option it already has is not asked about again; only
    // its nested options are offered. In an exclusive group it still counts as the choice made.
    if (info->product && !GetProductReinstall(info)) {
        product_component_t* comp = component ? quor_find_component(info->product, component)
                                              : quor_getdefault_component(info->product);
        if (comp && quor_find_option(comp, name)) {
            run_nested(info, component, node);
            return exclusive ? 0 : 1;
        }
    }

    // Comes round again only when the option's licence is refused: the question is put anew, and a
    // required option shows its licence once more.
    for (;;) {
        yesno_answer answer;
        if (xml_prop(node, "required")) {
            std::printf(_("'%s' option will be installed.\n"), name);
            answer = RESPONSE_YES;
        } else {
            std::string question = fill_template(_("Install %s?"), name);
            if (question.size() > 8191)
                question.resize(8191);
            const char* install = xml_prop(node, "install");
            yesno_answer suggest = install && std::strcmp(install, "true") == 0 ? RESPONSE_YES : RESPONSE_NO;
            const char* help = get_option_help(info, node);
            // An answer that is neither yes, no nor a request for help repeats the question.
            do {
                answer = help ? prompt_yesnohelp(question.c_str(), suggest) : console_prompt(question.c_str(), suggest);
            } while (answer == RESPONSE_INVALID);
            if (answer == RESPONSE_HELP) {
                std::printf("%s\n", help);
                // Starts the same option over after its help text and hands the result up, so that
                // an exclusive group still learns of the choice.
                return parse_option(info, component, node, exclusive);
            }
        }
        if (answer == RESPONSE_YES) {
            if (const char* eula = GetProductEULANode(info, node)) {
                std::string file = eula;
                sleep(1);
                run_pager(file.c_str());
                if (console_prompt(_("Do you agree with the license?"), RESPONSE_YES) != RESPONSE_YES)
                    continue;
            }
            // With RESPONSE_OK this only waits for Enter; there is no answer to look at.
            if (const char* warn = get_option_warn(info, node))
                console_prompt(warn, RESPONSE_OK);
            mark_option(info, node, "true", 0);
            // Adds to the total that console_setup sets to zero before each pass over the options,
            // so asking everything again does not count an option twice.
            info->install_size += size_node(info, node);
            run_nested(info, component, node);
            return exclusive ? 0 : 1;
        }
        mark_option(info, node, "false", 1);
        return 1;
    }
}

// Offers the options of a group until one is taken. With three options and a "yes" to the second,
// the third is not asked about; refusing them all leaves the group without a choice.
void run_exclusive(install_info* info, const char* component, xmlNodePtr group)
{
    for (xmlNodePtr child = group->children; child; child = child->next)
        if (parse_option(info, component, child, 1) == 0)
            break;
}

// parse_option calls this only for an option that is taken or already installed, so the options
// below a refused one are never offered.
void run_nested(install_info* info, const char* component, xmlNodePtr node)
{
    for (xmlNodePtr child = node->children; child; child = child->next) {
        if (xml_is(child, "option"))
            parse_option(info, component, child, 0);
        else if (xml_is(child, "exclusive"))
            run_exclusive(info, component, child);
    }
}

// Lets the user pick one product by its number in the printed list. The choice is stored as option
// marks: exactly one of the listed options gets "true", the others "false".
install_state choose_meta_product(install_info* info)
{
    xmlNodePtr root = xmlDocGetRootElement(info->config);
    std::vector<xmlNodePtr> options;
    std::string def;
    for (xmlNodePtr child = root->children; child; child = child->next) {
        if (!xml_is(child, "option"))
            continue;
        options.push_back(child);
        const char* install = xml_prop(child, "install");
        // The list is numbered from 1, and the last option marked for installation wins: with the
        // second and fourth marked, the default is "4".
        if (install && std::strcmp(install, "true") == 0)
            def = std::to_string(options.size());
    }
    for (;;) {
        std::printf("%s", GetProductDesc(info));
        std::printf("\n");
        for (size_t i = 0; i < options.size(); ++i) {
            char name[8192];
            get_option_name(info, options[i], name, sizeof name);
            std::printf("%d) %s\n", int(i + 1), name);
        }
        std::string answer;
        char first = prompt_user(_("Please choose the product to install, or Q to quit. "),
                                 def.empty() ? nullptr : def.c_str(), &answer, 4094);
        // A null character means that Enter was pressed with no default to fall back on, which
        // counts as quitting.
        if (first == '\0' || first == 'q' || first == 'Q')
            return SETUP_ABORT;
        char* end = nullptr;
        long n = std::strtol(answer.c_str(), &end, 10);
        // end equals the start when the answer has no leading number. Text behind a number is
        // ignored, so "2 please" chooses 2.
        if (end != answer.c_str() && n >= 1 && n <= long(options.size())) {
            for (size_t i = 0; i < options.size(); ++i)
                mark_option(info, options[i], long(i + 1) == n ? "true" : "false", 0);
            return SETUP_INSTALL;
        }
        def = answer;
    }
}

// Adds one to the whole megabytes, so the result is never 0: 0 and 1048575 bytes both give 1, and
// 1048576 gives 2.
unsigned long long megabytes(unsigned long long bytes) { return bytes / 1048576ull + 1; }

} // namespace

// Asks one question, or only waits for Enter when suggest is RESPONSE_OK. An unrecognised answer
// comes back as RESPONSE_INVALID and is not asked again here, so a caller that compares with
// RESPONSE_YES treats it as a refusal.
yesno_answer console_prompt(const char* prompt, yesno_answer suggest)
{
    if (suggest == RESPONSE_OK) {
        std::printf(_("%s [Press Enter] "), prompt);
        std::fflush(stdout);
        wait_for_input();
        int c = std::getchar();
        // The rest of the line is part of the same key press.
        while (c != EOF && c != '\n')
            c = std::getchar();
        // The read may have ended because of a signal, which must then abort the run. A plain end
        // of input counts as Enter.
        if (c == EOF)
            check_abort_signal();
        return RESPONSE_OK;
    }
    const char* def;
    if (suggest == RESPONSE_YES)
        def = _("Y/n");
    else if (suggest == RESPONSE_NO)
        def = _("N/y");
    else {
        std::fprintf(stderr, _("Warning, invalid yesno prompt: %s\n"), prompt);
        return RESPONSE_INVALID;
    }
    std::string answer;
    return judge(prompt_user(prompt, def, &answer, 8192), false);
}

// Prints the greeting and works out the size before the first question. The state returned skips
// the licence stage when the product has no licence.
install_state console_init(install_info* info, int argc, char** argv, int noninteractive)
{
    if (info->component)
        std::printf(_("----====== %s / %s installation program ======----\n"), info->desc,
                    quor_getname_component(info->component));
    else
        std::printf(_("----====== %s installation program ======----\n"), info->desc);
    std::printf("\n");
    std::printf(_("You are running a %s machine with %s\n"), info->arch, info->libc);
    std::printf("%s", _("Hit Control-C anytime to cancel this installation program.\n"));
    std::printf("\n");
    std::fflush(stdout);
    info->install_size = size_tree(info, xmlDocGetRootElement(info->config)->children);
    return GetProductEULA(info) ? SETUP_LICENSE : SETUP_README;
}

install_state console_license(install_info* info)
{
    const char* eula = GetProductEULA(info);
    if (eula) {
        std::string file = eula;
        sleep(1);
        run_pager(file.c_str());
    }
    // Only a clear "yes" goes on; an unrecognised answer leaves setup just as "no" does.
    return console_prompt(_("Do you agree with the license?"), RESPONSE_YES) == RESPONSE_YES ? SETUP_README
                                                                                            : SETUP_EXIT;
}

install_state console_readme(install_info* info)
{
    if (const char* readme = GetProductREADME(info)) {
        std::string file = readme;
        char question[256];
        // A long name is cut to fit the question only; the pager still gets the whole name.
        std::snprintf(question, sizeof question, _("Would you like to read the %s file ?"), file.c_str());
        if (console_prompt(question, RESPONSE_YES) == RESPONSE_YES)
            run_pager(file.c_str());
    }
    // Without an express mode there is no class to choose, so the options come next.
    return GetProductAllowsExpress(info) ? SETUP_CLASS : SETUP_OPTIONS;
}

// Offers the express mode and suggests "no" when something stands in its way. Choosing it all the
// same shows the reason and returns SETUP_CLASS, so that this stage can run again and test the
// readiness afresh.
install_state console_pick_class(install_info* info)
{
    const char* error = IsReadyToInstall(info);
    std::string why = error ? error : "";
    yesno_answer answer =
        console_prompt(_("Do you want to proceed with Express installation?"), error ? RESPONSE_NO : RESPONSE_YES);
    // console_setup reads this flag to decide whether to ask anything.
    express_setup = answer == RESPONSE_YES;
    if (answer == RESPONSE_YES && error) {
        std::string text = fill_template(
            _("Installation could not proceed due to the following error:\n%s\nTry to use 'Expert' installation."), why);
        console_prompt(text.c_str(), RESPONSE_OK);
        return SETUP_CLASS;
    }
    return SETUP_OPTIONS;
}

// Asks for paths and options until the user confirms. Every continue goes back to the installation
// path, and so does any answer but "yes" to the last question. The paths are stored in info as
// they are entered, so the next round offers them as defaults.
install_state console_setup(install_info* info)
{
    // The express mode keeps the paths and option marks as they stand and asks no questions.
    if (express_setup) {
        if (!GetProductHasNoBinaries(info))
            info->options.install_menuitems = 1;
        return SETUP_INSTALL;
    }
    if (GetProductIsMeta(info))
        return choose_meta_product(info);

    xmlNodePtr root = xmlDocGetRootElement(info->config);
    for (;;) {
        // Installation path.
        std::string answer;
        if (disable_install_path) {
            std::printf(_("Install path set to: %s\n"), info->install_path);
            answer = info->install_path;
        } else {
            std::string def = info->install_path;
            prompt_user(_("Please enter the installation path"), def.c_str(), &answer, 4094);
            // Enter takes the default, so the answer is empty only when no path was stored either.
            if (answer.empty())
                return SETUP_ABORT;
        }
        set_installpath(info, answer.c_str());
        char path[SETUP_PATH_MAX];
        install_path_folder(path, info->install_path);
        if (!dir_is_accessible(path)) {
            std::printf(_("No write permission to %s\n"), path);
            // A fixed path would fail the same way in the next round, so the run ends here instead
            // of repeating.
            if (disable_install_path)
                return SETUP_ABORT;
            continue;
        }

        // Link path.
        std::string links;
        if (disable_binary_path) {
            std::printf(_("Binary path set to: %s\n"), info->symlinks_path);
            links = info->symlinks_path;
        } else {
            // A product with binaries gets a link path; only one that asks for the prompt lets the
            // user decline it. Declining leaves links empty, which stands for "no links" from here
            // on.
            bool wanted = !GetProductHasNoBinaries(info);
            if (wanted && GetProductHasPromptBinaries(info))
                wanted = console_prompt(_("Do you want to install symbolic links to a directory in your path?"),
                                        RESPONSE_YES) == RESPONSE_YES;
            if (wanted) {
                std::string def = info->symlinks_path;
                prompt_user(_("Please enter the path in which to create the symbolic links"), def.c_str(), &links,
                            4094);
                if (links.empty())
                    return SETUP_ABORT;
            }
        }
        set_symlinkspath(info, links.c_str());
        if (std::strcmp(info->symlinks_path, info->install_path) == 0) {
            std::printf("%s", _("Binary path must be different than the install path.\nThe binary path must be an "
                                "existing directory.\n"));
            continue;
        }
        // An empty path means that no links are wanted, so there is no directory to test.
        if (info->symlinks_path[0] && access(info->symlinks_path, W_OK) != 0) {
            std::printf(_("No write permission to %s\n"), info->symlinks_path);
            if (disable_binary_path)
                return SETUP_ABORT;
            continue;
        }

        // Options.
        info->install_size = 0;
        for (xmlNodePtr child = root->children; child; child = child->next) {
            if (xml_is(child, "option")) {
                // A null component makes parse_option look in the default component of an
                // installed product; options inside a component element are looked up under its
                // name.
                parse_option(info, nullptr, child, 0);
            } else if (xml_is(child, "exclusive")) {
                run_exclusive(info, nullptr, child);
            } else if (xml_is(child, "component") && element_matches_platform(info, child)) {
                const char* name = xml_prop(child, "name");
                if (xml_prop(child, "showname"))
                    std::printf(_("\n%s component\n\n"), name ? name : "");
                // The text between the options needs no test here, because parse_option passes
                // over nodes that are not elements.
                for (xmlNodePtr opt = child->children; opt; opt = opt->next)
                    parse_option(info, name, opt, 0);
            }
        }
        if (!GetProductHasNoBinaries(info) &&
            console_prompt(_("Do you want to install startup menu entries?"), RESPONSE_YES) == RESPONSE_YES)
            info->options.install_menuitems = 1;

        std::printf(_("Installing to %s\n"), info->install_path);
        std::printf(_("%d MB available, %d MB will be installed.\n"), detect_diskspace(info->install_path),
                    int(megabytes(info->install_size)));
        std::printf("\n");
        if (console_prompt(_("Continue install?"), RESPONSE_YES) == RESPONSE_YES)
            return SETUP_INSTALL;
    }
}

// Shows the progress of one file. Each call also looks for a caught signal, so an interruption
// during the copying takes effect at the next update.
int console_update(install_info* info, const char* path, size_t progress, size_t size, const char* current)
{
    check_abort_signal();
    if (current && std::strcmp(current, previous) != 0) {
        std::snprintf(previous, sizeof previous, "%.200s", current);
        std::printf(_("Installing %s ...\n"), printable(current).c_str());
    }
    if (progress && size) {
        // Computed in floating point, as an integer quotient would stay 0 until the end; the
        // fraction is dropped, so 2 of 3 gives 66.
        int percentage = int(double(progress) / double(size) * 100.0);
        // Many calls fall within the same percent; returning early saves writing the same line
        // again.
        if (percentage == lastpercentage)
            return 1;
        lastpercentage = percentage;
        std::printf(" %3d%% - %s\r", percentage, printable(path).c_str());
    } else {
        // The carriage return leaves the cursor on this line, so that the next update writes over
        // it.
        std::printf(" %s\r", printable(path).c_str());
    }
    // The file is done, so its line is kept. This holds for an empty file too, where both numbers
    // are 0.
    if (progress == size)
        std::printf("\n");
    std::fflush(stdout);
    return 1;
}

void console_abort(install_info* info)
{
    std::printf("\n");
    std::printf("%s", _("Install aborted - cleaning up files\n"));
    std::fflush(stdout);
}

install_state console_website(install_info* info)
{
    std::printf(_("Thank you for installing %s!\n"), GetProductDesc(info));
    if (const char* text = GetWebsiteText(info))
        std::printf("%s\n", text);
    else
        std::printf("%s", _("Please visit our website for updates and support.\n"));
    std::fflush(stdout);
    sleep(2);
    const char* autolaunch = GetAutoLaunchURL(info);
    // An autolaunch value of "true", in upper or lower case, opens the browser without asking,
    // since the question is then not evaluated.
    if ((autolaunch && strcasecmp(autolaunch, "true") == 0) ||
        console_prompt(_("Would you like to launch web browser?"), RESPONSE_YES) == RESPONSE_YES)
        launch_browser(info, quor_launchURL);
    return SETUP_COMPLETE;
}

// Offers to start the program only when a link was installed and both its directory and the
// program name are known. Root has to confirm a second time, with "no" suggested, and any refusal
// ends in SETUP_EXIT.
install_state console_complete(install_info* info)
{
    std::printf("\n");
    std::printf("%s", _("Installation complete.\n"));
    std::fflush(stdout);
    if (info->installed_symlink && info->symlinks_path[0] && info->play_binary[0] &&
        console_prompt(_("Would you like to start now?"), RESPONSE_YES) == RESPONSE_YES) {
        if (getuid() != 0)
            return SETUP_PLAY;
        if (prompt_warning(_("If you run the program as root, the preferences will be stored in\nroot's home "
                             "directory instead of your user account directory.")) == RESPONSE_YES)
            return SETUP_PLAY;
    }
    return SETUP_EXIT;
}

// Always answers 0, as console_okay does when it cannot be used, and leaves the table untouched.
int gtkui_okay(Install_UI* table, int* argc, char*** argv) { return 0; }

// Fills the table and returns 1 only when standard input is a terminal; otherwise it returns 0
// before changing anything.
int console_okay(Install_UI* table, int* argc, char*** argv)
{
    if (!isatty(0)) {
        std::fprintf(stderr, "%s", _("Standard input is not a terminal!\n"));
        return 0;
    }
    const char* pager = std::getenv("PAGER");
    // A PAGER of more than 4094 characters is ignored in favour of "more".
    pagercmd = pager && std::strlen(pager) <= 4094 ? pager : "more";
    // Every answer is read from the terminal itself, so that waiting for
    // it can look out for signals: nothing typed ahead waits in a buffer.
    std::setvbuf(stdin, nullptr, _IONBF, 0);
    *table = Install_UI{};
    // The table has just been reset, so an entry that is not set here keeps its null or zero
    // value.
    table->init = console_init;
    table->pick_class = console_pick_class;
    table->license = console_license;
    table->readme = console_readme;
    table->setup = console_setup;
    table->update = console_update;
    table->abort = console_abort;
    table->prompt = console_prompt;
    table->website = console_website;
    table->complete = console_complete;
    table->is_gui = 0;
    return 1;
}

// The pointer belongs to pagercmd and holds until console_okay assigns it again.
const char* console_pager() { return pagercmd.c_str(); }

// The null pointer marks the end of the list, so a further probe has to go before it.
ui_probe GUI_okay[] = {gtkui_okay, dialog_okay, console_okay, nullptr};
