#include "file.h"

#include "bzip2.h"
#include "install.h"
#include "intl.h"
#include "kept.h"
#include "linkchain.h"
#include "log.h"
#include "members.h"
#include "runs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <tuple>

const unsigned char gzip_magic[2] = {0x1f, 0x8b};

namespace {

constexpr size_t max_path = 4094;

void free_stream(stream* s)
{
    std::free(s->path);
    std::free(s);
}

FILE* unbuffered_writer(int fd)
{
    FILE* fp = fdopen(fd, "wb");
    if (!fp)
        close(fd);
    else
        setvbuf(fp, nullptr, _IONBF, 0);
    return fp;
}

// The file a symbolic link the user made at path (st: what lstat says of
// it) leads to, when the file is written through it: a plain file at the
// end of a chain whose every link is the running user's. A link to
// anything else is replaced, as a FIFO or a device would take the data or
// wait for a reader, and so is one whose way leads through a link another
// account made, which would have this run write wherever that account
// chose. Empty otherwise, and for a link of the product's own, which never
// leads a write anywhere. known gives what lstat says of the file.
std::string users_file_behind(install_info* info, const char* path, const struct stat& st, struct stat* known)
{
    if (!is_users_link(info, path, &st))
        return std::string();
    const link_chain chain = judge_links(path, true);
    if (!chain.users || !chain.exists || !S_ISREG(chain.st.st_mode))
        return std::string();
    *known = chain.st;
    return chain.resolved;
}

FILE* rewrite_in_place(const char* path);

// Creates a new file for writing: whatever stood at the path but a folder
// (a file, a link, a FIFO or a device) is kept aside until the installation
// succeeds; only a file made here is opened. Through a link the user made
// to a file, the new file takes that file's place (which is kept aside the
// same way), and the link stays: through gives that file. Where that
// file's folder takes no new name from this user, the file is written in
// place, as opening it for writing does, a copy of its bytes kept in the
// run's own folder for the rollback. Each path is looked at once: what
// stands there tells all that follows.
FILE* create_for_writing(install_info* info, const char* path, std::string* through)
{
    struct stat st;
    bool standing = lstat(path, &st) == 0;
    through->clear();
    if (standing && S_ISLNK(st.st_mode))
        *through = users_file_behind(info, path, st, &st);
    const char* at = through->empty() ? path : through->c_str();
    if (!through->empty() && written_in_place(at))
        return rewrite_in_place(at);
    if (standing && !S_ISDIR(st.st_mode) && !move_out_of_the_way(at)) {
        const int error = errno;
        if (through->empty() || (error != EACCES && error != EPERM)) {
            log_warning(_("Couldn't move '%s' aside: %s"), at, std::strerror(error));
            errno = error;
            return nullptr;
        }
        return keep_copy_to_write_in_place(at) ? rewrite_in_place(at) : nullptr;
    }
    // Nothing stands there now (a folder makes the open fail).
    if (!(standing && S_ISDIR(st.st_mode)) && !run_note_made(at))
        return nullptr;
    int fd = -1;
    run_in_folder_of(at, [&] {
        fd = open(at, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        return fd < 0 ? -1 : 0;
    });
    return fd < 0 ? nullptr : unbuffered_writer(fd);
}

// Opens for writing, in place, the file that a second name this run just
// made names: nothing is kept aside or registered, and only a plain file
// is opened.
FILE* rewrite_in_place(const char* path)
{
    int fd = -1;
    run_in_folder_of(path, [&] {
        fd = open(path, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        return fd < 0 ? -1 : 0;
    });
    if (fd < 0)
        return nullptr;
    struct stat st;
    int error = 0;
    if (fstat(fd, &st) != 0)
        error = errno;
    else if (!S_ISREG(st.st_mode))
        error = EINVAL;
    else if (ftruncate(fd, 0) != 0)
        error = errno;
    if (error) {
        close(fd);
        errno = error;
        return nullptr;
    }
    return unbuffered_writer(fd);
}

// Deflate unpacks at most 1032 bytes from one byte: below this packed size
// the 32-bit size in the trailer of a file of one member is its whole
// size. A larger file may unpack to 4 GiB or more, which the trailer
// cannot express.
constexpr uint64_t gzip_trailer_holds = (uint64_t(1) << 32) / 1032;

// Unpacked sizes found by reading the data, by file and its change time,
// so that the repeated size estimates of a run read each file once.
typedef std::tuple<dev_t, ino_t, off_t, time_t, long> size_key;
std::map<size_key, uint64_t>& counted_sizes()
{
    static std::map<size_key, uint64_t> sizes;
    return sizes;
}

size_key key_of(const struct stat& st)
{
    return size_key(st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
}

const uint64_t* counted_size(const struct stat& st)
{
    auto it = counted_sizes().find(key_of(st));
    return it == counted_sizes().end() ? nullptr : &it->second;
}

// Reads a stream to its end and keeps the count of bytes it gave.
template <typename Read> uint64_t count_size(const struct stat& st, Read read)
{
    static char buf[256 * 1024];
    uint64_t total = 0;
    int n;
    while ((n = read(buf, int(sizeof buf))) > 0)
        total += uint64_t(n);
    counted_sizes()[key_of(st)] = total;
    return total;
}

// The size of a gzip file of one member, read from its trailer while its
// packed bytes are searched for a later member, which starts with the
// magic bytes, the deflate method and a flag byte without reserved bits.
// False when one may follow (the trailer then holds only the last
// member's size) or the file cannot be read; packed bytes that hold the
// pattern by chance only cost a count.
bool single_member_size(int fd, uint64_t file_size, uint64_t* size)
{
    static unsigned char buf[64 * 1024 + 3];
    uint64_t offset = 1;
    size_t kept = 0;
    while (offset < file_size) {
        ssize_t n = pread(fd, buf + kept, sizeof buf - kept, off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        offset += uint64_t(n);
        size_t len = kept + size_t(n);
        for (const unsigned char* p = buf; (p = static_cast<const unsigned char*>(
                                                std::memchr(p, gzip_magic[0], size_t(buf + len - p))));
             ++p) {
            if (p + 3 >= buf + len)
                break;
            if (p[1] == gzip_magic[1] && p[2] == 8 && (p[3] & 0xe0) == 0)
                return false;
        }
        // The last bytes may begin a header that the next piece ends, or
        // end the file with its trailer.
        kept = len < 4 ? len : 4;
        std::memmove(buf, buf + len - kept, kept);
    }
    if (kept < 4)
        return false;
    *size = uint64_t(buf[0]) | uint64_t(buf[1]) << 8 | uint64_t(buf[2]) << 16 | uint64_t(buf[3]) << 24;
    return true;
}

// The unpacked size of gzip data: the size found before, else the trailer
// where it holds the whole size (one member, packed small enough), else
// counted when count is set.
uint64_t gzip_data_size(const char* path, const struct stat& st, FILE* fp, bool count)
{
    if (const uint64_t* known = counted_size(st))
        return *known;
    uint64_t size = 0;
    if (count && uint64_t(st.st_size) < gzip_trailer_holds && single_member_size(fileno(fp), st.st_size, &size)) {
        counted_sizes()[key_of(st)] = size;
        return size;
    }
    uint64_t trailer = gzip_trailer_size(fp);
    if (!count)
        return trailer;
    gzFile gz = gzopen(path, "rb");
    if (!gz)
        return trailer;
    gzbuffer(gz, 128 * 1024);
    uint64_t total = count_size(st, [&](char* buf, int len) { return gzread(gz, buf, unsigned(len)); });
    gzclose(gz);
    return total;
}

// Other compressed forms an archive may come in, which the file layer
// cannot unpack: compress (.Z), xz and zstd.
bool unreadable_compression(const unsigned char* head, size_t len)
{
    static const unsigned char compress[] = {0x1f, 0x9d}, xz[] = {0xfd, '7', 'z', 'X', 'Z', 0},
                               zstd[] = {0x28, 0xb5, 0x2f, 0xfd};
    auto starts = [&](const unsigned char* magic, size_t n) { return len >= n && std::memcmp(head, magic, n) == 0; };
    return starts(compress, sizeof compress) || starts(xz, sizeof xz) || starts(zstd, sizeof zstd);
}

bzip2_reader* bz(const stream* s) { return static_cast<bzip2_reader*>(s->bzfp); }

} // namespace

uint32_t gzip_trailer_size(FILE* fp)
{
    unsigned char tail[4] = {0, 0, 0, 0};
    if (std::fseek(fp, -4, SEEK_END) != 0 || std::fread(tail, 1, 4, fp) != 4)
        return 0;
    return uint32_t(tail[0]) | uint32_t(tail[1]) << 8 | uint32_t(tail[2]) << 16 |
           uint32_t(tail[3]) << 24;
}

stream* file_open(install_info* info, const char* path, const char* mode)
{
    auto* s = static_cast<stream*>(std::calloc(1, sizeof(stream)));
    if (s)
        s->path = strdup(path);
    if (!s || !s->path) {
        log_warning("%s", _("Out of memory"));
        if (s)
            std::free(s);
        return nullptr;
    }
    s->mode = mode[0];
    if (s->mode == 'r') {
        const bool archive = mode[1] == 'a';
        bool refused = false;
        s->fp = std::fopen(path, "rb");
        if (!s->fp) {
            log_warning(_("Failed to open file %s"), path);
        } else {
            // The copy engine reads in large pieces of its own: a second
            // buffer in stdio would only copy every byte again.
            setvbuf(s->fp, nullptr, _IONBF, 0);
            struct stat st;
            if (fstat(fileno(s->fp), &st) != 0)
                st = {};
            unsigned char head[6] = {};
            size_t got = std::fread(head, 1, sizeof head, s->fp);
            if (got >= 2 && std::memcmp(head, gzip_magic, 2) == 0) {
                s->size = gzip_data_size(path, st, s->fp, false);
                std::fclose(s->fp);
                s->fp = nullptr;
                s->zfp = gzopen(path, "rb");
                if (s->zfp)
                    gzbuffer(s->zfp, 128 * 1024);
            } else if (archive && bzip2_magic(head, got)) {
                std::rewind(s->fp);
                const uint64_t* known = counted_size(st);
                s->size = known ? *known : uint64_t(st.st_size);
                s->bzfp = bzip2_open(s->fp);
                if (!s->bzfp)
                    std::fclose(s->fp);
                s->fp = nullptr;
            } else if (archive && unreadable_compression(head, got)) {
                log_warning(_("%s is compressed in a form that cannot be unpacked"), path);
                std::fclose(s->fp);
                s->fp = nullptr;
                refused = true;
            } else {
                std::rewind(s->fp);
                s->size = uint64_t(st.st_size);
            }
        }
        if (!s->fp && !s->zfp && !s->bzfp) {
            free_stream(s);
            if (!refused)
                log_warning(_("Couldn't read from file: %s"), path);
            return nullptr;
        }
        s->elem = nullptr;
    } else {
        const bool in_place = mode[1] == 'l';
        if (!in_place) {
            file_create_hierarchy(info, path);
            log_quiet(_("Installing file %s"), path);
        }
        std::string through;
        s->fp = in_place ? rewrite_in_place(path) : create_for_writing(info, path, &through);
        if (!s->fp) {
            int error = errno;
            free_stream(s);
            log_warning(_("Couldn't write to file: %s"), path);
            errno = error;
            return nullptr;
        }
        s->elem = in_place ? nullptr : add_file_entry(info, current_option, path, nullptr, mode[1] == 'm');
        if (!through.empty())
            note_written_through(path, through.c_str());
        md5_init(&s->md5);
    }
    return s;
}

stream* file_fdopen(install_info* info, const char* path, FILE* fd, gzFile zdf, void* bzdf,
                    const char* mode)
{
    auto* s = static_cast<stream*>(std::calloc(1, sizeof(stream)));
    if (!s) {
        log_warning("%s", _("Out of memory"));
        return nullptr;
    }
    s->fp = fd;
    s->zfp = zdf;
    s->bzfp = bzdf;
    s->mode = mode[0];
    if (path && !(s->path = strdup(path))) {
        std::free(s);
        log_warning("%s", _("Out of memory"));
        return nullptr;
    }
    struct stat st;
    // A write stream counts and digests what it writes.
    if (s->mode == 'w')
        md5_init(&s->md5);
    else if (path && stat(path, &st) == 0)
        s->size = uint64_t(st.st_size);
    return s;
}

int file_read(install_info* info, void* buf, int len, stream* s)
{
    if (s->mode == 'w') {
        log_warning("%s", _("Read on write stream"));
        return 0;
    }
    if (len <= 0)
        return 0;
    if (s->fp)
        return int(std::fread(buf, 1, size_t(len), s->fp));
    if (s->zfp) {
        int n = gzread(s->zfp, buf, unsigned(len));
        return n < 0 ? 0 : n;
    }
    if (s->bzfp)
        return bzip2_read(bz(s), buf, len);
    return 0;
}

int file_write(install_info* info, const void* buf, int len, stream* s)
{
    if (s->mode == 'r') {
        log_warning("%s", _("Write on read stream"));
        return 0;
    }
    int n = 0;
    if (s->zfp)
        n = gzwrite(s->zfp, buf, unsigned(len));
    else if (s->fp && len > 0)
        n = int(std::fwrite(buf, 1, size_t(len), s->fp));
    if (n > 0) {
        s->size += uint64_t(n);
        s->hole_at_end = 0;
        md5_write(&s->md5, buf, size_t(n));
    } else if (len > 0) {
        log_warning(_("Short write on %s"), s->path ? s->path : "");
    }
    return n;
}

int file_write_hole(install_info* info, unsigned long long count, stream* s)
{
    static const char zeros[65536] = {};
    if (s->mode == 'r' || !s->fp) {
        log_warning("%s", _("Write on read stream"));
        return -1;
    }
    if (count == 0)
        return 0;
    if (count > (unsigned long long)INT64_MAX - s->size || fseeko(s->fp, off_t(count), SEEK_CUR) != 0) {
        log_warning(_("Short write on %s"), s->path ? s->path : "");
        return -1;
    }
    s->size += count;
    s->hole_at_end = 1;
    for (unsigned long long left = count; left > 0;) {
        size_t n = left < sizeof zeros ? size_t(left) : sizeof zeros;
        md5_write(&s->md5, zeros, n);
        left -= n;
    }
    return 0;
}

void file_skip(install_info* info, int len, stream* s)
{
    char buf[8192];
    while (len > 0) {
        int n = file_read(info, buf, len < int(sizeof buf) ? len : int(sizeof buf), s);
        if (n <= 0)
            break;
        len -= n;
    }
}

void file_skip_zeroes(install_info* info, stream* s)
{
    if (s->mode == 'w') {
        log_warning("%s", _("Skip zeroes on write stream"));
        return;
    }
    for (;;) {
        int c;
        unsigned char byte;
        if (s->fp)
            c = std::fgetc(s->fp);
        else if (s->zfp)
            c = gzgetc(s->zfp);
        else if (s->bzfp)
            c = bzip2_read(bz(s), &byte, 1) == 1 ? byte : EOF;
        else
            return;
        if (c == EOF || c < 0)
            return;
        if (c != 0) {
            if (s->fp)
                std::fseek(s->fp, -1, SEEK_CUR);
            else if (s->zfp)
                gzseek(s->zfp, -1, SEEK_CUR);
            else
                bzip2_unread(bz(s), byte);
            return;
        }
    }
}

int file_eof(install_info* info, stream* s)
{
    if (s->fp)
        return std::feof(s->fp);
    if (s->zfp)
        return gzeof(s->zfp);
    if (s->bzfp)
        return bzip2_eof(bz(s));
    return 1;
}

int file_read_error(stream* s)
{
    if (s->fp)
        return std::ferror(s->fp) != 0;
    if (s->zfp) {
        int err = Z_OK;
        gzerror(s->zfp, &err);
        return err != Z_OK && err != Z_STREAM_END;
    }
    if (s->bzfp)
        return bzip2_failed(bz(s));
    return 0;
}

int file_close(install_info* info, stream* s)
{
    if (!s)
        return 0;
    int result = 0;
    bool failed = false;
    // A file that ends in a hole gets its full length.
    if (s->fp && s->hole_at_end && ftruncate(fileno(s->fp), off_t(s->size)) != 0)
        failed = true;
    if (s->fp)
        failed = std::fclose(s->fp) != 0 || failed;
    else if (s->zfp)
        failed = gzclose(s->zfp) != Z_OK;
    else if (s->bzfp)
        failed = !bzip2_close(bz(s));
    if (failed && s->mode == 'w') {
        log_warning(_("Short write on %s"), s->path ? s->path : "");
        result = -1;
    }
    if (s->elem) {
        md5_final(&s->md5);
        std::memcpy(s->elem->md5sum, s->md5.buf, 16);
    }
    free_stream(s);
    return result;
}

int file_symlink(install_info* info, const char* oldpath, const char* newpath)
{
    log_quiet(_("Creating symbolic link: %s --> %s\n"), newpath, oldpath);
    file_create_hierarchy(info, newpath);
    if (file_issymlink(info, newpath) && !move_out_of_the_way(newpath))
        log_warning(_("Can't remove existing symlink %s: %s"), newpath, std::strerror(errno));
    if (!about_to_make(newpath) || run_in_folder_of(newpath, [&] { return symlink(oldpath, newpath); }) < 0) {
        log_warning(_("Can't create %s: %s"), newpath, std::strerror(errno));
        return -1;
    }
    add_file_entry(info, current_option, newpath, oldpath, 0);
    return 0;
}

int file_hardlink(install_info* info, const char* oldpath, const char* newpath, int is_mutable)
{
    log_quiet(_("Creating hard link: %s --> %s\n"), newpath, oldpath);
    file_create_hierarchy(info, newpath);
    make_room(newpath);
    if (!about_to_make(newpath) || run_in_folder_of(newpath, [&] { return link(oldpath, newpath); }) < 0) {
        int error = errno;
        log_warning(_("Can't create %s: %s"), newpath, std::strerror(error));
        errno = error;
        return -1;
    }
    // The new name is recorded as what it names: a symbolic link with its
    // target, a FIFO, a device, or a file with its digest.
    struct stat st {};
    char target[4096];
    ssize_t n;
    if (lstat(newpath, &st) == 0 && S_ISLNK(st.st_mode) && (n = readlink(newpath, target, sizeof target - 1)) >= 0) {
        target[n] = '\0';
        add_file_entry(info, current_option, newpath, target, 0);
    } else if (S_ISFIFO(st.st_mode)) {
        add_file_entry(info, current_option, newpath, "FIFO", 0);
    } else if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) {
        add_file_entry(info, current_option, newpath, "Device", 0);
    } else {
        file_elem* elem = add_file_entry(info, current_option, newpath, nullptr, is_mutable);
        char sum[33];
        if (elem && md5_compute(oldpath, sum, 0) == 0)
            std::memcpy(elem->md5sum, get_md5_bin(sum), 16);
    }
    return 0;
}

int file_issymlink(install_info* info, const char* path)
{
    struct stat st;
    return lstat(path, &st) == 0 && S_ISLNK(st.st_mode);
}

bool stands_for_folder(const char* path, const struct stat& st, bool* foreign)
{
    *foreign = false;
    if (S_ISDIR(st.st_mode))
        return true;
    if (!S_ISLNK(st.st_mode))
        return false;
    const link_chain chain = judge_links(path, true);
    *foreign = !chain.users;
    return chain.users && chain.exists && S_ISDIR(chain.st.st_mode);
}

int file_mkdir(install_info* info, const char* path, int mode)
{
    // A link to a folder stands for the folder, as the user put that part
    // elsewhere; one whose way leads through a link another account made is
    // kept aside and the folder made in its place.
    struct stat st;
    bool foreign = false;
    if (lstat(path, &st) == 0 && (stands_for_folder(path, st, &foreign) || (foreign && !make_room(path))))
        return foreign ? -1 : 0;
    log_quiet(_("Creating directory: %s\n"), path);
    if (!about_to_make(path) || run_in_folder_of(path, [&] { return mkdir(path, mode_t(mode)); }) < 0) {
        if (errno != EEXIST)
            log_warning(_("Can't create %s: %s"), path, std::strerror(errno));
        return -1;
    }
    add_dir_entry(info, current_option, path);
    return 0;
}

int file_mkfifo(install_info* info, const char* path, int mode)
{
    log_quiet(_("Creating FIFO: %s\n"), path);
    file_create_hierarchy(info, path);
    if (!about_to_make(path) || run_in_folder_of(path, [&] { return mkfifo(path, mode_t(mode)); }) < 0) {
        int error = errno;
        if (error != EEXIST)
            log_warning(_("Can't create %s: %s"), path, std::strerror(error));
        errno = error;
        return -1;
    }
    add_file_entry(info, current_option, path, "FIFO", 0);
    return 0;
}

int file_mknod(install_info* info, const char* path, int mode, dev_t dev)
{
    log_quiet(_("Creating device: %s\n"), path);
    file_create_hierarchy(info, path);
    if (!about_to_make(path) || run_in_folder_of(path, [&] { return mknod(path, mode_t(mode), dev); }) < 0) {
        int error = errno;
        if (error != EEXIST)
            log_warning(_("Can't create %s: %s"), path, std::strerror(error));
        errno = error;
        return -1;
    }
    add_file_entry(info, current_option, path, "Device", 0);
    return 0;
}

int file_chmod(install_info* info, const char* path, int mode)
{
    int result = chmod(path, mode_t(mode));
    if (result < 0)
        log_warning(_("Can't change permissions for %s: %s"), path, std::strerror(errno));
    return result;
}

void file_create_hierarchy(install_info* info, const char* path)
{
    std::string copy(path, std::min(std::strlen(path), max_path));
    // A folder that stands, reached through no link, leaves nothing to make
    // or to judge on the way.
    const size_t last = copy.rfind('/');
    if (last != std::string::npos && last > 0 && folder_without_links(copy.substr(0, last)))
        return;
    for (size_t i = 1; i < copy.size(); ++i)
        if (copy[i] == '/')
            file_mkdir(info, copy.substr(0, i).c_str(), 0755);
}

int dir_create_hierarchy(install_info* info, const char* path, int mode)
{
    file_create_hierarchy(info, path);
    return file_mkdir(info, path, mode);
}

uint64_t file_size(install_info* info, const char* path)
{
    const uint64_t unreadable = uint64_t(-1);
    struct stat st;
    if (lstat(path, &st) < 0)
        return unreadable;
    if (S_ISDIR(st.st_mode)) {
        DIR* dir = opendir(path);
        if (!dir) {
            log_quiet(_("Unable to read %s"), path);
            return unreadable;
        }
        uint64_t total = 0;
        while (struct dirent* e = readdir(dir)) {
            if (e->d_name[0] == '.')
                continue;
            std::string child = std::string(path) + "/" + e->d_name;
            if (child.size() > 4095)
                continue;
            uint64_t size = file_size(info, child.c_str());
            // An entry that cannot be read counts nothing.
            if (size != unreadable)
                total += size;
        }
        closedir(dir);
        return total;
    }
    if (S_ISLNK(st.st_mode))
        return uint64_t(st.st_size);
    FILE* fp = std::fopen(path, "rb");
    if (!fp) {
        log_quiet(_("Unable to read %s"), path);
        return unreadable;
    }
    unsigned char magic[2];
    uint64_t size = uint64_t(st.st_size);
    if (std::fread(magic, 1, 2, fp) == 2 && std::memcmp(magic, gzip_magic, 2) == 0)
        size = gzip_data_size(path, st, fp, true);
    std::fclose(fp);
    return size;
}

uint64_t file_unpacked_size(install_info* info, const char* path)
{
    struct stat st;
    if (lstat(path, &st) < 0 || !S_ISREG(st.st_mode))
        return file_size(info, path);
    FILE* fp = std::fopen(path, "rb");
    if (!fp)
        return file_size(info, path);
    unsigned char head[4] = {};
    size_t got = std::fread(head, 1, sizeof head, fp);
    if (!bzip2_magic(head, got)) {
        std::fclose(fp);
        return file_size(info, path);
    }
    // bzip2 data keeps no size of its own: it is counted once.
    if (const uint64_t* known = counted_size(st)) {
        std::fclose(fp);
        return *known;
    }
    std::rewind(fp);
    bzip2_reader* r = bzip2_open(fp);
    if (!r) {
        std::fclose(fp);
        return uint64_t(st.st_size);
    }
    uint64_t total = count_size(st, [&](char* buf, int len) { return bzip2_read(r, buf, len); });
    bzip2_close(r);
    return total;
}

int file_exists(const char* path)
{
    struct stat st;
    return stat(path, &st) == 0;
}

int dir_exists(const char* path)
{
    struct stat st;
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

int dir_is_accessible(const char* path)
{
    std::string candidate = path;
    // The root folder and the first component of a relative path are never
    // candidates.
    while (true) {
        if (dir_exists(candidate.c_str()))
            return access(candidate.c_str(), W_OK) == 0;
        size_t slash = candidate.rfind('/');
        if (slash == std::string::npos || slash == 0)
            return 0;
        candidate.resize(slash);
        if (candidate.find('/') == std::string::npos && path[0] != '/')
            return 0;
        if (candidate.empty())
            return 0;
    }
}
