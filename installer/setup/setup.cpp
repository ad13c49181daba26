#include "setup.h"

#include "copy.h"
#include "detect.h"
#include "description.h"
#include "install.h"
#include "installrun.h"
#include "intl.h"
#include "log.h"
#include "options.h"
#include "plugins.h"
#include "runs.h"
#include "script.h"
#include "sysdetect.h"
#include "xmlnode.h"

#include <getopt.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

install_info* info = nullptr;
int force_console = 0;
int express_setup = 0;

namespace {

struct enabled_option {
    char* option;
    enabled_option* next;
};

enabled_option* enabled_options = nullptr;

// The install run is over and the installation complete: from here on a
// signal has nothing to take back.
bool installation_stands = false;

void record_signal(int sig) { caught_signal = sig; }

void install_signal_handlers()
{
    // No SA_RESTART: a pending read returns, so the abort path runs soon.
    // An output that went away (the reader of a pipe ended, as Ctrl-C ends
    // a "| tee") is a hang-up of its kind, never the end of the process.
    struct sigaction sa {};
    sa.sa_handler = record_signal;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGINT, SIGHUP, SIGTERM, SIGPIPE})
        sigaction(sig, &sa, nullptr);
}

void run_abort_path() { signal_abort(caught_signal ? int(caught_signal) : 1); }

void free_enabled_options()
{
    while (enabled_options) {
        enabled_option* next = enabled_options->next;
        std::free(enabled_options->option);
        std::free(enabled_options);
        enabled_options = next;
    }
}

void show(const char* text)
{
    if (UI.prompt)
        UI.prompt(text, RESPONSE_OK);
}

// Why the product or folder cannot be this run's: another run holds it.
std::string refusal_text(const std::string& what, pid_t holder)
{
    char buf[8192];
    if (holder > 0)
        std::snprintf(buf, sizeof buf,
                      _("Another run of setup or uninstall (process %ld) is working on %s: try again once it has ended.\n"),
                      long(holder), what.c_str());
    else
        std::snprintf(buf, sizeof buf, _("Another run of setup or uninstall is working on %s: try again once it has ended.\n"),
                      what.c_str());
    return buf;
}

// Earlier runs whose work was finished: each is said in one line, and
// whatever could not be put back is named.
void tell_finished(const std::vector<finished_run>& runs)
{
    for (const finished_run& run : runs) {
        if (run.save && !run.damaged) {
            // Only the copy of a stopped save went: nothing to tell.
        } else if (run.left)
            log_warning(_("Could not read the whole journal %s of an earlier run (process %ld), which does not tell whose it was: it stays as it is until a run of setup or uninstall that works on an install folder finishes it. Any copy it kept aside is named \".<name>.setup-kept.%ld.<number>\" beside the file it was."),
                        run.journal.c_str(), run.pid, run.pid);
        else if (run.damaged)
            log_warning(_("Could not read the whole journal %s of an earlier run (process %ld): the copies it kept aside that were found went back where their places were free, and what it made stays. Any other copy it kept is named \".<name>.setup-kept.%ld.<number>\" beside the file it was."),
                        run.journal.c_str(), run.pid, run.pid);
        else if (run.removal)
            log_warning(_("Finished the removal of %s by an earlier run of uninstall (process %ld), which stopped before it was done."),
                        run.product.c_str(), run.pid);
        else if (run.complete)
            log_warning(_("Finished the earlier run of setup for %s (process %ld), which stopped after its installation was complete."),
                        run.product.c_str(), run.pid);
        else
            log_warning(_("Finished the rollback of an earlier run of setup for %s (process %ld), which stopped before it was done."),
                        run.product.c_str(), run.pid);
        for (const std::string& record : run.unreadable)
            log_warning(_("Could not read this record of that journal: %s"), record.c_str());
        for (const finished_run::failure& f : run.failures) {
            if (f.kept_as.empty())
                log_warning(_("Unable to remove '%s'"), f.path.c_str());
            else
                log_warning(_("Unable to restore '%s': it is kept as '%s'"), f.path.c_str(), f.kept_as.c_str());
        }
    }
}

// The product is recorded nowhere (its description says nouninstall): it
// writes nothing into the home.
bool nothing_in_the_home = false;

// A claim that failed for want of room or rights for the runs' notes ends
// the run before it changes anything, as a journal that cannot be written
// does; only a home that does not exist leaves the run as it always was
// (the registration says why the product cannot be recorded there). A
// product that writes nothing into the home installs all the same, the
// user told once what that costs.
void refuse_without_notes(int error)
{
    struct stat st;
    if (stat(detect_home(), &st) != 0)
        return;
    if (!nothing_in_the_home)
        log_fatal(_("Could not write the journal of this run in %s: %s"), run_refused_folder().c_str(),
                  std::strerror(error));
    static bool told = false;
    if (!told)
        log_warning(_("Could not write the journal of this run in %s: %s. The installation goes on, but should this run be killed before it ends, what it did cannot be rolled back."),
                    run_refused_folder().c_str(), std::strerror(error));
    told = true;
}

// One run at a time for a product: a second one is refused before it
// writes anything. What an earlier run for it left unfinished is finished
// before its database is read.
void claim_product(const std::string& config)
{
    std::string name;
    if (xmlDocPtr doc = load_description(config.c_str())) {
        if (const char* product = xml_prop(xmlDocGetRootElement(doc), "product"))
            name = product;
        nothing_in_the_home = xml_prop(xmlDocGetRootElement(doc), "nouninstall") != nullptr;
        xmlFreeDoc(doc);
    }
    // A description without a usable name is refused as it is read.
    if (!quor_valid_productname(name.c_str()))
        return;
    pid_t holder = 0;
    if (!run_claim_product(name.c_str(), &holder)) {
        if (holder < 0)
            return refuse_without_notes(errno);
        std::fputs(refusal_text(name, holder).c_str(), stderr);
        exit_setup(1);
    }
    tell_finished(run_finish_unfinished());
}

// The install folder is this run's alone as well; an earlier run left
// unfinished there is finished, and this run's journal is begun before
// the first change. False when another run holds the folder.
bool begin_install_run(int* exit_status)
{
    if (run_journal_active())
        return true;
    pid_t holder = 0;
    if (!run_claim_folder(info->install_path, &holder)) {
        if (holder < 0) {
            refuse_without_notes(errno);
            return true;
        }
        show(refusal_text(info->install_path, holder).c_str());
        *exit_status = 1;
        return false;
    }
    tell_finished(run_finish_unfinished());
    if (!run_journal_begin(info->name, info->install_path))
        refuse_without_notes(errno);
    return true;
}

// The start checks of the first state. Returns the next state; a refusal
// ends with SETUP_EXIT and sets the exit status.
install_state start_checks(int argc, char** argv, int* exit_status)
{
    int ncdroms = GetProductCDROMDescriptions(info);
    if (GetProductCDROMRequired(info)) {
        const char* file = GetProductCDROMFile(info);
        if (!file)
            log_fatal("%s", _("The 'cdromfile' attribute is now mandatory when using the 'cdrom' attribute."));
        add_cdrom_entry(info, info->name, info->desc, file);
        ++ncdroms;
    }
    install_state state = UI.init(info, argc, argv, enabled_options != nullptr);
    if (state == SETUP_ABORT)
        *exit_status = 3;

    char cwd[1024];
    const char* refusal = nullptr;
    std::string message;
    if (!getcwd(cwd, sizeof cwd)) {
        refusal = _("Unable to determine the current directory.\nPlease check the permissions of the parent directories.\n");
    } else if (GetProductRequireRoot(info) && geteuid() != 0) {
        refusal = _("You need to run this installer as the super-user.\n");
    } else if (info->product && GetProductInstallOnce(info)) {
        refusal = _("\nThis product is already installed.\nUninstall it before running this program again.\n");
    } else if (const char* comp = GetProductComponent(info)) {
        char buf[4096];
        if (GetProductNumComponents(info) > 0) {
            refusal = _("\nIllegal installation: do not mix components with a component installation.\n");
        } else if (!info->product) {
            std::snprintf(buf, sizeof buf, _("\nYou must install %s before running this\ninstallation program.\n"),
                          info->desc);
            message = buf;
        } else if (!info->component) {
            std::snprintf(buf, sizeof buf, _("\nThe %s component is already installed.\nPlease uninstall it beforehand.\n"),
                          comp);
            message = buf;
        }
        if (!message.empty())
            refusal = message.c_str();
    }
    if (refusal) {
        show(refusal);
        // A refusal is not a success.
        if (*exit_status == 0)
            *exit_status = 1;
        return SETUP_EXIT;
    }
    if (ncdroms > 0) {
        detect_cdrom(info);
        if (GetProductCDROMRequired(info))
            get_cdrom(info, info->name);
    }
    if (!CheckRequirements(info))
        return SETUP_ABORT;
    if (enabled_options) {
        // No front end asks for the link path here: a "~" of the
        // description still means the home, as it does for a typed answer.
        set_symlinkspath(info, info->symlinks_path);
        for (enabled_option* opt = enabled_options; opt; opt = opt->next)
            if (!enable_option(info, opt->option))
                log_warning(_("Could not enable option: %s"), opt->option);
        state = SETUP_INSTALL;
    }
    return state;
}

} // namespace

void print_usage(const char* argv0)
{
    std::printf(_("Usage: %s [options]\n\n"
                  "Options can be one or more of the following:\n"
                  "   -b path  Set the binary path to <path>\n"
                  "   -h       Display this help message\n"
                  "   -i path  Set the install path to <path>\n"
                  "   -c cwd   Use an alternate current directory for the install\n"
                  "   -f file  Use an alternative XML file (default %s)\n"
                  "   -n       Force the text-only user interface\n"
                  "   -o opt   Enable the option named \"opt\" from the XML file. Also enables non\n"
                  "            interactive operation. Can be used multiple times.\n"
                  "   -p pref  Specify a path prefix in the installation media.\n"
                  "   -v n     Set verbosity level to n. Available values :\n"
                  "            0: Debug  1: Quiet  2: Normal 3: Warnings 4: Fatal\n"
                  "   -V       Print the version of the setup program and exit\n"),
                argv0, SETUP_DEFAULT_CONFIG);
}

void exit_setup(int ret)
{
    std::fflush(stdout);
    if (info) {
        if (info->config)
            xmlFreeDoc(info->config);
        delete_install(info);
        info = nullptr;
    }
    free_corrupt_files();
    // A journal still open belongs to a run that did not finish: it stays
    // for the next run.
    run_release_claims();
    FreePlugins();
    unmount_filesystems();
    log_exit();
    std::exit(ret);
}

void signal_abort(int sig)
{
    // A fatal error inside the rollback: what it left stays.
    if (abort_begun())
        std::exit(3);
    // At the last questions (or while the program started at the end
    // runs) the run ends as leaving them unanswered does, saying that the
    // installation is there.
    const bool stands = installation_stands && caught_signal;
    begin_abort();
    if (stands) {
        if (UI.exit)
            UI.exit(info);
        std::printf("%s", _("\nInterrupted: the installation is complete and stays as it is.\n"));
        std::fflush(stdout);
        exit_setup(0);
    }
    if (UI.abort)
        UI.abort(info);
    if (info && !info->install_complete)
        uninstall(info);
    // After a complete installation its journal only waited for the end of
    // the post-install script, whose file is gone.
    if (info && info->install_complete)
        run_journal_end();
    exit_setup(3);
}

int setup_main(int argc, char** argv)
{
    setup_argv0 = argv[0];
    umask(022);
    std::setlocale(LC_ALL, "");
    bindtextdomain("setup", "setup.data/locale");
    textdomain("setup");
    DetectLocale();

    std::string config = SETUP_DEFAULT_CONFIG;
    std::string install_path, binary_path;
    const char* prefix = nullptr;
    int verbosity = LOG_NORMAL;
    int c;
    while ((c = getopt(argc, argv, "hnc:f:v:Vi:b:o:p:")) != -1) {
        switch (c) {
        case 'b':
            binary_path = std::string(optarg).substr(0, 4095);
            disable_binary_path = 1;
            break;
        case 'c':
            if (chdir(optarg) < 0) {
                perror(optarg);
                return 3;
            }
            break;
        case 'f':
            config = optarg;
            break;
        case 'h':
            print_usage(argv[0]);
            return 0;
        case 'i':
            install_path = std::string(optarg).substr(0, 4095);
            disable_install_path = 1;
            break;
        case 'n':
            force_console = 1;
            break;
        case 'o': {
            auto* opt = static_cast<enabled_option*>(std::malloc(sizeof(enabled_option)));
            if (opt && (opt->option = strdup(optarg))) {
                opt->next = enabled_options;
                enabled_options = opt;
            } else {
                std::free(opt);
            }
            break;
        }
        case 'p':
            prefix = optarg;
            break;
        case 'v': {
            char* end = nullptr;
            long level = std::strtol(optarg, &end, 10);
            if (end == optarg || level < 0 || level > 4) {
                std::fprintf(stderr, "%s", _("Out of range value, setting verbosity level to normal.\n"));
                level = LOG_NORMAL;
            }
            verbosity = int(level);
            break;
        }
        case 'V':
            std::printf("%s", _("Quor Setup version 1.6.1, built on Jan 22 2003\n"));
            return 0;
        default:
            print_usage(argv[0]);
            // A usage error is not a success.
            return 1;
        }
    }

    InitPlugins();
    if (verbosity == LOG_DEBUG)
        DumpPlugins(stderr);
    log_init(verbosity);
    set_abort_handler(run_abort_path);

    // A signal while an earlier run is finished lets that end, then stops
    // this one.
    install_signal_handlers();
    claim_product(config);
    check_abort_signal();
    info = create_install(config.c_str(), install_path.c_str(), binary_path.c_str(), prefix);
    if (!info) {
        std::fprintf(stderr, _("Couldn't load '%s'\n"), config.c_str());
        exit_setup(3);
    }

    bool accepted = false;
    for (int i = 0; GUI_okay[i]; ++i) {
        if (GUI_okay[i](&UI, &argc, &argv)) {
            accepted = true;
            break;
        }
    }
    if (!accepted) {
        log_debug("No UI drivers available\n");
        exit_setup(2);
    }

    install_signal_handlers();
    int exit_status = 0;
    install_state state = SETUP_INIT;
    bool running = true;
    while (running) {
        check_abort_signal();
        switch (state) {
        case SETUP_INIT:
            state = start_checks(argc, argv, &exit_status);
            break;
        case SETUP_CLASS:
            state = UI.pick_class(info);
            break;
        case SETUP_LICENSE:
            state = UI.license(info);
            break;
        case SETUP_README:
            state = UI.readme(info);
            break;
        case SETUP_OPTIONS:
            state = UI.setup(info);
            break;
        case SETUP_INSTALL:
            if (!begin_install_run(&exit_status)) {
                state = SETUP_EXIT;
                break;
            }
            install_preinstall(info);
            state = install(info, UI.update);
            install_postinstall(info);
            // The journal told of the post-install script's file too.
            run_journal_end();
            // The product stands: another run may work on it while this
            // one shows its last screens or starts the program.
            run_release_claims();
            installation_stands = info->install_complete != 0;
            break;
        case SETUP_WEBSITE:
            state = UI.website(info);
            break;
        case SETUP_COMPLETE:
            state = UI.complete(info);
            break;
        case SETUP_PLAY:
            if (UI.shutdown)
                UI.shutdown(info);
            state = launch_game(info);
            break;
        case SETUP_EXIT:
            if (UI.exit)
                UI.exit(info);
            running = false;
            break;
        case SETUP_ABORT:
            abort_install();
        }
    }
    free_enabled_options();
    exit_setup(exit_status);
}
