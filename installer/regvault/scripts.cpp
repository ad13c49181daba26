// Script and RPM entries, and installing the shared uninstaller.
#include "internal.h"

#include "detect.h"
#include "runs.h"
#include "shellquote.h"
#include "spawn.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace regvault;

namespace {

bool read_whole(const char* path, std::string* out)
{
    FILE* f = std::fopen(path, "rb");
    if (!f)
        return false;
    char buf[65536];
    size_t n;
    out->clear();
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        out->append(buf, n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

// Gives path the bytes and mode through a new file beside it, renamed over
// what stands there only once it holds them all: a write that fails on
// the way (a full disk) leaves the old file as it was, never a cut one.
bool write_replacing(const std::string& path, const std::string& data, mode_t mode)
{
    std::string temp;
    int fd = run_create_unique(path.substr(0, path.rfind('/') + 1) + ".setup-copy.", 0600, &temp);
    if (fd < 0)
        return false;
    bool ok = write_all(fd, data.data(), data.size());
    ok = fchmod(fd, mode) == 0 && ok;
    ok = fsync(fd) == 0 && ok;
    ok = close(fd) == 0 && ok;
    // What stood there is kept first; where it cannot be, it stays.
    ok = ok && note_change(path) && rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        int err = errno;
        unlink(temp.c_str());
        errno = err;
    }
    return ok;
}

bool copy_file(const char* from, const char* to, mode_t mode)
{
    std::string data;
    return read_whole(from, &data) && write_replacing(to, data, mode);
}

// Writes the script file and adds its element; null when the file cannot be
// written (nothing is added then).
product_file_t* add_script(product_t* product, xmlNodePtr parent, script_type_t type,
                           const char* name, const char* script)
{
    if (!write_replacing(script_path(product, name), std::string("#! /bin/sh\n") + script, 0755))
        return nullptr;
    xmlNodePtr node = add_text_child(parent, "script", name);
    set_attr(node, "type", script_types[type]);
    mark_changed(product);
    auto* entry = new product_file_t;
    entry->node = node;
    entry->type = QUOR_FILE_SCRIPT;
    entry->path = name;
    entry->data.scr_type = type;
    return entry;
}

// Reads "%d.%d.%d" from what the program prints for --version: the number of
// values read, or -1 when no process could be made to ask it. It is asked
// as a shell asks it: a file the system cannot run as a program (a script
// without "#!", an empty or cut file) is read by the shell as its script,
// and one that cannot run at all (a FIFO in its place) prints nothing, so
// it reads no number.
int probe_version(const char* program, int v[3])
{
    // The output is gathered in a temporary file so that a chatty program
    // can never block on a full pipe while we wait for it.
    FILE* out = tmpfile();
    if (!out) {
        std::fprintf(stderr, "popen: %s\n", std::strerror(errno));
        return -1;
    }
    spawn_options opts;
    opts.stdout_fd = fileno(out);
    spawn_result r = spawn_and_wait({program, "--version"}, opts);
    if (r.forked && !r.started && r.exec_errno == ENOEXEC)
        r = spawn_and_wait({"/bin/sh", program, "--version"}, opts);
    if (!r.forked) {
        std::fprintf(stderr, "popen: %s\n", std::strerror(r.exec_errno ? r.exec_errno : errno));
        std::fclose(out);
        return -1;
    }
    if (!r.started) {
        std::fclose(out);
        return 0;
    }
    std::rewind(out);
    int count = std::fscanf(out, "%d.%d.%d", &v[0], &v[1], &v[2]);
    std::fclose(out);
    return count < 0 ? 0 : count;
}

} // namespace

std::string quor_script_file_name(const char* name)
{
    // A name never leads out of the scripts folder.
    std::string out = name;
    for (char& c : out)
        if (c == '/')
            c = '_';
    if (!out.empty() && out[0] == '.')
        out[0] = '_';
    return out;
}

int quor_registerscript_component(product_component_t* comp, script_type_t type,
                                  const char* name, const char* script)
{
    product_file_t* entry = add_script(comp->product, comp->node, type, name, script);
    if (!entry)
        return -1;
    entry->component = comp;
    entry->next = comp->scripts;
    comp->scripts = entry;
    return 0;
}

int quor_registerscript(product_option_t* opt, script_type_t type, const char* name,
                        const char* script)
{
    product_file_t* entry = add_script(opt->component->product, opt->node, type, name, script);
    if (!entry)
        return -1;
    entry->option = opt;
    prepend_option_entry(opt, entry);
    return 0;
}

int quor_registerscript_fromfile_component(product_component_t* comp, script_type_t type,
                                           const char* name, const char* path)
{
    std::string text;
    struct stat st;
    if (stat(path, &st) < 0 || !read_whole(path, &text))
        return -1;
    return quor_registerscript_component(comp, type, name, text.c_str());
}

int quor_registerscript_fromfile(product_option_t* opt, script_type_t type, const char* name,
                                 const char* path)
{
    std::string text;
    struct stat st;
    if (stat(path, &st) < 0 || !read_whole(path, &text))
        return -1;
    return quor_registerscript(opt, type, name, text.c_str());
}

int quor_unregister_script(product_component_t* comp, const char* name)
{
    product_t* product = comp->product;
    bool file_failed = false;
    std::string path = script_path(product, name);
    if (access(path.c_str(), W_OK) == 0 && unlink(path.c_str()) < 0) {
        std::fprintf(stderr, "unlink: %s\n", std::strerror(errno));
        file_failed = true;
    }
    product_file_t* found = nullptr;
    product_file_t** list = nullptr;
    for (product_file_t* s = comp->scripts; s && !found; s = s->next)
        if (s->path == name) {
            found = s;
            list = &comp->scripts;
        }
    for (product_option_t* opt = comp->options; opt && !found; opt = opt->next)
        for (product_file_t* f = opt->files; f && !found; f = f->next)
            if (f->type == QUOR_FILE_SCRIPT && f->path == name) {
                found = f;
                list = &opt->files;
            }
    if (found) {
        unregister_entry(list, found);
        mark_changed(product);
    }
    if (!file_failed && found)
        return 0;
    if (file_failed && !found)
        return 2;
    return 1;
}

int quor_runscripts(product_component_t* comp, script_type_t type)
{
    int count = 0;
    auto run = [&](product_file_t* entry) {
        if (entry->data.scr_type != type || entry->path.empty())
            return;
        std::string path = script_path(comp->product, entry->path.c_str());
        spawn_and_wait({"/bin/sh", path}, spawn_options());
        ++count;
    };
    for (product_file_t* s = comp->scripts; s; s = s->next)
        run(s);
    for (product_option_t* opt = comp->options; opt; opt = opt->next)
        for (product_file_t* f = opt->files; f; f = f->next)
            if (f->type == QUOR_FILE_SCRIPT)
                run(f);
    return count;
}

int quor_register_rpm(product_option_t* opt, const char* name, const char* version, int revision,
                      int autoremove)
{
    product_t* product = opt->component->product;
    xmlNodePtr node = add_text_child(opt->node, "rpm", name);
    set_attr(node, "version", version ? version : "");
    set_attr(node, "revision", std::to_string(revision));
    set_attr(node, "autoremove", autoremove ? "yes" : "no");
    auto* entry = new product_file_t;
    entry->node = node;
    entry->option = opt;
    entry->type = QUOR_FILE_RPM;
    entry->path = name;
    prepend_option_entry(opt, entry);
    mark_changed(product);
    return 0;
}

int quor_unregister_rpm(product_t* product, const char* name)
{
    mark_changed(product);
    return -1;
}

const char* copy_binary_to_tmp(const char* path)
{
    static std::string name;
    const char* tmpdir = std::getenv("TMPDIR");
    std::string temp;
    int fd = run_create_unique(std::string(tmpdir ? tmpdir : "/tmp") + "/regvault-bin.", 0600, &temp);
    if (fd < 0) {
        std::fprintf(stderr, "mkstemp: %s\n", std::strerror(errno));
        return nullptr;
    }
    std::string data;
    if (!read_whole(path, &data)) {
        std::fprintf(stderr, "open: %s\n", std::strerror(errno));
        close(fd);
        unlink(temp.c_str());
        return nullptr;
    }
    bool ok = write_all(fd, data.data(), data.size()) && fchmod(fd, 0755) == 0;
    ok = close(fd) == 0 && ok;
    if (!ok) {
        unlink(temp.c_str());
        return nullptr;
    }
    name = temp;
    return name.c_str();
}

namespace {
// The home the uninstall script looks in, when not the user's $HOME.
std::string script_home;
} // namespace

void quor_set_script_home(const char* home) { script_home = home ? home : ""; }

std::string quor_uninstall_script_text(const char* registry_path)
{
    // x86_64 maps to x86 like i?86: the installer puts the shared uninstaller
    // under the x86 folder unless SETUP_ARCH says otherwise.
    static const char format[] =
        "#! /bin/sh\n"
        "#### UNINSTALL SCRIPT - Generated by Regvault %d.%d #####\n"
        "DetectARCH()\n"
        "{\n"
        "        status=1\n"
        "        case `uname -m` in\n"
        "           i?86|x86_64)  echo \"x86\"\n"
        "                  status=0;;\n"
        "           90*/*)\n"
        "\t\t   echo \"hppa\"\n"
        "\t\t   status=0;;\n"
        "\t    *)\n"
        "\t\tcase `uname -s` in\n"
        "\t\t    IRIX*)\n"
        "\t\t\techo \"mips\"\n"
        "\t\t\tstatus=0;;\n"
        "\t\t    *)\n"
        "\t\t\tarch=`uname -p 2>/dev/null || uname -m`\n"
        "                       if test \"$arch\" = powerpc; then\n"
        "                          echo \"ppc\"\n"
        "                       else\n"
        "                          echo $arch\n"
        "                       fi\n"
        "\t\t\tstatus=0;;\n"
        "\t\tesac\n"
        "        esac\n"
        "        return $status\n"
        "}\n"
        "\n"
        "DetectOS()\n"
        "{\n"
        "  os=`uname -s`\n"
        "  if test \"$os\" = OpenUNIX; then\n"
        "     echo SCO_SV\n"
        "  else\n"
        "     echo $os\n"
        "  fi\n"
        "  return 0\n"
        "}\n"
        "\n"
        "if which quor-uninstall 2> /dev/null > /dev/null || type -p quor-uninstall 2> /dev/null > "
        "/dev/null; then\n"
        "    UNINSTALL=quor-uninstall\n"
        "else\n"
        "    UNINSTALL=\"$HOME/.quor/installed/bin/`DetectOS`/`DetectARCH`/uninstall\"\n"
        "    if test ! -x \"$UNINSTALL\" ; then\n"
        "        echo Could not find a usable uninstall program. Aborting.\n"
        "        exit 1\n"
        "    fi\n"
        "fi\n"
        "\"$UNINSTALL\" \"%s\" \"$1\"";
    std::string path = shell_dq_escape(registry_path);
    int size = std::snprintf(nullptr, 0, format, QUOR_VERSION_MAJOR, QUOR_VERSION_MINOR, path.c_str());
    std::string out(size_t(size) + 1, '\0');
    std::snprintf(out.data(), out.size(), format, QUOR_VERSION_MAJOR, QUOR_VERSION_MINOR, path.c_str());
    out.resize(size_t(size));
    if (!script_home.empty()) {
        // The fixed text before the document path holds the one $HOME.
        const std::string from = "UNINSTALL=\"$HOME/";
        out.replace(out.find(from), from.size(), "UNINSTALL=\"" + shell_dq_escape(script_home.c_str()) + "/");
    }
    return out;
}

int quor_upgrade_uninstall(product_t* product, const char* src_bins, const char* locale_path)
{
    std::string home = detect_home();
    std::string installed = home + "/.quor/installed";
    std::string bindir = installed + "/bin/" + detect_os() + "/" + detect_arch();
    mkdir_quiet(installed + "/locale", 0755);
    mkdir_quiet(installed + "/bin", 0755);
    mkdir_quiet(installed + "/bin/" + detect_os(), 0755);
    mkdir_quiet(bindir, 0755);
    std::string binpath = bindir + "/uninstall";

    // Whether what this run writes leaves the product's uninstall script a
    // working uninstaller to run; why not, when it does not. A medium that
    // brings none counts on one found on the search path.
    bool whole = true;
    int why = 0;
    bool copy = false;
    // The copy in place answered with its version: it works, and stays
    // whatever happens to a newer one.
    bool working = false;
    if (access(binpath.c_str(), X_OK) != 0) {
        copy = true;
    } else {
        int old_v[3] = {0, 0, 0};
        int got = probe_version(binpath.c_str(), old_v);
        if (got >= 0) {
            if (got < 3) {
                copy = true;
            } else {
                working = true;
                const char* runnable = copy_binary_to_tmp(src_bins);
                std::string runnable_copy = runnable ? runnable : "";
                int new_v[3] = {0, 0, 0};
                int got_new = probe_version(runnable ? runnable_copy.c_str() : src_bins, new_v);
                if (got_new >= 3)
                    copy = old_v[0] < new_v[0] ||
                           (old_v[0] == new_v[0] &&
                            (old_v[1] < new_v[1] || (old_v[1] == new_v[1] && old_v[2] < new_v[2])));
                if (runnable)
                    unlink(runnable_copy.c_str());
            }
        }
    }

    if (copy) {
        std::string data;
        if (!read_whole(src_bins, &data)) {
            std::fprintf(stderr, "Couldn't open %s to be copied!\n", src_bins);
        } else if (!write_replacing(binpath, data, 0755)) {
            why = errno;
            whole = working;
            std::fprintf(stderr, "Couldn't write to %s!\n", binpath.c_str());
        }
        const char* lang = std::getenv("LANG");
        if (lang && locale_path && !std::strchr(lang, '/')) {
            std::string dir = installed + "/locale/" + lang;
            mkdir_quiet(dir, 0755);
            mkdir_quiet(dir + "/LC_MESSAGES", 0755);
            std::string source = std::string(locale_path) + "/" + lang + "/LC_MESSAGES/quor-uninstall.mo";
            if (access(source.c_str(), R_OK) != 0)
                source = std::string(locale_path) + "/" + std::string(lang).substr(0, 2) +
                         "/LC_MESSAGES/quor-uninstall.mo";
            if (access(source.c_str(), R_OK) == 0)
                copy_file(source.c_str(), (dir + "/LC_MESSAGES/quor-uninstall.mo").c_str(), 0644);
        }
    }

    std::string script = std::string(product->info.root) + "/uninstall";
    if (!write_replacing(script, quor_uninstall_script_text(product->info.registry_path), 0755)) {
        if (whole)
            why = errno;
        whole = false;
        std::fprintf(stderr, "Could not write uninstall script: %s\n", script.c_str());
    }
    if (whole)
        return 0;
    errno = why;
    return -1;
}
