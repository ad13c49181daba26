#pragma once
// The file layer: the only way the installer creates anything on the disk.
// Every file, directory, link, FIFO and device it creates is registered in
// the option being installed.
#include "md5.h"

#include <sys/types.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>

struct install_info;
struct stat;
struct file_elem;

extern const unsigned char gzip_magic[2];

struct stream {
    char* path;
    char mode;
    uint64_t size;
    FILE* fp;
    gzFile zfp;
    void* bzfp;  // a bzip2_reader (bzip2.h)
    MD5_CONTEXT md5;
    file_elem* elem;
    int hole_at_end;  // a write stream ends in a hole: its size is set at close
};

// Modes: "r"/"rb" reads, unpacking gzip data; "ra" reads an archive, which
// may also be bzip2 data (other compressed forms are refused with a
// warning); "w"/"wb" writes a new file and registers it, "wm" as mutable.
// What stood at the path of a new file is kept aside (kept.h), unless it is
// a folder. "wl" writes anew, in place, the plain file that a hard link
// made by this run names, without registering anything.
// A write stream that cannot be created leaves the system's error in errno.
stream* file_open(install_info* info, const char* path, const char* mode);
stream* file_fdopen(install_info* info, const char* path, FILE* fd, gzFile zdf, void* bzdf,
                    const char* mode);
int file_read(install_info* info, void* buf, int len, stream* s);
int file_write(install_info* info, const void* buf, int len, stream* s);
// Writes count zero bytes as a hole (a sparse file's unwritten part): the
// digest and size count them, the disk does not store them. 0, or -1 when
// the stream cannot move past them.
int file_write_hole(install_info* info, unsigned long long count, stream* s);
void file_skip(install_info* info, int len, stream* s);
void file_skip_zeroes(install_info* info, stream* s);
int file_eof(install_info* info, stream* s);
// Whether reading stopped on damaged or cut-off data rather than at the end.
int file_read_error(stream* s);
// 0; -1 when the last bytes of a write stream could not be written.
int file_close(install_info* info, stream* s);

int file_symlink(install_info* info, const char* oldpath, const char* newpath);
// A second name (a hard link) for an existing file, symbolic link, FIFO or
// device, registered as what it names (a file with its digest); what
// stands at the new name, unless a folder, is replaced (and kept aside).
// 0, or -1 with the system's error in errno.
int file_hardlink(install_info* info, const char* oldpath, const char* newpath, int is_mutable);
int file_issymlink(install_info* info, const char* path);
// 0 when the folder stands (a link whose whole chain is the running user's
// stands for the folder it leads to) or was made; a link whose way leads
// through another account's link is kept aside (kept.h) and the folder made
// in its place. -1 otherwise (silently when something else stands there).
int file_mkdir(install_info* info, const char* path, int mode);
// Whether what stands at path (st: what lstat says of it) is a folder the
// product's files go into: a folder, or a link whose whole chain is the
// running user's (each link the user's own or the administrator's) to one.
// foreign tells that the way leads through a link another account made.
bool stands_for_folder(const char* path, const struct stat& st, bool* foreign);
int file_mkfifo(install_info* info, const char* path, int mode);
int file_mknod(install_info* info, const char* path, int mode, dev_t dev);
int file_chmod(install_info* info, const char* path, int mode);
void file_create_hierarchy(install_info* info, const char* path);
int dir_create_hierarchy(install_info* info, const char* path, int mode);
// Bytes the path will occupy when installed; (uint64_t)-1 when unreadable.
uint64_t file_size(install_info* info, const char* path);
// The same for an archive read with mode "ra": bzip2 data counts unpacked.
uint64_t file_unpacked_size(install_info* info, const char* path);
int file_exists(const char* path);
int dir_exists(const char* path);
int dir_is_accessible(const char* path);
// The unpacked size in a gzip file's trailer (modulo 2^32).
uint32_t gzip_trailer_size(FILE* fp);
