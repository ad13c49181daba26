// The TAR archive plug-in (plain or gzip-compressed archives).
#include "plugins.h"

#include "file.h"
#include "install.h"
#include "install_ui.h"
#include "intl.h"
#include "log.h"
#include "xmlnode.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct posix_header {
    char name[100];
    char mode[8];
    char uid[8];
    char gid[8];
    char size[12];
    char mtime[12];
    char chksum[8];
    char typeflag;
    char linkname[100];
    char magic[6];
    char version[2];
    char uname[32];
    char gname[32];
    char devmajor[8];
    char devminor[8];
    char prefix[155];
};

union tar_record {
    unsigned char data[512];
    posix_header hdr;
};

unsigned long long octal_field(const char* field, size_t len)
{
    unsigned long long value = 0;
    size_t i = 0;
    while (i < len && field[i] == ' ')
        ++i;
    for (; i < len && field[i] >= '0' && field[i] <= '7'; ++i)
        value = value * 8 + unsigned(field[i] - '0');
    return value;
}

std::string text_field(const char* field, size_t len) { return std::string(field, strnlen(field, len)); }

bool all_zero(const unsigned char* block)
{
    for (int i = 0; i < 512; ++i)
        if (block[i])
            return false;
    return true;
}

int TarInitPlugin() { return 1; }
int TarFreePlugin() { return 0; }

long long TarSize(install_info* info, const char* path)
{
    log_debug("TAR: Size(%s)", path);
    uint64_t size = file_unpacked_size(info, path);
    return size == uint64_t(-1) ? -1 : (long long)size - 512;
}

long long TarCopy(install_info* info, const char* path, const char* dest, const char* label, xmlNodePtr node,
                  UIUpdate update)
{
    const char* md5sum = xml_prop(node, "md5sum");
    const char* mutable_attr = xml_prop(node, "mutable");
    const char* mode_attr = xml_prop(node, "mode");
    int mode_override = mode_attr ? int(std::strtol(mode_attr, nullptr, 8)) : 0;
    log_debug("TAR: Copy %s -> %s", path, dest);
    stream* input = file_open(info, path, "ra");
    if (!input)
        return -1;
    long long total = 0;
    tar_record rec;
    for (;;) {
        int got = file_read(info, rec.data, 512, input);
        if (got == 0 && !file_read_error(input))
            break;
        // A header block cut short is a damaged archive, not its end; only
        // zero padding after the last member may stop short.
        if (got < 512) {
            bool padding = got > 0 && std::all_of(rec.data, rec.data + got, [](unsigned char b) { return b == 0; });
            if (!padding)
                log_fatal(_("Unexpected end of archive %s"), path);
            break;
        }
        if (all_zero(rec.data))
            continue;
        std::string name = text_field(rec.hdr.name, sizeof rec.hdr.name);
        // Only a POSIX header has a prefix field; the old GNU header keeps
        // other fields in those bytes.
        if (std::memcmp(rec.hdr.magic, "ustar\0", 6) == 0 && rec.hdr.prefix[0])
            name = text_field(rec.hdr.prefix, sizeof rec.hdr.prefix) + "/" + name;
        unsigned long long size = octal_field(rec.hdr.size, sizeof rec.hdr.size);
        int mode = int(octal_field(rec.hdr.mode, sizeof rec.hdr.mode) & 07777);
        unsigned long long padded = (size + 511) / 512 * 512;
        unsigned long long data_left = padded;
        std::string member = std::string(dest) + "/" + name;
        if (member.size() > 8191)
            member.resize(8191);
        bool allowed = member_path_allowed(dest, name.c_str());
        switch (rec.hdr.typeflag) {
        case '\0':
        case '0': {
            if (!allowed || (restoring_corrupt() && !file_is_corrupt(info->product, member.c_str())))
                break;
            member_copy copied;
            if (!copy_member(info, input, member, mutable_attr && mutable_attr[0] == 'y', size, size, label, update,
                             &copied))
                break;
            data_left -= copied.copied;
            if (md5sum && strcasecmp(md5sum, get_md5(copied.md5)) != 0)
                log_fatal(_("File '%s' has an invalid checksum! Aborting."), member.c_str());
            file_chmod(info, member.c_str(), mode_override ? mode_override : mode);
            break;
        }
        case '2': {
            std::string target = text_field(rec.hdr.linkname, sizeof rec.hdr.linkname);
            if (allowed && !restoring_corrupt() && member_link_allowed(dest, name.c_str(), target.c_str()))
                file_symlink(info, target.c_str(), member.c_str());
            break;
        }
        case '5':
            if (allowed && !restoring_corrupt())
                dir_create_hierarchy(info, member.c_str(), mode);
            break;
        default:
            log_warning(_("Tar: '%s' is unknown file type: %c"), name.c_str(), rec.hdr.typeflag);
            break;
        }
        if (!skip_bytes(info, data_left, input))
            log_fatal(_("Unexpected end of archive %s"), path);
        total += (long long)size;
    }
    if (file_read_error(input))
        log_fatal(_("Unable to read %s"), path);
    file_close(info, input);
    return total;
}

} // namespace

SetupPlugin tar_plugin = {
    "Unix TAR Archives Plugin",
    "1.0",
    "Vorna installer team <installer@example.invalid>",
    4,
    {".tar", ".tar.gz", ".tar.Z", ".tar.bz2"},
    TarInitPlugin,
    TarFreePlugin,
    TarSize,
    TarCopy,
};
