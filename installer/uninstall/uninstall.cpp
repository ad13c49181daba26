#include "uninstall.h"

#include "detect.h"
#include "linkchain.h"
#include "regvault.h"
#include "runs.h"

#include <fcntl.h>
#include <libintl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <utility>
#include <vector>

#define _(text) gettext(text)

namespace {

product_t* prod = nullptr;
volatile sig_atomic_t caught_signal = 0;
// An earlier run's removal of the product was finished before this one.
bool removal_finished = false;
std::string log_path = "/tmp/uninstall.log";

struct dir_entry {
    product_file_t* dir;
    int depth;
    dir_entry* next;
};

void init_locale()
{
    std::setlocale(LC_ALL, "");
    std::string dir = std::string(detect_home()) + "/.quor/installed/locale";
    bindtextdomain("quor-uninstall", dir.c_str());
    textdomain("quor-uninstall");
}

void print_usage(const char* argv0)
{
    std::printf(_("Usage: %s product to uninstall the product\n"
                  "       %s -l      to list all products\n"
                  "       %s product -l        to list all components\n"
                  "       %s product component to uninstall a single component\n"),
                argv0, argv0, argv0, argv0);
}

void log_file(const char* name, const char* reason)
{
    std::fprintf(stderr, "%s : %s\n", name, reason);
    // Appended without following a link planted at the log's place.
    int fd = open(log_path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    std::string line = std::string(name) + " : " + reason + "\n";
    ssize_t ignored = write(fd, line.data(), line.size());
    (void)ignored;
    close(fd);
}

int get_depth(const char* path)
{
    int depth = 1;
    for (const char* p = path; *p; ++p)
        if (*p == '/')
            ++depth;
    return depth;
}

dir_entry* add_directory_entry(product_file_t* dir, dir_entry* list)
{
    const char* path = quor_getpath_file(dir);
    auto* node = static_cast<dir_entry*>(std::malloc(sizeof(dir_entry)));
    if (!node) {
        log_file(path, "Warning: Out of memory!");
        return list;
    }
    node->dir = dir;
    node->depth = get_depth(path);
    node->next = nullptr;
    dir_entry** p = &list;
    while (*p && (*p)->depth >= node->depth)
        p = &(*p)->next;
    node->next = *p;
    *p = node;
    return list;
}

void emergency_exit(int sig) { caught_signal = sig; }

// Saves and frees the product; 0, or -1 when its record could not be saved.
// The copy the save makes beside the record is in a journal of its own
// while it lasts, so that a run stopped in the middle leaves none.
int save_product(product_t* product)
{
    const std::string name = product->info.name, root = product->info.root;
    const bool journaled = product->changed && run_save_begin(name.c_str(), root.c_str());
    const int result = quor_closeproduct(product);
    if (journaled)
        run_journal_end();
    return result;
}

// The folders of the product this run opened up to remove what they hold,
// with the modes they had.
std::vector<std::pair<std::string, mode_t>> opened;

// The folder whose entries the run removes, held open from the moment its
// way was judged: every link on the way to it the running user's (the
// user's own or the administrator's). Through a link another account made
// a removal or a change of mode would act wherever that account chose. An
// entry is removed by its name in the folder held, so that nothing coming
// to stand on the way meanwhile leads the run elsewhere, and the way is
// judged once for all the entries of a folder.
struct held_folder {
    std::string path;
    int fd = -1;
    int error = 0;  // why the folder could not be held
    std::string foreign;
} held;

void let_go_of_folder()
{
    if (held.fd >= 0)
        close(held.fd);
    held = held_folder();
}

// The folder of path, held, and path's name in it; -1 when the folder
// cannot be held or its way leads through another account's link, and
// then, when logged_as is given, the path left is named so with the reason.
int folder_of(const std::string& path, const char* logged_as, std::string* name)
{
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    *name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (held.path != folder || (held.fd < 0 && held.foreign.empty())) {
        let_go_of_folder();
        held.path = folder;
        held.fd = open_folder_without_links(folder);
        if (held.fd < 0) {
            const link_chain chain = judge_links(folder, true);
            if (!chain.users)
                held.foreign = chain.foreign;
            else if ((held.fd = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)) < 0)
                held.error = errno;
        }
    }
    if (held.fd >= 0)
        return held.fd;
    if (logged_as && !held.foreign.empty())
        log_file(logged_as, (_("not removed: the way to it leads through a link another account made: ") +
                             held.foreign).c_str());
    else if (logged_as)
        log_file(logged_as, std::strerror(held.error));
    return -1;
}

// A folder that was opened up and stays gets its mode back.
void give_modes_back()
{
    for (const auto& [path, mode] : opened) {
        struct stat st;
        std::string name;
        const int dir = folder_of(path, nullptr, &name);
        if (dir >= 0 && fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode))
            fchmodat(dir, name.c_str(), mode, 0);
    }
    opened.clear();
    let_go_of_folder();
}

// The signal's work, done in ordinary context: the document is saved so
// that it lists exactly what has not been removed yet.
void check_signal()
{
    if (!caught_signal)
        return;
    std::fprintf(stderr, _("Signal %d caught. Aborting.\n"), int(caught_signal));
    give_modes_back();
    if (prod) {
        std::string path = prod->info.registry_path;
        if (save_product(prod) < 0)
            std::fprintf(stderr, _("Could not save the product information: %s\n"), path.c_str());
        prod = nullptr;
    }
    run_release_claims();
    std::exit(1);
}

int check_permissions(product_info_t* info, int verbose)
{
    if (access(info->root, W_OK) != 0) {
        if (verbose)
            std::fprintf(stderr, "%s", _("No write access to the installation directory.\nAborting.\n"));
        return 0;
    }
    if (access(info->registry_path, W_OK) != 0) {
        if (verbose)
            std::fprintf(stderr, _("No write access to the registry file: %s.\nAborting.\n"),
                         info->registry_path);
        return 0;
    }
    return 1;
}

// Whether a directory is the root itself or one of the folders above it.
bool leads_to_root(const char* dir, const char* root)
{
    size_t len = std::strlen(dir);
    return std::strncmp(dir, root, len) == 0 &&
           (root[len] == '\0' || root[len] == '/' || (len > 0 && dir[len - 1] == '/'));
}

void uninstall_component(product_component_t* comp, product_info_t* info)
{
    if (chdir(info->root) < 0) {
        std::fprintf(stderr, _("Could not change to directory: %s\n"), info->root);
        return;
    }
    quor_runscripts(comp, QUOR_SCRIPT_PREUNINSTALL);
    check_signal();

    // A folder of the product may have a mode that keeps its owner out (an
    // archive's 0500 folder): it is opened up before what it holds goes, and
    // given its mode back should it stay.
    for (product_option_t* opt = quor_getfirst_option(comp); opt; opt = quor_getnext_option(opt))
        for (product_file_t* file = quor_getfirst_file(opt); file; file = quor_getnext_file(file)) {
            std::string path = quor_getpath_file(file), name;
            struct stat st;
            int dir = -1;
            if (quor_gettype_file(file) == QUOR_FILE_DIRECTORY && !leads_to_root(path.c_str(), info->root) &&
                (dir = folder_of(path, nullptr, &name)) >= 0 &&
                fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode) &&
                (st.st_mode & S_IRWXU) != S_IRWXU &&
                fchmodat(dir, name.c_str(), (st.st_mode & 07777) | S_IRWXU, 0) == 0)
                opened.emplace_back(path, st.st_mode & 07777);
        }
    let_go_of_folder();

    dir_entry* dirs = nullptr;
    for (product_option_t* opt = quor_getfirst_option(comp); opt; opt = quor_getnext_option(opt)) {
        product_file_t* file = quor_getfirst_file(opt);
        while (file) {
            product_file_t* next = quor_getnext_file(file);
            std::string path = quor_getpath_file(file);
            switch (quor_gettype_file(file)) {
            case QUOR_FILE_DIRECTORY:
                if (!leads_to_root(path.c_str(), info->root)) {
                    dirs = add_directory_entry(file, dirs);
                    file = next;
                    continue;
                }
                if (unlink(path.c_str()) < 0)
                    log_file(path.c_str(), std::strerror(errno));
                break;
            case QUOR_FILE_RPM:
                std::printf(_("Notice: the %s RPM was installed for this product.\n"), path.c_str());
                break;
            case QUOR_FILE_SCRIPT:
                // Kept until the post-uninstall scripts have run.
                file = next;
                continue;
            default: {
                // A link at the product's path goes itself, whoever made it.
                std::string name;
                const int dir = folder_of(path, path.c_str(), &name);
                if (dir >= 0 && unlinkat(dir, name.c_str(), 0) < 0)
                    log_file(path.c_str(), std::strerror(errno));
                break;
            }
            }
            quor_unregister_file(file);
            check_signal();
            file = next;
        }
    }

    while (dirs) {
        dir_entry* node = dirs;
        dirs = node->next;
        std::string path = quor_getpath_file(node->dir), name;
        struct stat st;
        const int dir = folder_of(path, path.c_str(), &name);
        if (dir >= 0 && unlinkat(dir, name.c_str(), AT_REMOVEDIR) < 0) {
            const int error = errno;
            // Another account's link where the product's folder was goes as
            // the product's path, never followed.
            if (error == ENOTDIR && fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISLNK(st.st_mode) && !link_is_users(st)) {
                if (unlinkat(dir, name.c_str(), 0) < 0)
                    log_file(path.c_str(), std::strerror(errno));
            } else {
                log_file(path.c_str(), std::strerror(error));
            }
        }
        quor_unregister_file(node->dir);
        std::free(node);
        if (caught_signal) {
            while (dirs) {
                dir_entry* rest = dirs;
                dirs = rest->next;
                std::free(rest);
            }
            check_signal();
        }
    }

    give_modes_back();
    quor_runscripts(comp, QUOR_SCRIPT_POSTUNINSTALL);
    if (!quor_isdefault_component(comp))
        std::printf(_("Component %s has been successfully uninstalled.\n"),
                    quor_getname_component(comp));
    quor_remove_component(comp);
    check_signal();
}

int perform_uninstall(product_t* product, product_info_t* info)
{
    product_component_t* comp = quor_getfirst_component(product);
    while (comp) {
        product_component_t* next = quor_getnext_component(comp);
        if (!quor_isdefault_component(comp))
            uninstall_component(comp, info);
        comp = next;
    }
    if (product_component_t* def = quor_getdefault_component(product))
        uninstall_component(def, info);
    std::string script = std::string(info->root) + "/uninstall", name;
    const int dir = folder_of(script, "uninstall", &name);
    if (dir >= 0 && unlinkat(dir, name.c_str(), 0) < 0)
        log_file("uninstall", std::strerror(errno));
    let_go_of_folder();
    // Nothing is left to save from here on.
    prod = nullptr;
    quor_removeproduct(product);
    return 1;
}

// The product and its folder are this run's alone while it removes them,
// and a run of setup left unfinished for either is finished first, each
// said in one line. False, with the reason on standard error, when another
// run holds them.
bool claim_product(const char* arg)
{
    std::string name = arg, root;
    if (product_t* peek = quor_openproduct(arg)) {
        name = peek->info.name;
        root = peek->info.root;
        quor_closeproduct(peek);
    } else if (!quor_findleftover_product(arg, &name, &root) && std::strchr(arg, '/') &&
               !quor_document_place(arg, &name, &root) && !quor_link_place(arg, &name)) {
        return true;
    }
    // A removal stopped on the way is finished whichever way the product is
    // named: once its document is gone, its link or the document's path
    // still tells its name and folder, and the place of its link its name.
    pid_t holder = 0;
    const bool product_held = !run_claim_product(name.c_str(), &holder);
    if (product_held || (!root.empty() && !run_claim_folder(root.c_str(), &holder))) {
        // A home that cannot hold the runs' notes leaves the removal as it
        // always was.
        if (holder < 0)
            return true;
        const std::string what = product_held ? name : root;
        if (holder > 0)
            std::fprintf(stderr, _("Another run of setup or uninstall (process %ld) is working on %s: try again once it has ended.\n"),
                         long(holder), what.c_str());
        else
            std::fprintf(stderr, _("Another run of setup or uninstall is working on %s: try again once it has ended.\n"),
                         what.c_str());
        return false;
    }
    for (const finished_run& run : run_finish_unfinished()) {
        if (run.save && !run.damaged) {
            // Only the copy of a stopped save went: nothing to tell.
        } else if (run.left) {
            std::printf(_("Could not read the whole journal %s of an earlier run (process %ld), which does not tell whose it was: it stays as it is until a run of setup or uninstall that works on an install folder finishes it. Any copy it kept aside is named \".<name>.setup-kept.%ld.<number>\" beside the file it was.\n"),
                        run.journal.c_str(), run.pid, run.pid);
        } else if (run.damaged) {
            std::printf(_("Could not read the whole journal %s of an earlier run (process %ld): the copies it kept aside that were found went back where their places were free, and what it made stays. Any other copy it kept is named \".<name>.setup-kept.%ld.<number>\" beside the file it was.\n"),
                        run.journal.c_str(), run.pid, run.pid);
        } else if (run.removal) {
            std::printf(_("Finished the removal of %s by an earlier run of uninstall (process %ld), which stopped before it was done.\n"),
                        run.product.c_str(), run.pid);
            removal_finished = removal_finished || strcasecmp(run.product.c_str(), name.c_str()) == 0;
        } else if (run.complete) {
            std::printf(_("Finished the earlier run of setup for %s (process %ld), which stopped after its installation was complete.\n"),
                        run.product.c_str(), run.pid);
        } else {
            std::printf(_("Finished the rollback of an earlier run of setup for %s (process %ld), which stopped before it was done.\n"),
                        run.product.c_str(), run.pid);
        }
        for (const std::string& record : run.unreadable)
            std::printf(_("Could not read this record of that journal: %s\n"), record.c_str());
        // The run's line comes before what it could not do.
        std::fflush(stdout);
        for (const finished_run::failure& f : run.failures)
            log_file(f.path.c_str(), f.kept_as.empty() ? _("could not be removed")
                                                       : (std::string(_("could not be put back from ")) + f.kept_as).c_str());
    }
    std::fflush(stdout);
    return true;
}

// Claims end with the program, whichever way it returns.
struct claims_released {
    ~claims_released() { run_release_claims(); }
};

int list_products()
{
    std::printf("%s", _("Installed products:\n"));
    std::string names;
    for (const char* name = quor_getfirstproduct(); name; name = quor_getnextproduct()) {
        std::string copy = name;
        prod = quor_openproduct(copy.c_str());
        std::printf("\t%s: ", copy.c_str());
        if (prod) {
            std::printf(_("installed in %s\n"), quor_getinfo_product(prod)->root);
            quor_closeproduct(prod);
            prod = nullptr;
        } else {
            std::printf("%s", _(" Error while accessing product info\n"));
        }
    }
    return 0;
}

} // namespace

void uninstall_set_log_path(const char* path) { log_path = path ? path : "/tmp/uninstall.log"; }

int uninstall_main(int argc, char** argv)
{
    init_locale();
    if (argc < 2) {
        print_usage(argv[0]);
        return 1;
    }
    struct sigaction sa {};
    sa.sa_handler = emergency_exit;
    sigemptyset(&sa.sa_mask);
    sigset_t caught;
    sigemptyset(&caught);
    for (int sig : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) {
        sigaction(sig, &sa, nullptr);
        sigaddset(&caught, sig);
    }
    // A starter that blocked them must not keep them from the handler.
    sigprocmask(SIG_UNBLOCK, &caught, nullptr);

    if (std::strcmp(argv[1], "-l") == 0) {
        list_products();
        std::fflush(stdout);
        check_signal();
        return 0;
    }
    if (std::strcmp(argv[1], "-v") == 0 || std::strcmp(argv[1], "--version") == 0) {
        std::printf("%d.%d.%d\n", UNINSTALL_VERSION_MAJOR, UNINSTALL_VERSION_MINOR,
                    UNINSTALL_VERSION_RELEASE);
        return 0;
    }

    claims_released release;
    const bool lists_components = argc == 3 && std::strcmp(argv[2], "-l") == 0;
    if (argc <= 3 && !lists_components && !claim_product(argv[1]))
        return 1;
    // A signal while an earlier run was finished stops this one now.
    check_signal();

    prod = quor_openproduct(argv[1]);
    if (!prod) {
        // Nothing is left of it, and the line above said why.
        if (removal_finished)
            return 0;
        // A removal that could keep no journal (the home full) and stopped
        // once the document had gone: its link still names the product.
        std::string name, root;
        const bool whole_product = argc == 2 || (argc == 3 && !argv[2][0]);
        if (whole_product && quor_findleftover_product(argv[1], &name, &root)) {
            quor_removeleftover_product(name, root);
            std::printf(_("Finished the removal of %s, which stopped before it was done: its product information was gone already.\n"),
                        name.c_str());
            return 0;
        }
        std::fprintf(stderr, _("Could not open product information for %s\n"), argv[1]);
        return 1;
    }
    product_info_t* info = quor_getinfo_product(prod);
    std::printf(_("Product: %s\nInstalled in %s\n"), info->description, info->root);
    std::string desc = info->description[0] ? info->description : info->name;

    if (argc == 3 && argv[2][0]) {
        if (std::strcmp(argv[2], "-l") == 0) {
            std::printf("%s", _("Components:\n"));
            for (product_component_t* c = quor_getfirst_component(prod); c;
                 c = quor_getnext_component(c))
                std::printf("\t%s\n", quor_getname_component(c));
            return 0;
        }
        product_component_t* comp = quor_find_component(prod, argv[2]);
        if (!comp) {
            std::fprintf(stderr, _("Unable to find component %s\n"), argv[2]);
            return 1;
        }
        const char* message = quor_getmessage_component(comp);
        std::string msg = message ? message : "";
        if (!check_permissions(info, 1))
            return 1;
        if (message)
            std::printf("%s\n", msg.c_str());
        std::fflush(stdout);
        uninstall_component(comp, info);
        std::string path = info->registry_path;
        product_t* done = prod;
        prod = nullptr;
        if (save_product(done) < 0) {
            std::fprintf(stderr, _("Could not save the product information: %s\n"), path.c_str());
            return 1;
        }
        return 0;
    }
    if (argc > 3) {
        std::fprintf(stderr, "%s", _("Too many arguments for the command\n"));
        return 1;
    }
    if (!check_permissions(info, 1))
        return 1;
    std::fflush(stdout);
    perform_uninstall(prod, info);
    std::printf(_("%s has been successfully uninstalled.\n"), desc.c_str());
    std::fflush(stdout);
    check_signal();
    return 0;
}
