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
// This process made <home>/.quor for the runs' folder, or finished a run
// that had: it goes again when nothing else came into it.
bool made_quor_folder = false;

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

bool make_runs_folder()
{
    if (mkdir(quor_folder().c_str(), 0700) == 0)
        made_quor_folder = true;
    else if (errno != EEXIST)
        return false;
    return mkdir(runs_folder().c_str(), 0700) == 0 || errno == EEXIST;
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
// before it) is on the disk.
bool append_record(int fd, std::initializer_list<std::string> fields, bool durable = true)
{
    std::string line = record(fields);
    return write_all(fd, line.data(), line.size()) && (!durable || fdatasync(fd) == 0);
}

bool note(std::initializer_list<std::string> fields, bool durable = true)
{
    return journal_fd < 0 || append_record(journal_fd, fields, durable);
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
            int error = errno;
            close(fd);
            errno = error;
            break;
        }
        claims.push_back({path, fd});
        return true;
    }
    *holder = -1;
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
std::string folder_claim(const std::string& key) { return "folder-" + digest_of(key) + ".lock"; }

// A lock file that an ended run left and no process holds goes.
void remove_stale_claim(const std::string& name)
{
    const std::string path = runs_folder() + "/" + name;
    for (const claim& c : claims)
        if (c.path == path)
            return;
    int fd = open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0)
        unlink(path.c_str());
    close(fd);
}

bool read_journal(const std::string& path, run_journal* out)
{
    std::string text;
    return read_all(path, &text) && run_parse_journal(text, out);
}

bool remove_entry(const std::string& path)
{
    struct stat st;
    if (lstat(path.c_str(), &st) != 0)
        return errno == ENOENT;
    return run_in_folder_of(path, [&] { return S_ISDIR(st.st_mode) ? rmdir(path.c_str()) : unlink(path.c_str()); }) == 0;
}

// Undoes a run's changes, newest first. What goes back is noted in the
// journal as it goes, as the run's own rollback notes it: a path that holds
// what was kept again is the user's, whoever finishes the run next.
void replay(const std::string& path, const run_journal& j, finished_run* done)
{
    int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    std::set<std::string> restored;
    for (auto it = j.records.rbegin(); it != j.records.rend(); ++it) {
        const std::vector<std::string>& r = *it;
        struct stat st;
        if (r[0] == "restored" && r.size() == 2) {
            restored.insert(r[1]);
        } else if (r[0] == "kept" && r.size() == 3) {
            const std::string &path = r[1], &aside = r[2];
            if (restored.count(path) || lstat(aside.c_str(), &st) != 0)
                continue;
            if (!j.complete && fd >= 0)
                append_record(fd, {"restored", path});
            bool ok = j.complete ? remove_entry(aside)
                                 : run_in_folder_of(path, [&] { return rename(aside.c_str(), path.c_str()); }) == 0;
            if (!ok)
                done->failures.push_back({path, aside});
            else if (!j.complete)
                restored.insert(path);
        } else if (j.complete) {
            continue;
        } else if (r[0] == "made" && r.size() == 2) {
            if (!restored.count(r[1]) && !remove_entry(r[1]))
                done->failures.push_back({r[1], ""});
        } else if (r[0] == "mode" && r.size() == 3) {
            if (lstat(r[1].c_str(), &st) == 0 && S_ISDIR(st.st_mode))
                chmod(r[1].c_str(), mode_t(std::strtoul(r[2].c_str(), nullptr, 8) & 07777));
        }
    }
    if (fd >= 0)
        close(fd);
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
    std::string full = run_absolute_path(path);
    size_t slash = full.rfind('/');
    return full.substr(0, slash + 1) + "." + full.substr(slash + 1, 160) + ".setup-kept." +
           std::to_string(getpid()) + "." + std::to_string(++aside_serial);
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
    rmdir(runs_folder().c_str());
    if (made_quor_folder)
        rmdir(quor_folder().c_str());
    made_quor_folder = false;
}

bool run_parse_journal(const std::string& text, run_journal* out)
{
    std::vector<std::string> lines;
    for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    if (lines.size() < 2 || lines[0] != journal_magic)
        return false;
    std::vector<std::string> run = fields_of(lines[1]);
    if (run.size() != 4 || run[0] != "run")
        return false;
    *out = run_journal();
    out->pid = std::strtol(run[1].c_str(), nullptr, 10);
    out->product = run[2];
    out->folder = run[3];
    for (size_t i = 2; i < lines.size(); ++i) {
        std::vector<std::string> fields = fields_of(lines[i]);
        if (fields[0] == "home")
            out->made_quor = true;
        else if (fields[0] == "complete")
            out->complete = true;
        else
            out->records.push_back(std::move(fields));
    }
    return true;
}

std::vector<finished_run> run_finish_unfinished()
{
    std::vector<finished_run> out;
    std::vector<std::string> names;
    if (DIR* dir = opendir(runs_folder().c_str())) {
        while (struct dirent* e = readdir(dir))
            if (std::strncmp(e->d_name, "journal-", 8) == 0)
                names.emplace_back(e->d_name);
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        run_journal j;
        std::string path = runs_folder() + "/" + name;
        if (path == journal_path || !read_journal(path, &j))
            continue;
        // Its run held the same claims, which this process holds now: it
        // has ended.
        bool mine = std::find(claimed_products.begin(), claimed_products.end(), lower(j.product)) !=
                        claimed_products.end() ||
                    std::find(claimed_folders.begin(), claimed_folders.end(), j.folder) != claimed_folders.end();
        if (!mine)
            continue;
        finished_run done;
        done.pid = j.pid;
        done.product = j.product;
        done.folder = j.folder;
        done.complete = j.complete;
        replay(path, j, &done);
        unlink(path.c_str());
        remove_stale_claim(product_claim(j.product));
        remove_stale_claim(folder_claim(j.folder));
        if (j.made_quor)
            made_quor_folder = true;
        out.push_back(std::move(done));
    }
    return out;
}

bool run_journal_begin(const char* product, const char* folder)
{
    if (journal_fd >= 0)
        return true;
    if (!make_runs_folder())
        return false;
    std::string header = std::string(journal_magic) + "\n" +
                         record({"run", std::to_string(getpid()), product, folder_key(folder)});
    if (made_quor_folder)
        header += record({"home", quor_folder()});
    // The journal comes to its name whole, so that every journal found
    // tells whose it is.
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
            return false;
        if (!write_all(fd, header.data(), header.size()) || fdatasync(fd) != 0 || rename(temp.c_str(), path.c_str()) != 0 ||
            !sync_folder(runs_folder())) {
            int error = errno;
            close(fd);
            unlink(temp.c_str());
            unlink(path.c_str());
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

bool run_note_mode(const std::string& folder, mode_t mode)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04o", unsigned(mode & 07777));
    return note({"mode", run_absolute_path(folder), text});
}

bool run_note_restored(const std::string& path) { return note({"restored", run_absolute_path(path)}); }

void run_journal_complete() { note({"complete"}); }

void run_journal_end()
{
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
