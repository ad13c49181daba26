#include "copy.h"

#include "description.h"
#include "file.h"
#include "install.h"
#include "install_ui.h"
#include "intl.h"
#include "kept.h"
#include "log.h"
#include "options.h"
#include "plugins.h"
#include "runs.h"
#include "script.h"
#include "shellquote.h"
#include "spawn.h"
#include "sysdetect.h"
#include "xmlnode.h"

#include <fcntl.h>
#include <glob.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

component_elem* current_component = nullptr;
char current_option_txt[200];

namespace {

struct corrupt_list {
    char* path;
    char* option;
    corrupt_list* next;
};

corrupt_list* corrupts = nullptr;

std::string prop(xmlNodePtr node, const char* name, bool* has = nullptr)
{
    const char* value = xml_prop(node, name);
    if (has)
        *has = value != nullptr;
    return value ? value : "";
}

void set_option_txt(const std::string& text)
{
    std::snprintf(current_option_txt, sizeof current_option_txt, "%s", text.c_str());
}

std::string base_name(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string dir_name(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool lexists(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

bool readable(const std::string& path) { return access(path.c_str(), R_OK) == 0; }

// Runs "sh <script>" with its output thrown away; its exit status.
int run_quiet_sh(const std::string& script)
{
    spawn_options opts;
    opts.quiet = true;
    spawn_result r = spawn_and_wait({"/bin/sh", script}, opts);
    return r.started && !r.signaled ? r.status : -1;
}


bool md5_matches(const char* wanted, const unsigned char* digest)
{
    return strcasecmp(wanted, get_md5(digest)) == 0;
}

std::string cdrom_id_of(install_info* info, xmlNodePtr node)
{
    const char* id = xml_prop(node, "cdromid");
    if (id)
        return id;
    if (GetProductCDROMRequired(info))
        return info->name;
    return std::string();
}

unsigned long long parse_size(install_info* info, xmlNodePtr node, const char* text)
{
    char* end = nullptr;
    unsigned long long value = std::strtoull(text, &end, 10);
    switch (end && *end ? *end : '\0') {
    case 'B':
    case 'b':
        return value;
    case 'K':
    case 'k':
        return value << 10;
    case 'M':
    case 'm':
        return value << 20;
    case 'G':
    case 'g':
        return value << 30;
    default:
        if (value <= 1023)
            log_warning(_("Suspect size value for option %s\n"), reinterpret_cast<const char*>(node->name));
        return value;
    }
}

// The mount path of the disc that holds the id; false when it is not there.
bool cdrom_mount(install_info* info, const char* id, std::string* mount)
{
    const char* m = get_cdrom(info, id);
    if (!m)
        return false;
    *mount = m;
    return true;
}

unsigned long long size_of_match(install_info* info, const char* path)
{
    if (SetupPlugin* plugin = FindPluginForFile(path)) {
        long long size = plugin->Size(info, path);
        return size > 0 ? (unsigned long long)size : 0;
    }
    uint64_t size = file_size(info, path);
    return size == uint64_t(-1) ? 0 : size;
}

} // namespace

stream* open_member(install_info* info, const std::string& target, bool is_mutable, member_copy* result)
{
    *result = member_copy();
    stream* out = file_open(info, target.c_str(), is_mutable ? "wm" : "w");
    if (out)
        result->elem = out->elem;
    return out;
}

bool copy_into(install_info* info, stream* input, stream* out, unsigned long long count, unsigned long long size,
               const char* label, UIUpdate update, member_copy* result)
{
    // Large enough that each system call moves a useful amount, small
    // enough to stay in the cache between the write and the checksum.
    static std::vector<char> buf(128 * 1024);
    const std::string target = out->path ? out->path : "";
    unsigned long long done = 0;
    while (done < count) {
        check_abort_signal();
        unsigned long long left = count - done;
        int want = int(left < buf.size() ? left : buf.size());
        int got = file_read(info, buf.data(), want, input);
        if (got <= 0) {
            // A read cut short by a signal is the user's abort, not damage.
            check_abort_signal();
            break;
        }
        if (count != COPY_TO_END)
            for (int i = 0; i < got; ++i)
                result->byte_sum += (unsigned char)buf[size_t(i)];
        int written = file_write(info, buf.data(), got, out);
        if (written < got)
            log_fatal(_("Short write on %s"), target.c_str());
        info->installed_bytes += (unsigned long long)written;
        done += (unsigned long long)written;
        result->copied += (unsigned long long)written;
        result->position += (unsigned long long)written;
        if (update && !update(info, target.c_str(), size_t(result->position), size_t(size), label))
            return false;
    }
    if (file_read_error(input))
        log_fatal(_("Unable to read %s"), input->path ? input->path : "");
    if (count != COPY_TO_END && done < count)
        log_fatal(_("Unexpected end of archive %s"), input->path ? input->path : "");
    return true;
}

void finish_member(install_info* info, stream* out, const std::string& target, member_copy* result)
{
    MD5_CONTEXT digest = out->md5;
    md5_final(&digest);
    std::memcpy(result->md5, digest.buf, 16);
    if (file_close(info, out) < 0)
        log_fatal(_("Short write on %s"), target.c_str());
}

bool copy_member(install_info* info, stream* input, const std::string& target, bool is_mutable,
                 unsigned long long count, unsigned long long size, const char* label, UIUpdate update,
                 member_copy* result)
{
    stream* out = open_member(info, target, is_mutable, result);
    if (!out)
        return false;
    copy_into(info, input, out, count, size, label, update, result);
    finish_member(info, out, target, result);
    return true;
}

long long copy_tree(install_info* info, xmlNodePtr node, const char* dest, UIUpdate update)
{
    long long total = 0;
    for (; node; node = node->next) {
        if (xml_is(node, "option")) {
            const char* install = xml_prop(node, "install");
            if (!install || std::strcmp(install, "true") != 0)
                continue;
            if (const char* product = xml_prop(node, "product")) {
                if (!GetProductIsMeta(info))
                    log_fatal("'product' attributes can only be used in files with the 'meta' attribute.");
                std::fflush(stdout);
                // The run becomes the other product's: it takes its own
                // claims and keeps its own journal.
                run_journal_end();
                run_release_claims();
                execlp(setup_argv0, setup_argv0, "-f", product, (char*)nullptr);
                perror("execlp");
                continue;
            }
            std::string where = info->install_path;
            if (const char* path = xml_prop(node, "path"))
                where = first_line(path);
            long long n = copy_node(info, node, where.c_str(), update);
            if (n > 0)
                total += n;
            n = copy_tree(info, node->children, dest, update);
            if (n > 0)
                total += n;
        } else if (xml_is(node, "exclusive")) {
            long long n = copy_tree(info, node->children, dest, update);
            if (n > 0)
                total += n;
        } else if (xml_is(node, "component")) {
            const char* name = xml_prop(node, "name");
            const char* version = xml_prop(node, "version");
            if (!name)
                log_fatal("%s", _("Component element needs to have a name"));
            if (!version)
                log_fatal("%s", _("Component element needs to have a version"));
            if (!element_matches_platform(info, node))
                continue;
            current_component = add_component_entry(info, name, version, xml_prop(node, "default") != nullptr);
            if (!current_component)
                log_fatal("%s", _("Out of memory"));
            long long n = copy_tree(info, node->children, dest, update);
            if (n > 0)
                total += n;
        }
    }
    return total;
}

long long copy_node(install_info* info, xmlNodePtr node, const char* dest, UIUpdate update)
{
    long long total = 0;
    std::string option_name;
    if (xml_is(node, "option")) {
        option_name = first_line(xml_text(info->config, node).c_str(), 4096);
        current_option = add_option_entry(current_component, option_name.c_str(), xml_prop(node, "tag"));
    }
    for (xmlNodePtr child = node->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        std::string cdrom = cdrom_id_of(info, child);
        std::string where = dest;
        int strip = 0;
        if (const char* path = xml_prop(child, "path")) {
            std::string value = first_line(path, 4096);
            if (!value.empty() && value[0] == '/') {
                where = value;
            } else {
                // The product chooses where its files go, ".." included;
                // only archive members are kept inside their folder.
                where = std::string(info->install_path) + "/" + value;
                strip = 1;
            }
        }
        std::string srcpath = xml_prop(child, "srcpath") ? xml_prop(child, "srcpath") : ".";
        if (!element_matches(info, child))
            continue;
        const char* from_cdrom = cdrom.empty() ? nullptr : cdrom.c_str();
        std::string text = xml_text(info->config, child);
        long long n = 0;
        if (xml_is(child, "files")) {
            set_option_txt(first_line(xml_text(info->config, node).c_str(), 200));
            n = copy_list(info, text.c_str(), where.c_str(), from_cdrom, srcpath.c_str(), strip, child, update);
        } else if (xml_is(child, "binary")) {
            n = copy_binary(info, child, text.c_str(), where.c_str(), from_cdrom, update);
        } else if (xml_is(child, "script")) {
            copy_script(info, child, text.c_str(), where.c_str(), update);
        }
        if (n > 0)
            total += n;
    }
    return total;
}

long long copy_list(install_info* info, const char* filedesc, const char* dest, const char* from_cdrom,
                    const char* srcpath, int strip_dirs, xmlNodePtr node, UIUpdate update)
{
    std::string srcdir = srcpath;
    std::string prefix;
    if (from_cdrom) {
        if (!cdrom_mount(info, from_cdrom, &prefix))
            return 0;
        srcdir = prefix + "/" + srcpath;
        prefix = srcdir;
    }
    long long total = 0;
    push_curdir(srcdir.c_str());
    char line[8192];
    const char* cursor = filedesc;
    while (parse_line(&cursor, line, sizeof line) > 0) {
        glob_t g;
        int rc = glob(line, GLOB_ERR, nullptr, &g);
        if (rc != 0 || g.gl_pathc == 0) {
            if (from_cdrom)
                log_warning(_("Unable to find file '%s' on any of the CDROM drives"), line);
            else
                log_warning(_("Unable to find file '%s'"), line);
        } else {
            for (size_t i = 0; i < g.gl_pathc; ++i) {
                long long n = copy_path(info, g.gl_pathv[i], dest, from_cdrom ? prefix.c_str() : nullptr,
                                        strip_dirs, node, update);
                if (n > 0)
                    total += n;
            }
        }
        globfree(&g);
    }
    pop_curdir();
    return total;
}

long long copy_path(install_info* info, const char* path, const char* dest, const char* cdrom,
                    int strip_dirs, xmlNodePtr node, UIUpdate update)
{
    std::string full = cdrom ? std::string(cdrom) + "/" + path : std::string(path);
    struct stat st;
    if (lstat(full.c_str(), &st) < 0) {
        log_warning(_("Unable to find file '%s'"), path);
        return 0;
    }
    long long n;
    if (S_ISDIR(st.st_mode)) {
        n = copy_directory(info, path, dest, cdrom, node, update);
    } else if (SetupPlugin* plugin = FindPluginForFile(path)) {
        n = plugin->Copy(info, full.c_str(), dest, current_option_txt, node, update);
    } else {
        char final[4096];
        n = copy_file(info, cdrom, path, dest, final, 0, strip_dirs, node, update, nullptr);
        // A file left out is a failed installation, not a smaller one.
        if (n < 0)
            log_fatal(_("Unable to copy file '%s'"), path);
    }
    return n < 1 ? 0 : n;
}

long long copy_directory(install_info* info, const char* path, const char* dest, const char* cdrom,
                         xmlNodePtr node, UIUpdate update)
{
    std::string pattern = (cdrom ? std::string(cdrom) + "/" : std::string()) + path + "/*";
    glob_t g;
    if (glob(pattern.c_str(), GLOB_NOSORT | GLOB_NOCHECK, nullptr, &g) != 0) {
        log_warning(_("Unable to copy directory '%s'"), path);
        globfree(&g);
        return 0;
    }
    long long total = 0;
    if (g.gl_pathc == 1 && pattern == g.gl_pathv[0]) {
        if (dir_create_hierarchy(info, (std::string(dest) + "/" + path).c_str(), 0755) < 0)
            log_fatal(_("Unable to copy directory '%s'"), path);
    } else {
        size_t skip = cdrom ? std::strlen(cdrom) + 1 : 0;
        for (size_t i = 0; i < g.gl_pathc; ++i) {
            long long n = copy_path(info, g.gl_pathv[i] + skip, dest, cdrom, 0, node, update);
            if (n > 0)
                total += n;
        }
    }
    globfree(&g);
    return total;
}

long long copy_file(install_info* info, const char* cdrom, const char* path, const char* dest,
                    char* final, int binary, int strip_dirs, xmlNodePtr node, UIUpdate update,
                    file_elem** elem_out)
{
    std::string base = strip_dirs ? base_name(path) : std::string(path);
    std::string target = std::string(dest) + "/" + base;
    std::snprintf(final, 4096, "%s", target.c_str());
    if (elem_out)
        *elem_out = nullptr;
    if (restoring_corrupt() && !file_is_corrupt(info->product, target.c_str()))
        return 0;
    std::string full = cdrom ? std::string(cdrom) + "/" + path : std::string(path);
    if (full.size() > 4095)
        full.resize(4095);

    struct stat st;
    if (lstat(full.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char link[8192];
        ssize_t n = readlink(full.c_str(), link, sizeof link - 1);
        if (n < 0) {
            log_warning(_("Unable to create %s symlink pointing to %s"), target.c_str(), full.c_str());
            return -1;
        }
        link[n] = '\0';
        // As a file is written over an earlier one, a link takes its place.
        struct stat old;
        if (lstat(target.c_str(), &old) == 0 && !S_ISDIR(old.st_mode) && !S_ISLNK(old.st_mode))
            make_room(target.c_str());
        if (file_symlink(info, link, target.c_str()) < 0)
            return -1;
        if (update)
            update(info, target.c_str(), 100, 100, current_option_txt);
        return 0;
    }

    bool has_md5 = false, has_process = false, has_mode = false;
    std::string md5sum = prop(node, "md5sum", &has_md5);
    std::string mutable_attr = prop(node, "mutable");
    std::string process = prop(node, "process", &has_process);
    std::string mode_attr = prop(node, "mode", &has_mode);
    int perm = binary ? 0755 : 0644;
    if (has_mode)
        perm = int(std::strtol(mode_attr.c_str(), nullptr, 8));

    stream* in = file_open(info, full.c_str(), "r");
    if (!in)
        return -1;
    member_copy copied;
    bool made = copy_member(info, in, target, mutable_attr.starts_with("y"), COPY_TO_END, in->size,
                            current_option_txt, update, &copied);
    file_close(info, in);
    if (!made)
        return -1;
    file_elem* elem = copied.elem;
    if (elem_out)
        *elem_out = elem;
    const unsigned char* written_md5 = copied.md5;

    if (has_process) {
        push_curdir(dir_name(target).c_str());
        // The path stays one word wherever the template puts it.
        std::string command = shell_fill_format(process, 2, shell_sq_quote(target), shell_dq_escape(target),
                                                "'" + shell_sq_quote(target) + "'");
        if (command.size() > 8191)
            command.resize(8191);
        if (run_script(info, command.c_str(), 0) != 0)
            log_fatal(_("Error while running process command: %s"), command.c_str());
        if (const char* tmpl = xml_prop(node, "target")) {
            std::string produced = fill_format(tmpl, 1, target);
            if (produced.size() > 4095)
                produced.resize(4095);
            if (produced != target) {
                // Made by the product's command: noted as soon as it is known.
                run_note_made(produced);
                unlink(target.c_str());
                if (elem) {
                    std::free(elem->path);
                    elem->path = strdup(remove_root(info, produced.c_str()));
                }
                target = produced;
                std::snprintf(final, 4096, "%s", target.c_str());
            }
        }
        file_chmod(info, target.c_str(), perm);
        char sum[33];
        if (md5_compute(target.c_str(), sum, 0) < 0)
            log_fatal(_("Failed to update check sum for %s"), target.c_str());
        if (elem)
            std::memcpy(elem->md5sum, get_md5_bin(sum), 16);
        pop_curdir();
    } else {
        file_chmod(info, target.c_str(), perm);
    }
    if (has_md5 && !md5_matches(md5sum.c_str(), written_md5))
        log_fatal(_("File '%s' has an invalid checksum! Aborting."), base.c_str());
    return (long long)copied.copied;
}

long long copy_binary(install_info* info, xmlNodePtr node, const char* filedesc, const char* dest,
                      const char* from_cdrom, UIUpdate update)
{
    const char* inrpm_attr = xml_prop(node, "inrpm");
    bool inrpm = inrpm_attr && strcasecmp(inrpm_attr, "true") == 0;
    const char* arch = xml_prop(node, "arch");
    if (!arch || strcasecmp(arch, "any") == 0)
        arch = info->arch;
    const char* libc = xml_prop(node, "libc");
    if (!libc || strcasecmp(libc, "any") == 0)
        libc = info->libc;
    bool keepdirs = xml_prop(node, "keepdirs") != nullptr;
    const char* binpath = xml_prop(node, "binpath");
    std::string os = detect_os();
    const char* symlink = xml_prop(node, "symlink");

    long long total = 0;
    char line[4096];
    const char* cursor = filedesc;
    while (parse_line(&cursor, line, sizeof line) > 0) {
        std::string name = line;
        std::string final_path;
        file_elem* elem = nullptr;
        bool done = false;
        if (inrpm) {
            if (name.rfind("$INSTALLDIR", 0) == 0)
                name = std::string(info->install_path) + name.substr(11);
            final_path = name;
            done = true;
        } else {
            set_option_txt(name + " binary");
            std::string where = dest;
            if (keepdirs) {
                size_t slash = name.rfind('/');
                if (slash != std::string::npos) {
                    where += "/" + name.substr(0, slash);
                }
            }
            std::string mount;
            if (from_cdrom && !cdrom_mount(info, from_cdrom, &mount))
                return 0;
            auto located = [&](const std::string& rel) {
                return lexists(from_cdrom ? mount + "/" + rel : rel);
            };
            std::string first = binpath ? std::string(binpath) : "bin/" + os + "/" + arch + "/" + libc + "/" + name;
            std::string rel = first;
            std::string last_tried = first;
            if (!located(rel)) {
                rel.clear();
                if (!binpath) {
                    std::string second = "bin/" + os + "/" + arch + "/" + name;
                    last_tried = second;
                    if (located(second))
                        rel = second;
                }
            }
            if (rel.empty()) {
                const char* shown = from_cdrom ? first.c_str() : last_tried.c_str();
                log_warning(_("Unable to find file '%s'"), shown);
                ui_fatal_error(_("Unable to find file '%s'"), shown);
            }
            std::string found = rel;
            std::string prefix = from_cdrom ? mount + "/" : std::string();
            if (readable(prefix + rel + ".check-dynamic.sh") &&
                run_quiet_sh(prefix + rel + ".check-dynamic.sh") == 0 && readable(prefix + rel + ".dynamic"))
                rel += ".dynamic";
            char final[4096];
            long long n = copy_file(info, from_cdrom ? mount.c_str() : nullptr, rel.c_str(), where.c_str(), final,
                                    1, 1, node, update, &elem);
            if (n < 0) {
                const char* shown = from_cdrom ? first.c_str() : found.c_str();
                log_warning(_("Unable to copy file '%s'"), shown);
                ui_fatal_error(_("Unable to copy file '%s'"), shown);
            }
            total += n;
            final_path = final;
            done = true;
        }
        if (!done)
            continue;
        if (info->symlinks_path[0] && symlink)
            file_symlink(info, final_path.c_str(), (std::string(info->symlinks_path) + "/" + symlink).c_str());
        add_bin_entry(info, current_option, elem, symlink, xml_prop(node, "desc"), xml_prop(node, "menu"),
                      xml_prop(node, "name"), xml_prop(node, "icon"), xml_prop(node, "play"));
    }
    return total;
}

int copy_script(install_info* info, xmlNodePtr node, const char* script, const char* dest, UIUpdate update)
{
    if (restoring_corrupt())
        return 0;
    if (update && !update(info, "Running script", 0, 0, current_option_txt))
        return 0;
    return run_script(info, script, -1);
}

unsigned long long size_tree(install_info* info, xmlNodePtr node)
{
    unsigned long long total = 0;
    for (; node; node = node->next) {
        if (xml_is(node, "option")) {
            const char* install = xml_prop(node, "install");
            if (install && std::strcmp(install, "true") == 0)
                total += size_node(info, node) + size_tree(info, node->children);
        } else if (xml_is(node, "exclusive")) {
            total += size_tree(info, node->children);
        } else if (xml_is(node, "component")) {
            if (element_matches_platform(info, node))
                total += size_tree(info, node->children);
        } else if (xml_is(node, "readme") || xml_is(node, "eula")) {
            total += size_readme(info, node);
        }
    }
    return total;
}

unsigned long long size_node(install_info* info, xmlNodePtr node)
{
    if (const char* size = xml_prop(node, "size")) {
        unsigned long long value = parse_size(info, node, size);
        if (value)
            return value;
    }
    if (const char* lang = xml_prop(node, "lang"))
        if (!match_locale(lang))
            return 0;
    unsigned long long total = 0;
    for (xmlNodePtr child = node->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE || !element_matches_platform(info, child))
            continue;
        std::string cdrom = cdrom_id_of(info, child);
        const char* from_cdrom = cdrom.empty() ? nullptr : cdrom.c_str();
        std::string text = xml_text(info->config, child);
        if (xml_is(child, "files")) {
            const char* srcpath = xml_prop(child, "srcpath");
            total += size_list(info, from_cdrom, srcpath ? srcpath : ".", text.c_str());
        } else if (xml_is(child, "binary")) {
            total += size_binary(info, from_cdrom, text.c_str());
        }
    }
    return total;
}

unsigned long long size_list(install_info* info, const char* from_cdrom, const char* srcpath,
                             const char* filedesc)
{
    std::string mount;
    if (from_cdrom && !cdrom_mount(info, from_cdrom, &mount))
        return 0;
    unsigned long long total = 0;
    char line[4096];
    const char* cursor = filedesc;
    while (parse_line(&cursor, line, sizeof line) > 0) {
        std::string pattern = from_cdrom ? mount + "/" + srcpath + "/" + line : std::string(srcpath) + "/" + line;
        glob_t g;
        if (glob(pattern.c_str(), GLOB_ERR, nullptr, &g) == 0) {
            for (size_t i = 0; i < g.gl_pathc; ++i)
                total += size_of_match(info, g.gl_pathv[i]);
        }
        // A pattern that matches nothing adds nothing, from a disc too.
        globfree(&g);
    }
    return total;
}

unsigned long long size_binary(install_info* info, const char* from_cdrom, const char* filedesc)
{
    std::string prefix;
    if (from_cdrom) {
        if (!cdrom_mount(info, from_cdrom, &prefix))
            return 0;
        prefix += "/";
    }
    std::string os = detect_os();
    unsigned long long total = 0;
    char line[8192];
    const char* cursor = filedesc;
    while (parse_line(&cursor, line, sizeof line) > 0) {
        std::string first = prefix + "bin/" + os + "/" + info->arch + "/" + info->libc + "/" + line;
        std::string second = prefix + "bin/" + os + "/" + info->arch + "/" + line;
        if (lexists(first))
            total += size_of_match(info, first.c_str());
        else if (lexists(second))
            total += size_of_match(info, second.c_str());
    }
    return total;
}

unsigned long long size_readme(install_info* info, xmlNodePtr node)
{
    const char* lang = xml_prop(node, "lang");
    if (!lang || !match_locale(lang))
        return 0;
    return size_list(info, nullptr, ".", xml_text(info->config, node).c_str());
}

int has_binaries(install_info* info, xmlNodePtr node)
{
    int count = 0;
    for (; node; node = node->next) {
        if (xml_is(node, "binary"))
            ++count;
        if (node->type == XML_ELEMENT_NODE)
            count += has_binaries(info, node->children);
    }
    return count;
}

void add_corrupt_file(product_t* product, const char* path, const char* option)
{
    auto* entry = static_cast<corrupt_list*>(std::calloc(1, sizeof(corrupt_list)));
    if (!entry)
        return;
    entry->path = strdup(quor_remove_root(product, path));
    entry->option = strdup(option);
    entry->next = corrupts;
    corrupts = entry;
}

int file_is_corrupt(product_t* product, const char* path)
{
    const char* rel = quor_remove_root(product, path);
    for (corrupt_list** p = &corrupts; *p; p = &(*p)->next) {
        if (std::strcmp((*p)->path, rel) == 0) {
            corrupt_list* found = *p;
            *p = found->next;
            std::free(found->path);
            std::free(found->option);
            std::free(found);
            return 1;
        }
    }
    return 0;
}

void select_corrupt_options(install_info* info)
{
    for (corrupt_list* c = corrupts; c; c = c->next)
        enable_option(info, c->option);
}

int restoring_corrupt() { return corrupts != nullptr; }

void free_corrupt_files()
{
    while (corrupts) {
        corrupt_list* next = corrupts->next;
        std::free(corrupts->path);
        std::free(corrupts->option);
        std::free(corrupts);
        corrupts = next;
    }
}
