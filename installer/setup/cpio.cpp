// The CPIO archive plug-in: the new ASCII forms 070701 and 070702 (with
// checksum) and the portable ASCII form 070707.
#include "plugins.h"

#include "file.h"
#include "install.h"
#include "install_ui.h"
#include "intl.h"
#include "log.h"
#include "members.h"
#include "xmlnode.h"

#include <strings.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

struct new_cpio_header {
    unsigned short c_magic;
    unsigned long c_ino, c_mode, c_uid, c_gid, c_nlink, c_mtime, c_filesize;
    long c_dev_maj, c_dev_min, c_rdev_maj, c_rdev_min;
    unsigned long c_namesize, c_chksum;
    std::string c_name;
};

bool parse_fields(const char* text, const int* widths, int count, int base, unsigned long* out)
{
    for (int i = 0; i < count; ++i) {
        std::string field(text, size_t(widths[i]));
        text += widths[i];
        char* end = nullptr;
        out[i] = std::strtoul(field.c_str(), &end, base);
        if (!end || *end)
            return false;
    }
    return true;
}

// Drops bytes of the archive; an archive that ends first is cut short.
void drop_counted(install_info* info, stream* input, unsigned long long count, unsigned long long* consumed)
{
    if (!skip_bytes(info, count, input))
        log_fatal(_("Unexpected end of archive %s"), input->path ? input->path : "");
    *consumed += count;
}

// Reads header bytes: false at the clean end of the archive (nothing read);
// a header cut short is fatal.
bool read_header(install_info* info, stream* input, void* buf, int count, unsigned long long* consumed)
{
    int got = file_read(info, buf, count, input);
    if (got == 0 && !file_read_error(input))
        return false;
    if (got < count)
        log_fatal(_("Unexpected end of archive %s"), input->path ? input->path : "");
    *consumed += unsigned(got);
    return true;
}

void pad_to_four(install_info* info, stream* input, unsigned long long* consumed)
{
    unsigned long long pad = (4 - *consumed % 4) % 4;
    if (pad)
        drop_counted(info, input, pad, consumed);
}

int CPIOInitPlugin() { return 1; }
int CPIOFreePlugin() { return 0; }

long long CPIOSize(install_info* info, const char* path)
{
    uint64_t size = file_unpacked_size(info, path);
    return size == uint64_t(-1) ? -1 : (long long)size - 118;
}

long long CPIOCopy(install_info* info, const char* path, const char* dest, const char* label, xmlNodePtr node,
                   UIUpdate update)
{
    stream* input = file_open(info, path, "ra");
    if (!input)
        log_fatal(_("Unable to read %s"), path);
    return copy_cpio_stream(info, input, dest, label, node, update);
}

} // namespace

long long copy_cpio_stream(install_info* info, stream* input, const char* dest, const char* label,
                           xmlNodePtr node, UIUpdate update)
{
    const char* md5sum = xml_prop(node, "md5sum");
    const char* mutable_attr = xml_prop(node, "mutable");
    const bool is_mutable = mutable_attr && mutable_attr[0] == 'y';
    const char* mode_attr = xml_prop(node, "mode");
    int mode_override = mode_attr ? int(std::strtol(mode_attr, nullptr, 8)) : 0;
    const char* archive = input->path ? input->path : "";
    unsigned long long consumed = 0;
    long long total = 0;
    member_folders folders;
    // Names of one file (hard links) share their device and inode numbers.
    // The new forms store the data once, with the last name; the names
    // before it wait for it. The portable form stores it with every name.
    typedef std::tuple<long, long, unsigned long> link_key;
    std::map<link_key, std::string> linked;
    std::map<link_key, std::vector<std::string>> waiting;
    std::map<link_key, int> waiting_mode;
    // The checks and the mode of a regular member once it is written.
    auto written = [&](const member_copy& copied, const std::string& path, int perm) {
        if (md5sum && strcasecmp(md5sum, get_md5(copied.md5)) != 0)
            log_fatal(_("File '%s' has an invalid checksum! Aborting."), path.c_str());
        file_chmod(info, path.c_str(), mode_override ? mode_override : perm);
    };
    new_cpio_header h;
    bool trailer = false;
    for (;;) {
        char magic[7] = {};
        if (!read_header(info, input, magic, 6, &consumed))
            break;
        bool newc = std::strcmp(magic, "070701") == 0 || std::strcmp(magic, "070702") == 0;
        bool crc = std::strcmp(magic, "070702") == 0;
        if (newc) {
            char text[105] = {};
            static const int widths[13] = {8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8};
            unsigned long f[13];
            read_header(info, input, text, 104, &consumed);
            if (!parse_fields(text, widths, 13, 16, f))
                log_fatal("%s", _("Invalid CPIO header\n"));
            h.c_ino = f[0];
            h.c_mode = f[1];
            h.c_uid = f[2];
            h.c_gid = f[3];
            h.c_nlink = f[4];
            h.c_mtime = f[5];
            h.c_filesize = f[6];
            h.c_dev_maj = long(f[7]);
            h.c_dev_min = long(f[8]);
            h.c_rdev_maj = long(f[9]);
            h.c_rdev_min = long(f[10]);
            h.c_namesize = f[11];
            h.c_chksum = f[12];
        } else if (std::strcmp(magic, "070707") == 0) {
            char text[71] = {};
            static const int widths[10] = {6, 6, 6, 6, 6, 6, 6, 11, 6, 11};
            unsigned long f[10];
            read_header(info, input, text, 70, &consumed);
            if (!parse_fields(text, widths, 10, 8, f))
                log_fatal("%s", _("Invalid CPIO header\n"));
            h.c_dev_maj = long((f[0] >> 8) & 0xff);
            h.c_dev_min = long(f[0] & 0xff);
            h.c_ino = f[1];
            h.c_mode = f[2];
            h.c_uid = f[3];
            h.c_gid = f[4];
            h.c_nlink = f[5];
            h.c_rdev_maj = long((f[6] >> 8) & 0xff);
            h.c_rdev_min = long(f[6] & 0xff);
            h.c_mtime = f[7];
            h.c_namesize = f[8];
            h.c_filesize = f[9];
            h.c_chksum = 0;
        } else {
            log_fatal("%s", _("Invalid CPIO header\n"));
        }
        // All ones is no size at all: refuse it rather than skip the rest
        // of the archive as its data.
        if (h.c_namesize == 0 || h.c_namesize > 65536 || h.c_filesize == 0xFFFFFFFFul)
            log_fatal("%s", _("Invalid CPIO header\n"));
        std::vector<char> name(h.c_namesize + 1, '\0');
        if (!read_header(info, input, name.data(), int(h.c_namesize), &consumed))
            log_fatal(_("Unexpected end of archive %s"), archive);
        std::string raw_name = name.data();
        if (raw_name.compare(0, 10, "TRAILER!!!") == 0) {
            trailer = true;
            break;
        }
        if (newc)
            pad_to_four(info, input, &consumed);

        const std::string rel = member_name(raw_name);
        h.c_name = std::string(dest) + "/" + rel;
        unsigned long type = h.c_mode & 0170000;
        int perm = int(h.c_mode & 07777);
        bool allowed = member_path_allowed(info, dest, raw_name.c_str(), type == 0040000);
        bool data_used = false;
        const link_key key(h.c_dev_maj, h.c_dev_min, h.c_ino);
        if (!allowed || rel.empty()) {
            // Refused (warned), or the destination itself; the data is
            // dropped below.
        } else if (type == 0040000) {
            folders.make(info, h.c_name, perm, rel, archive);
        } else if (restoring_corrupt() && !file_is_corrupt(info->product, h.c_name.c_str())) {
            // Only the files of the restore list are written.
        } else if (h.c_nlink > 1 && linked.count(key)) {
            // Another name of a file, link or device made before: the
            // portable form repeats its data, which is dropped below.
            make_hardlink_member(info, dest, rel, linked[key], is_mutable, archive);
        } else if (type == 0010000 || type == 0060000 || type == 0020000) {
            make_special_member(info, h.c_name, mode_t(type | unsigned(perm)),
                                makedev(unsigned(h.c_rdev_maj), unsigned(h.c_rdev_min)), rel, archive);
            if (h.c_nlink > 1)
                linked[key] = rel;
        } else if (type == 0140000) {
        } else if (type == 0120000) {
            // No system takes a link target this long: a damaged member.
            if (h.c_filesize >= 8192) {
                log_warning(_("The target of the link '%s' is too long (%lu bytes)"), rel.c_str(), h.c_filesize);
                member_failed(rel, archive);
            }
            std::vector<char> target(h.c_filesize + 1, '\0');
            if (h.c_filesize > 0 && !read_header(info, input, target.data(), int(h.c_filesize), &consumed))
                log_fatal(_("Unexpected end of archive %s"), archive);
            make_symlink_member(info, h.c_name, target.data(), rel, archive);
            if (h.c_nlink > 1)
                linked[key] = rel;
            data_used = true;
        } else if (h.c_nlink > 1 && h.c_filesize == 0) {
            waiting[key].push_back(rel);
            waiting_mode[key] = perm;
        } else {
            member_copy copied;
            if (!copy_member(info, input, h.c_name, is_mutable, h.c_filesize, h.c_filesize, label, update, &copied))
                member_failed(rel, archive);
            consumed += copied.copied;
            if (copied.copied < h.c_filesize)
                drop_counted(info, input, h.c_filesize - copied.copied, &consumed);
            else if (crc && h.c_chksum && copied.byte_sum != h.c_chksum)
                log_warning(_("Bad checksum for file '%s'"), h.c_name.c_str());
            total += (long long)h.c_filesize;
            written(copied, h.c_name, perm);
            data_used = true;
            if (h.c_nlink > 1) {
                linked[key] = rel;
                for (const std::string& other : waiting[key])
                    make_hardlink_member(info, dest, other, rel, is_mutable, archive);
                waiting.erase(key);
            }
        }
        if (!data_used && h.c_filesize)
            drop_counted(info, input, h.c_filesize, &consumed);
        if (newc)
            pad_to_four(info, input, &consumed);
    }
    if (file_read_error(input))
        log_fatal(_("Unable to read %s"), archive);
    // Every archive ends with its trailer: without it the archive was cut,
    // and the names still waiting may be those of a file whose data is
    // lost.
    if (!trailer)
        log_fatal(_("Unexpected end of archive %s"), archive);
    // Names whose data never came, once the whole archive is read, belong
    // to an empty file: the first is made empty, the others are linked to
    // it.
    for (const auto& [key, names] : waiting) {
        member_copy copied;
        std::string first = std::string(dest) + "/" + names.front();
        if (!copy_member(info, input, first, is_mutable, 0, 0, label, update, &copied))
            member_failed(names.front(), archive);
        written(copied, first, waiting_mode[key]);
        for (size_t i = 1; i < names.size(); ++i)
            make_hardlink_member(info, dest, names[i], names.front(), is_mutable, archive);
    }
    folders.finish(info);
    file_close(info, input);
    return total;
}

SetupPlugin cpio_plugin = {
    "Unix CPIO Plugin",
    "1.0",
    "Vorna installer team <installer@example.invalid>",
    4,
    {".cpio", ".cpio.gz", ".cpio.Z", ".cpio.bz2"},
    CPIOInitPlugin,
    CPIOFreePlugin,
    CPIOSize,
    CPIOCopy,
};
