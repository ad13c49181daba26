#include "runs.h"

#include "detect.h"
#include "md5.h"
#include "relpath.h"
#include "spawn.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <set>
#include <thread>

namespace {

const char journal_magic[] = "setup-journal 1";

struct claim {
    std::string path;
    int fd;
};

std::vector<claim> claims;
std::vector<std::string> claimed_products;  // in lower case
std::vector<std::string> claimed_folders;   // as folder_key gives them

int journal_fd = -1;
std::string journal_path;
unsigned long aside_serial = 0;

std::string quor_folder() { return std::string(detect_home()) + "/.quor"; }
std::string runs_folder() { return quor_folder() + "/runs"; }

std::string lower(std::string text)
{
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A file name for any text: product names and paths may hold anything.
std::string digest_of(const std::string& text)
{
    MD5_CONTEXT ctx;
    md5_init(&ctx);
    md5_write(&ctx, text.data(), text.size());
    md5_final(&ctx);
    return get_md5(ctx.buf);
}

// The folder where the last change failed for want of room or rights.
std::string refused_folder;

bool refused_in(const std::string& folder)
{
    refused_folder = folder;
    return false;
}

std::string parent_of(const std::string& path) { return path.substr(0, std::max<size_t>(path.rfind('/'), 1)); }

// <home>/.quor made for the runs' folder goes again with it, once nothing
// else came into it, whichever run ends last and however the one that made
// it ended; one that was there (the user's own, whatever its mode) is never
// changed. So a mark beside it tells that a run made it: the mark comes
// before the folder and goes after it, and whoever makes or removes the
// folder holds the mark's lock meanwhile. A mark whose folder is not there
// is what a run stopped on the way left.
std::string quor_mark() { return std::string(detect_home()) + "/.quor.made-by-setup"; }

// The mark's descriptor, locked; -1 when there is none (and create is
// false) or it cannot be had. created: this call made it.
int lock_quor_mark(bool create, bool* created)
{
    const std::string mark = quor_mark();
    for (int attempt = 0; attempt < 100; ++attempt) {
        *created = false;
        int fd = create ? open(mark.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600) : -1;
        if (fd >= 0) {
            *created = true;
        } else if (!create || errno == EEXIST) {
            fd = open(mark.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
            // Gone between the two opens: another run removed its folder.
            if (fd < 0 && create && errno == ENOENT)
                continue;
        }
        if (fd < 0)
            return -1;
        struct stat held, now;
        if (flock(fd, LOCK_EX) == 0 && fstat(fd, &held) == 0 && lstat(mark.c_str(), &now) == 0 &&
            held.st_dev == now.st_dev && held.st_ino == now.st_ino)
            return fd;
        // It went while this run waited for it.
        close(fd);
        if (!create)
            return -1;
    }
    return -1;
}

bool make_runs_folder()
{
    const std::string quor = quor_folder(), runs = runs_folder();
    for (int attempt = 0; attempt < 100; ++attempt) {
        struct stat st;
        if (lstat(quor.c_str(), &st) == 0) {
            if (mkdir(runs.c_str(), 0700) == 0 || errno == EEXIST)
                return true;
            // Removed meanwhile by the last run of those that made it.
            if (errno == ENOENT)
                continue;
            return refused_in(quor);
        }
        if (errno != ENOENT)
            return refused_in(parent_of(quor));
        bool created = false;
        int fd = lock_quor_mark(true, &created);
        if (fd < 0)
            return refused_in(parent_of(quor));
        bool ok = true;
        if (lstat(quor.c_str(), &st) == 0) {
            // Made while this run waited: by another run, which left its
            // mark, or else by someone else, and then it is not a run's.
            if (created)
                unlink(quor_mark().c_str());
        } else if (mkdir(quor.c_str(), 0700) != 0 && errno != EEXIST) {
            ok = refused_in(parent_of(quor));
            if (created)
                unlink(quor_mark().c_str());
        } else {
            mkdir(runs.c_str(), 0700);
        }
        close(fd);
        if (!ok)
            return false;
    }
    return refused_in(quor);
}

// Whether a folder holds anything but the one name given.
bool holds_other_than(const std::string& dir, const std::string& name)
{
    DIR* d = opendir(dir.c_str());
    if (!d)
        return false;
    bool other = false;
    while (struct dirent* e = readdir(d))
        other = other || (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0 && name != e->d_name);
    closedir(d);
    return other;
}

// The runs' folder goes once nothing is left in it, and <home>/.quor with it
// when a run made it; a <home>/.quor that came to hold anything else is the
// database's from then on, and loses its mark.
void remove_runs_folder()
{
    if (rmdir(runs_folder().c_str()) != 0 && errno != ENOENT)
        return;
    struct stat st;
    if (lstat(quor_mark().c_str(), &st) != 0)
        return;
    bool created = false;
    int fd = lock_quor_mark(false, &created);
    if (fd < 0)
        return;
    const std::string quor = quor_folder();
    // A run that found the folder there may have made the runs' folder
    // again since: the last of those to end takes it away.
    rmdir(runs_folder().c_str());
    if (rmdir(quor.c_str()) == 0 || errno == ENOENT || holds_other_than(quor, "runs"))
        unlink(quor_mark().c_str());
    close(fd);
}

bool sync_folder(const std::string& dir)
{
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = fsync(fd) == 0;
    close(fd);
    return ok;
}

// Records are lines of fields split by tabs; a path may hold both.
std::string escape(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

std::vector<std::string> fields_of(const std::string& line)
{
    std::vector<std::string> fields(1);
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (c == '\t') {
            fields.emplace_back();
        } else if (c == '\\' && i + 1 < line.size()) {
            char next = line[++i];
            fields.back() += next == 't' ? '\t' : next == 'n' ? '\n' : next;
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

std::string record(std::initializer_list<std::string> fields)
{
    std::string line;
    for (const std::string& f : fields)
        line += (line.empty() ? "" : "\t") + escape(f);
    return line + "\n";
}

// Appends a record to a journal; durable: waits until it (and every record
// before it) is on the disk. A record the disk took only in part is cut
// off again, so that the next one does not run into it.
bool append_record(int fd, std::initializer_list<std::string> fields, bool durable = true)
{
    const std::string line = record(fields);
    size_t done = 0;
    while (done < line.size()) {
        ssize_t n = write(fd, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : EIO;
            // Shortening a file takes no room.
            const off_t end = done > 0 ? lseek(fd, 0, SEEK_END) : -1;
            const bool cut = end >= off_t(done) && ftruncate(fd, end - off_t(done)) == 0;
            (void)cut;
            errno = error;
            return false;
        }
        done += size_t(n);
    }
    return !durable || fdatasync(fd) == 0;
}

// A journal whose installation is complete but could not say so in a
// record: its file gets its owner's execute bit instead, which takes no
// room and which no journal has otherwise, and it is finished as a
// complete installation's, every record in it before the completion. The
// record is written before the next one.
bool complete_unwritten = false;
const mode_t journal_mode = 0600, completed_journal_mode = 0700;

bool note(std::initializer_list<std::string> fields, bool durable = true)
{
    if (journal_fd < 0)
        return true;
    if (complete_unwritten) {
        if (!append_record(journal_fd, {"complete"}))
            return false;
        complete_unwritten = false;
        if (fchmod(journal_fd, journal_mode) != 0)
            return false;
    }
    return append_record(journal_fd, fields, durable);
}

// The holder writes its id right after it took the lock.
pid_t read_holder(int fd)
{
    for (int attempt = 0; attempt < 50; ++attempt) {
        char buf[32] = {};
        ssize_t n = pread(fd, buf, sizeof buf - 1, 0);
        if (n > 0 && buf[n - 1] == '\n')
            return pid_t(std::strtol(buf, nullptr, 10));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
}

bool claim_file(const std::string& name, pid_t* holder)
{
    const std::string path = runs_folder() + "/" + name;
    for (const claim& c : claims)
        if (c.path == path)
            return true;
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (!make_runs_folder())
            break;
        int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            // The folder went with the last claim of another run.
            if (errno == ENOENT)
                continue;
            refused_in(runs_folder());
            break;
        }
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            int error = errno;
            if (error == EWOULDBLOCK)
                *holder = read_holder(fd);
            else
                *holder = -1;
            close(fd);
            errno = error;
            return false;
        }
        // Its last holder may have removed the file (and another process
        // made it anew) while it was being opened: only the file at the
        // name counts.
        struct stat held, now;
        if (fstat(fd, &held) != 0 || stat(path.c_str(), &now) != 0 || held.st_dev != now.st_dev ||
            held.st_ino != now.st_ino) {
            close(fd);
            continue;
        }
        std::string id = std::to_string(getpid()) + "\n";
        if (ftruncate(fd, 0) != 0 || !write_all(fd, id.data(), id.size())) {
            // Nothing of a claim that cannot be made stays; the name goes
            // before the lock, as when claims are given up.
            int error = errno;
            unlink(path.c_str());
            close(fd);
            refused_in(runs_folder());
            errno = error;
            break;
        }
        claims.push_back({path, fd});
        return true;
    }
    *holder = -1;
    if (claims.empty()) {
        int error = errno;
        remove_runs_folder();
        errno = error;
    }
    return false;
}

// A folder as one text whatever way it is named: the real path of the
// part that exists, then the rest.
std::string folder_key(const std::string& path)
{
    std::string full = run_absolute_path(path), rest;
    while (true) {
        char real[PATH_MAX];
        if (realpath(full.c_str(), real))
            return run_absolute_path(std::string(real) + rest);
        size_t slash = full.rfind('/');
        if (slash == std::string::npos || full == "/")
            return run_absolute_path(path);
        rest = full.substr(slash) + rest;
        full = slash == 0 ? "/" : full.substr(0, slash);
    }
}

std::string product_claim(const std::string& name) { return "product-" + digest_of(lower(name)) + ".lock"; }
bool holds_product(const std::string& name)
{
    return std::find(claimed_products.begin(), claimed_products.end(), lower(name)) != claimed_products.end();
}
std::string folder_claim(const std::string& key) { return "folder-" + digest_of(key) + ".lock"; }

// The runs' files of a kind (by the start and end of their names).
std::vector<std::string> runs_files(const std::string& start, const std::string& end)
{
    std::vector<std::string> paths;
    if (DIR* dir = opendir(runs_folder().c_str())) {
        while (struct dirent* e = readdir(dir)) {
            const std::string name = e->d_name;
            if (name.size() > start.size() + end.size() && name.rfind(start, 0) == 0 &&
                name.compare(name.size() - end.size(), end.size(), end) == 0)
                paths.push_back(runs_folder() + "/" + name);
        }
        closedir(dir);
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

// Goes when no process holds its lock: a lock file an ended run left, or
// the beginning of a journal whose run ended before it came to its name
// (that run had changed nothing yet).
void remove_if_stale(const std::string& path)
{
    for (const claim& c : claims)
        if (c.path == path)
            return;
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0)
        unlink(path.c_str());
    close(fd);
}

void remove_stale_claims()
{
    for (const std::string& path : runs_files("", ".lock"))
        remove_if_stale(path);
}

bool remove_entry(const std::string& path)
{
    struct stat st;
    if (lstat(path.c_str(), &st) != 0)
        return errno == ENOENT;
    return run_in_folder_of(path, [&] { return S_ISDIR(st.st_mode) ? rmdir(path.c_str()) : unlink(path.c_str()); }) == 0;
}

// What a run keeps aside of a path waits in the same folder, under a hidden
// name made of the path's own.
std::string aside_prefix(const std::string& full)
{
    size_t slash = full.rfind('/');
    return full.substr(0, slash + 1) + "." + full.substr(slash + 1, 160) + ".setup-kept.";
}

bool kept_beside(const std::string& path, const std::string& aside)
{
    const std::string prefix = aside_prefix(path);
    return aside.size() > prefix.size() && aside.compare(0, prefix.size(), prefix) == 0 &&
           aside.find('/', prefix.size()) == std::string::npos;
}

bool put_back(const std::string& path, const std::string& aside)
{
    return run_in_folder_of(path, [&] { return rename(aside.c_str(), path.c_str()); }) == 0;
}

// Undoes a run's changes, newest first. What goes back is noted in the
// journal (fd) as it goes, as the run's own rollback notes it: a path that
// holds what was kept again is the user's, whoever finishes the run next.
// A kept copy still waiting goes back to a place that is free, whatever was
// noted: a run stopped between its note and its rename left it so. A note
// that could not be written (the disk full) tells nothing, and the copy
// goes back all the same: the copy's own place tells the rest. A path the
// run made over one it kept aside holds what was put back once that copy
// is no longer waiting, noted or not: it stays.
void replay(int fd, const run_journal& j, finished_run* done)
{
    std::set<std::string> restored, went_back;
    for (const std::vector<std::string>& r : j.records) {
        struct stat st;
        if (r[0] == "kept" && lstat(r[2].c_str(), &st) != 0)
            went_back.insert(r[1]);
    }
    for (size_t i = j.records.size(); i-- > 0;) {
        const std::vector<std::string>& r = j.records[i];
        struct stat st;
        if (r[0] == "restored") {
            restored.insert(r[1]);
        } else if (r[0] == "kept") {
            const std::string &path = r[1], &aside = r[2];
            if (lstat(aside.c_str(), &st) != 0)
                continue;
            bool ok = kept_beside(path, aside) && !(restored.count(path) && lstat(path.c_str(), &st) == 0);
            if (ok && j.complete) {
                ok = remove_entry(aside);
            } else if (ok) {
                // Unnoted (the disk full), it goes back all the same: once it
                // is no longer waiting, the path it left is the user's.
                if (fd >= 0)
                    append_record(fd, {"restored", path});
                ok = put_back(path, aside);
                if (ok)
                    restored.insert(path);
            }
            if (!ok)
                done->failures.push_back({path, aside});
        } else if (r[0] == "copied") {
            // The copy comes to its name whole before the file is written:
            // without it the file was not touched yet.
            const std::string &path = r[1], &copy = r[2];
            unlink((copy + ".new").c_str());
            if (lstat(copy.c_str(), &st) != 0)
                continue;
            const bool ok = j.complete ? remove_entry(copy)
                                       : run_put_back_copy(path, copy, mode_t(std::strtoul(r[3].c_str(), nullptr, 8)));
            if (!ok)
                done->failures.push_back({path, copy});
        } else if (r[0] == "made") {
            // Once its installation was complete, a run made only files of
            // its own (its scripts'): those go.
            const bool goes = j.complete ? i >= j.complete_at : !restored.count(r[1]) && !went_back.count(r[1]);
            if (goes && !remove_entry(r[1]))
                done->failures.push_back({r[1], ""});
        } else if (r[0] == "mode" && !j.complete) {
            if (lstat(r[1].c_str(), &st) == 0 && S_ISDIR(st.st_mode))
                chmod(r[1].c_str(), mode_t(std::strtoul(r[2].c_str(), nullptr, 8) & 07777));
        }
    }
}

struct kept_copy {
    std::string path, aside;
    bool whole;  // the path is known whole, not only as far as the name tells
};

// The copies a run (its process id in marker) kept aside below a folder,
// each with the path it was kept from as far as its name tells.
void find_kept(const std::string& dir, const std::string& marker, std::vector<kept_copy>* out)
{
    DIR* d = opendir(dir.c_str());
    if (!d)
        return;
    std::vector<std::string> folders;
    while (struct dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string full = dir + "/" + name;
        size_t at = name.rfind(marker);
        struct stat st;
        if (name[0] == '.' && at != std::string::npos && at > 1 &&
            name.find_first_not_of("0123456789", at + marker.size()) == std::string::npos &&
            at + marker.size() < name.size())
            out->push_back({dir + "/" + name.substr(1, at - 1), full, at - 1 < 160});
        else if (lstat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            folders.push_back(full);
    }
    closedir(d);
    for (const std::string& folder : folders)
        find_kept(folder, marker, out);
}

// Of a journal that cannot be read whole, only what stays safe whatever
// the lost records told: a kept copy goes back where nothing stands; any
// other still waiting is named. The copies its records no longer name are
// found by their names in the run's folder (or, when that cannot be read
// either, in the folders this process holds).
void salvage(const run_journal& j, const std::vector<std::string>& folders, finished_run* done)
{
    std::vector<kept_copy> kept;
    for (size_t i = j.records.size(); i-- > 0;) {
        struct stat st;
        const std::vector<std::string>& r = j.records[i];
        if (r[0] == "kept")
            kept.push_back({r[1], r[2], true});
        // A file written in place may hold the run's bytes or the user's:
        // its copy is only named.
        else if (r[0] == "copied" && lstat(r[2].c_str(), &st) == 0)
            done->failures.push_back({r[1], r[2]});
    }
    for (const std::string& folder : folders)
        find_kept(folder, ".setup-kept." + std::to_string(done->pid) + ".", &kept);
    std::set<std::string> seen;
    for (const kept_copy& k : kept) {
        struct stat st;
        if (!seen.insert(k.aside).second || lstat(k.aside.c_str(), &st) != 0)
            continue;
        const bool free = lstat(k.path.c_str(), &st) != 0 && errno == ENOENT;
        if (!k.whole || !free || !kept_beside(k.path, k.aside) || !put_back(k.path, k.aside))
            done->failures.push_back({k.path, k.aside});
    }
}

bool absolute(const std::string& path) { return !path.empty() && path[0] == '/'; }

bool readable_record(const std::vector<std::string>& r)
{
    const std::string& kind = r[0];
    if (kind == "made" || kind == "restored")
        return r.size() == 2 && absolute(r[1]);
    if (kind == "kept")
        return r.size() == 3 && absolute(r[1]) && absolute(r[2]);
    if (kind == "copied")
        return r.size() == 4 && absolute(r[1]) && absolute(r[2]) && !r[3].empty() && r[3].size() <= 4 &&
               r[3].find_first_not_of("01234567") == std::string::npos;
    if (kind == "mode")
        return r.size() == 3 && absolute(r[1]) && !r[2].empty() && r[2].size() <= 4 &&
               r[2].find_first_not_of("01234567") == std::string::npos;
    return false;
}

// A line as it may be shown: no control characters, not too long.
std::string shown(const std::string& line)
{
    std::string out = line.substr(0, 200);
    for (char& c : out)
        if (c == '\t')
            c = ' ';
        else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '?';
    return line.size() > out.size() ? out + "..." : out;
}

} // namespace

std::string run_absolute_path(const std::string& path)
{
    std::string full = path;
    if (path.empty() || path[0] != '/') {
        char cwd[PATH_MAX];
        if (!getcwd(cwd, sizeof cwd))
            return full;
        full = std::string(cwd) + "/" + path;
    }
    std::string out;
    for (const std::string& part : path_parts(full))
        out += "/" + part;
    return out.empty() ? "/" : out;
}

std::string run_aside_name(const std::string& path)
{
    return aside_prefix(run_absolute_path(path)) + std::to_string(getpid()) + "." + std::to_string(++aside_serial);
}

bool run_claim_product(const char* name, pid_t* holder)
{
    std::string key = lower(name);
    if (!claim_file(product_claim(key), holder))
        return false;
    if (std::find(claimed_products.begin(), claimed_products.end(), key) == claimed_products.end())
        claimed_products.push_back(key);
    return true;
}

bool run_claim_folder(const char* path, pid_t* holder)
{
    std::string key = folder_key(path);
    if (!claim_file(folder_claim(key), holder))
        return false;
    if (std::find(claimed_folders.begin(), claimed_folders.end(), key) == claimed_folders.end())
        claimed_folders.push_back(key);
    return true;
}

void run_release_claims()
{
    // The name goes before the lock, so that a run that opened the file
    // meanwhile sees it is no longer the one at the name.
    for (const claim& c : claims) {
        unlink(c.path.c_str());
        close(c.fd);
    }
    claims.clear();
    claimed_products.clear();
    claimed_folders.clear();
    if (journal_fd >= 0) {
        close(journal_fd);
        journal_fd = -1;
    }
    remove_stale_claims();
    remove_runs_folder();
}

std::string run_refused_folder() { return refused_folder.empty() ? runs_folder() : refused_folder; }

bool run_parse_journal(const std::string& text, run_journal* out)
{
    *out = run_journal();
    std::vector<std::string> lines;
    for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    const bool magic = !lines.empty() && lines[0] == journal_magic;
    bool header = false;
    if (lines.size() >= 2) {
        std::vector<std::string> run = fields_of(lines[1]);
        header = run.size() == 4 && run[0] == "run" && !run[1].empty() &&
                 run[1].find_first_not_of("0123456789") == std::string::npos && absolute(run[3]);
        if (header) {
            out->pid = std::strtol(run[1].c_str(), nullptr, 10);
            out->product = run[2];
            out->folder = run[3];
        }
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        if ((i == 0 && magic) || (i == 1 && header))
            continue;
        std::vector<std::string> fields = fields_of(lines[i]);
        // Journals once told here that their run made <home>/.quor: its mark
        // tells that now.
        if (fields[0] == "home" && fields.size() == 2)
            continue;
        if (fields[0] == "complete" && fields.size() == 1 && !out->complete) {
            out->complete = true;
            out->complete_at = out->records.size();
        } else if (fields[0] == "removal" && fields.size() == 1)
            out->removal = true;
        else if (fields[0] == "save" && fields.size() == 1)
            out->save = true;
        else if (readable_record(fields))
            out->records.push_back(std::move(fields));
        else
            out->unreadable.push_back(shown(lines[i]));
    }
    return magic && header;
}

std::vector<finished_run> run_finish_unfinished()
{
    for (const std::string& path : runs_files(".journal-", ".new"))
        remove_if_stale(path);
    std::vector<finished_run> out;
    for (const std::string& path : runs_files("journal-", "")) {
        const std::string name = path.substr(path.rfind('/') + 1);
        std::string text;
        if (path == journal_path)
            continue;
        int fd = open(path.c_str(), O_RDWR | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        // Its run holds it while it lasts, and so does a run finishing it.
        if (flock(fd, LOCK_EX | LOCK_NB) != 0 || !read_all(path, &text)) {
            close(fd);
            continue;
        }
        run_journal j;
        const bool whole = run_parse_journal(text, &j), known = !j.folder.empty();
        struct stat st;
        if (!j.complete && fstat(fd, &st) == 0 && (st.st_mode & 07777) == completed_journal_mode) {
            j.complete = true;
            j.complete_at = j.records.size();
        }
        // Its run held the same claims, which this process holds now: it
        // has ended. A journal that does not tell whose it was is for any
        // run that holds an install folder, where what it kept is looked
        // for; any other run only names it, since the copies it kept may
        // be hidden in any folder.
        bool mine = known ? holds_product(j.product) ||
                                std::find(claimed_folders.begin(), claimed_folders.end(), j.folder) != claimed_folders.end()
                          : !claimed_folders.empty();
        if (!mine && known) {
            close(fd);
            continue;
        }
        finished_run done;
        done.pid = known ? j.pid : std::strtol(name.c_str() + 8, nullptr, 10);
        done.journal = path;
        done.damaged = true;
        done.unreadable = j.unreadable;
        if (!mine) {
            done.left = true;
            close(fd);
            out.push_back(std::move(done));
            continue;
        }
        done.product = j.product;
        done.folder = j.folder;
        done.complete = j.complete;
        done.removal = j.removal;
        done.save = j.save;
        done.damaged = !whole || !j.unreadable.empty();
        if (done.damaged)
            salvage(j, known ? std::vector<std::string>{j.folder} : claimed_folders, &done);
        else
            replay(fd, j, &done);
        unlink(path.c_str());
        close(fd);
        out.push_back(std::move(done));
    }
    remove_stale_claims();
    return out;
}

namespace {

bool begin_journal(const std::string& product, const std::string& folder, const std::string& records)
{
    if (!make_runs_folder())
        return false;
    std::string header = std::string(journal_magic) + "\n" +
                         record({"run", std::to_string(getpid()), product, folder_key(folder)}) + records;
    // The journal comes to its name whole, so that every journal found
    // tells whose it is; it is locked while its run lasts.
    for (int n = 0; n < 1000; ++n) {
        std::string base = "journal-" + std::to_string(getpid()) + "-" + std::to_string(n);
        std::string path = runs_folder() + "/" + base, temp = runs_folder() + "/." + base + ".new";
        struct stat st;
        if (lstat(path.c_str(), &st) == 0)
            continue;
        int fd = open(temp.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return refused_in(runs_folder());
        // Its mode is the journal's own whatever the file-creation mask.
        bool ok = flock(fd, LOCK_EX) == 0 && fchmod(fd, journal_mode) == 0 &&
                  write_all(fd, header.data(), header.size()) && fdatasync(fd) == 0;
        if (ok && rename(temp.c_str(), path.c_str()) != 0) {
            // Taken for the beginning of an ended run's journal between its
            // making and its lock: begun again.
            if (errno == ENOENT) {
                close(fd);
                continue;
            }
            ok = false;
        }
        if (!ok || !sync_folder(runs_folder())) {
            int error = errno;
            unlink(temp.c_str());
            unlink(path.c_str());
            close(fd);
            refused_in(runs_folder());
            errno = error;
            return false;
        }
        journal_fd = fd;
        journal_path = path;
        return true;
    }
    errno = EEXIST;
    return false;
}

} // namespace

bool run_journal_begin(const char* product, const char* folder)
{
    return journal_fd >= 0 || begin_journal(product, folder, std::string());
}

bool run_removal_begin(const char* product, const char* folder, const std::vector<std::string>& paths)
{
    if (journal_fd >= 0 || !holds_product(product))
        return false;
    // Every path is in the journal as it comes to its name: a removal
    // finished from a part of them would take the link before the document.
    std::string records = record({"removal"});
    for (const std::string& path : paths)
        records += record({"made", run_absolute_path(path)});
    return begin_journal(product, folder, records);
}

bool run_save_begin(const char* product, const char* folder)
{
    if (journal_fd >= 0 || !holds_product(product))
        return false;
    return begin_journal(product, folder, record({"save"}));
}

bool run_journal_active() { return journal_fd >= 0; }

// Written, not waited for: a killed run's record is in the file all the
// same, and waiting for the disk at every file made a large installation
// several times slower. Only a power cut can lose it, and then only what was
// made stays behind; the records that guard the user's own files (kept,
// restored, modes) are waited for, and take every record before them along.
bool run_note_made(const std::string& path) { return note({"made", run_absolute_path(path)}, false); }

bool run_note_kept(const std::string& path, const std::string& aside)
{
    return note({"kept", run_absolute_path(path), run_absolute_path(aside)});
}

namespace {

// Copies what from can read into to; false (errno set) on a failed read or
// write.
bool copy_bytes(int from, int to)
{
    return read_each(from, [&](const char* data, size_t size) { return write_all(to, data, size); });
}

// Opens the plain file at path (not through a link there) for reading or
// for writing; -1 with errno set, EINVAL for anything else.
int open_plain(const std::string& path, int flags)
{
    int fd = open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat st;
    if (fd < 0)
        return -1;
    const bool stated = fstat(fd, &st) == 0;
    if (!stated || !S_ISREG(st.st_mode)) {
        int error = stated ? EINVAL : errno;
        close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

} // namespace

bool run_keep_copy(const std::string& raw, std::string* copy)
{
    const std::string path = run_absolute_path(raw);
    int from = open_plain(path, O_RDONLY);
    struct stat st;
    if (from < 0 || fstat(from, &st) != 0 || !make_runs_folder()) {
        int error = errno;
        if (from >= 0)
            close(from);
        errno = error;
        return false;
    }
    const std::string name = runs_folder() + "/kept-" + std::to_string(getpid()) + "-" + std::to_string(++aside_serial);
    const std::string temp = name + ".new";
    char mode[16];
    std::snprintf(mode, sizeof mode, "%04o", unsigned(st.st_mode & 07777));
    int to = -1;
    bool ok = note({"copied", path, name, mode}) &&
              (to = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600)) >= 0 &&
              copy_bytes(from, to) && fsync(to) == 0;
    int error = errno;
    if (to >= 0)
        close(to);
    close(from);
    if (ok && rename(temp.c_str(), name.c_str()) == 0 && sync_folder(runs_folder())) {
        *copy = name;
        return true;
    }
    if (ok)
        error = errno;
    unlink(temp.c_str());
    unlink(name.c_str());
    errno = error;
    return false;
}

bool run_put_back_copy(const std::string& path, const std::string& copy, mode_t mode)
{
    int from = open(copy.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    int to = from < 0 ? -1 : open_plain(path, O_WRONLY);
    struct stat st;
    // Another user's file keeps the mode its owner gave it.
    bool ok = to >= 0 && ftruncate(to, 0) == 0 && copy_bytes(from, to) && fstat(to, &st) == 0 &&
              ((st.st_mode & 07777) == (mode & 07777) || fchmod(to, mode & 07777) == 0) && fsync(to) == 0;
    int error = errno;
    if (to >= 0)
        close(to);
    if (from >= 0)
        close(from);
    if (!ok) {
        errno = error;
        return false;
    }
    unlink(copy.c_str());
    return true;
}

bool run_note_mode(const std::string& folder, mode_t mode)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04o", unsigned(mode & 07777));
    return note({"mode", run_absolute_path(folder), text});
}

bool run_note_restored(const std::string& path) { return note({"restored", run_absolute_path(path)}); }

// A journal must never be finished from its records as an unfinished
// installation's once its installation stands: where its record cannot be
// written, the journal's mode tells it, and where not even that can be
// changed the journal goes at once.
void run_journal_complete()
{
    if (journal_fd < 0 || note({"complete"}))
        return;
    if (fchmod(journal_fd, completed_journal_mode) == 0 && fsync(journal_fd) == 0)
        complete_unwritten = true;
    else
        run_journal_end();
}

void run_journal_end()
{
    complete_unwritten = false;
    if (journal_fd < 0)
        return;
    close(journal_fd);
    journal_fd = -1;
    unlink(journal_path.c_str());
    journal_path.clear();
}

int run_create_unique(const std::string& prefix, mode_t mode, std::string* name)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned char random[6];
        if (getrandom(random, sizeof random, 0) != ssize_t(sizeof random)) {
            unsigned long mix = (unsigned long)getpid() * 2654435761u + (unsigned long)attempt * 40503u +
                                (unsigned long)std::chrono::steady_clock::now().time_since_epoch().count();
            for (unsigned char& r : random) {
                r = static_cast<unsigned char>(mix);
                mix >>= 7;
            }
        }
        std::string candidate = prefix;
        for (unsigned char r : random)
            candidate += letters[r % (sizeof letters - 1)];
        struct stat st;
        if (lstat(candidate.c_str(), &st) == 0)
            continue;
        if (!run_note_made(candidate))
            return -1;
        int fd = open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0) {
            *name = candidate;
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    errno = EEXIST;
    return -1;
}

int run_in_folder_of(const std::string& path, const std::function<int()>& op)
{
    int rc = op();
    if (rc == 0 || errno != EACCES)
        return rc;
    const int refused = errno;
    std::string full = run_absolute_path(path);
    std::string folder = full.substr(0, std::max<size_t>(full.rfind('/'), 1));
    struct stat st;
    const mode_t open_to_owner = S_IWUSR | S_IXUSR;
    if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid() ||
        (st.st_mode & open_to_owner) == open_to_owner) {
        errno = refused;
        return rc;
    }
    const mode_t mode = st.st_mode & 07777;
    if (!run_note_mode(folder, mode) || chmod(folder.c_str(), mode | open_to_owner) != 0) {
        errno = refused;
        return rc;
    }
    rc = op();
    int error = errno;
    chmod(folder.c_str(), mode);
    errno = error;
    return rc;
}
