// The TAR archive plug-in: archives in the POSIX, pax, GNU and old (v7)
// forms, plain or compressed with gzip or bzip2.
#include "plugins.h"

#include "file.h"
#include "install.h"
#include "install_ui.h"
#include "intl.h"
#include "kept.h"
#include "log.h"
#include "members.h"
#include "tarheaders.h"
#include "xmlnode.h"

#include <strings.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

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

// The old GNU sparse header: four map entries, a flag for extension blocks
// and the file's whole size, where the POSIX header has its prefix.
constexpr int old_sparse_entries = 386, old_sparse_extended = 482, old_sparse_realsize = 483;
// An extension block: 21 more entries and the same flag.
constexpr int extension_entries = 21, extension_extended = 504;

// Records before a member that name it or extend its header may be large
// (a pax map of many regions), never this large.
constexpr unsigned long long record_limit = 16ull << 20;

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

// One archive being unpacked.
class tar_unpacker {
public:
    tar_unpacker(install_info* info, stream* input, const char* archive, const char* dest, const char* label,
                 xmlNodePtr node, UIUpdate update)
        : info_(info), input_(input), archive_(archive), dest_(dest), label_(label), update_(update)
    {
        md5sum_ = xml_prop(node, "md5sum");
        const char* mutable_attr = xml_prop(node, "mutable");
        mutable_ = mutable_attr && mutable_attr[0] == 'y';
        const char* mode_attr = xml_prop(node, "mode");
        mode_override_ = mode_attr ? int(std::strtol(mode_attr, nullptr, 8)) : 0;
    }

    long long run();

private:
    // The next 512-byte block into rec; false at the end of the archive.
    bool next_block(tar_record* rec, bool inside_member);
    // Whether a hard link with a size has its data after it: in a pax
    // archive it has; GNU archives and the old (v7) ones wrote the file's
    // size without any data, and so did old writers of plain POSIX
    // headers, where a header (or the archive's end) right after the link
    // says so. That block is read ahead and kept for next_block.
    bool link_carries_data(const tar_record& rec, const tar_extended& ext);
    // A hard link's data: the contents of the file it names, written
    // through the link (the block read ahead holds the first of it).
    void link_data(const std::string& from, const std::string& target, unsigned long long size);
    [[noreturn]] void damaged();
    void read_exact(void* buf, unsigned long long count);
    // The data of a record before a member (a long name, a pax header).
    std::string record_data(unsigned long long size);
    void member(const tar_record& rec, const tar_extended& ext);
    void regular(const std::string& rel, const std::string& target, int mode, unsigned long long size);
    void sparse(const std::string& rel, const std::string& target, int mode, const std::vector<sparse_region>& map,
                unsigned long long realsize);
    // The map at the start of a pax 1.0 sparse member's data, whose data
    // has size bytes in all.
    std::vector<sparse_region> data_map(unsigned long long size);
    // Creates a regular member's file, in place of what stands there.
    stream* open_file(const std::string& rel, const std::string& target, member_copy* copied);
    void finish_file(stream* out, const std::string& target, int mode, member_copy* copied);

    install_info* info_;
    stream* input_;
    const char* archive_;
    const char* dest_;
    const char* label_;
    UIUpdate update_;
    const char* md5sum_ = nullptr;
    bool mutable_ = false;
    int mode_override_ = 0;
    member_folders folders_;
    // Bytes of the current member's data blocks consumed so far.
    unsigned long long used_ = 0;
    long long total_ = 0;
    // Pax records were seen: the archive is in the pax form.
    bool pax_ = false;
    // A block read ahead, which next_block returns first unless it turned
    // out to be a member's data.
    tar_record ahead_;
    bool has_ahead_ = false;
};

void tar_unpacker::damaged() { log_fatal(_("The archive %s is damaged"), archive_); }

bool tar_unpacker::next_block(tar_record* rec, bool inside_member)
{
    if (has_ahead_) {
        has_ahead_ = false;
        *rec = ahead_;
        return true;
    }
    int got = file_read(info_, rec->data, 512, input_);
    if (got == 0 && !file_read_error(input_)) {
        // Records that name or extend a member need the member after them.
        if (inside_member)
            log_fatal(_("Unexpected end of archive %s"), archive_);
        return false;
    }
    // A header block cut short is a damaged archive, not its end; only
    // zero padding after the last member may stop short.
    if (got < 512) {
        bool padding = got > 0 && std::all_of(rec->data, rec->data + got, [](unsigned char b) { return b == 0; });
        if (!padding || inside_member)
            log_fatal(_("Unexpected end of archive %s"), archive_);
        return false;
    }
    return true;
}

void tar_unpacker::read_exact(void* buf, unsigned long long count)
{
    char* out = static_cast<char*>(buf);
    while (count > 0) {
        int want = int(std::min<unsigned long long>(count, 1 << 20));
        int got = file_read(info_, out, want, input_);
        if (got <= 0)
            log_fatal(_("Unexpected end of archive %s"), archive_);
        out += got;
        count -= unsigned(got);
        used_ += unsigned(got);
    }
}

std::string tar_unpacker::record_data(unsigned long long size)
{
    if (size > record_limit)
        damaged();
    std::string data(size, '\0');
    used_ = 0;
    read_exact(data.data(), size);
    if (!skip_bytes(info_, (size + 511) / 512 * 512 - size, input_))
        log_fatal(_("Unexpected end of archive %s"), archive_);
    return data;
}

long long tar_unpacker::run()
{
    tar_extended ext;
    bool extended = false;
    tar_record rec;
    while (next_block(&rec, extended)) {
        if (all_zero(rec.data))
            continue;
        if (!tar_checksum_ok(rec.data))
            damaged();
        unsigned long long size = 0;
        if (!tar_number(rec.hdr.size, sizeof rec.hdr.size, &size))
            damaged();
        switch (rec.hdr.typeflag) {
        case 'L':
        case 'K': {
            // GNU long names: the name is the record's data.
            std::string data = record_data(size);
            std::string text = data.substr(0, strnlen(data.c_str(), data.size()));
            if (rec.hdr.typeflag == 'L') {
                ext.path = text;
                ext.has_path = true;
            } else {
                ext.linkpath = text;
                ext.has_linkpath = true;
            }
            extended = true;
            continue;
        }
        case 'x':
        case 'X':
            if (!tar_pax_records(record_data(size), &ext))
                damaged();
            extended = true;
            pax_ = true;
            continue;
        case 'g': {
            // Global pax records: nothing in them changes where or how
            // members are unpacked.
            pax_ = true;
            tar_extended global;
            if (!tar_pax_records(record_data(size), &global))
                damaged();
            continue;
        }
        case 'V':
            // A volume label is no member.
            if (!skip_bytes(info_, (size + 511) / 512 * 512, input_))
                log_fatal(_("Unexpected end of archive %s"), archive_);
            continue;
        default:
            break;
        }
        member(rec, ext);
        ext = tar_extended();
        extended = false;
    }
    if (file_read_error(input_))
        log_fatal(_("Unable to read %s"), archive_);
    folders_.finish(info_);
    return total_;
}

void tar_unpacker::member(const tar_record& rec, const tar_extended& ext)
{
    std::string name = text_field(rec.hdr.name, sizeof rec.hdr.name);
    // Only a POSIX header has a prefix field; the old GNU header keeps
    // other fields in those bytes.
    if (std::memcmp(rec.hdr.magic, "ustar\0", 6) == 0 && rec.hdr.prefix[0])
        name = text_field(rec.hdr.prefix, sizeof rec.hdr.prefix) + "/" + name;
    if (ext.has_path)
        name = ext.path;
    if (ext.has_sparse_name)
        name = ext.sparse_name;
    std::string link = ext.has_linkpath ? ext.linkpath : text_field(rec.hdr.linkname, sizeof rec.hdr.linkname);
    unsigned long long size = 0, mode_field = 0;
    tar_number(rec.hdr.size, sizeof rec.hdr.size, &size);
    if (ext.has_size)
        size = ext.size;
    if (!tar_number(rec.hdr.mode, sizeof rec.hdr.mode, &mode_field))
        damaged();
    const int mode = int(mode_field & 07777);
    char type = rec.hdr.typeflag;
    // The old (v7) header has no folder type: a file whose name ends in "/"
    // is a folder, as tar readers have always taken it. Its size still
    // counts data blocks, as for any file header.
    const bool v7_folder = (type == '\0' || type == '0') && !name.empty() && name.back() == '/';
    // Links, folders and special files have no data, whatever their size
    // field says, nor do most hard links; a member of another kind has its
    // size in data.
    bool has_data = type != '1' && type != '2' && type != '3' && type != '4' && type != '5' && type != '6';
    if (type == '1' && size > 0)
        has_data = link_carries_data(rec, ext);
    if (v7_folder)
        type = '5';
    const unsigned long long padded = has_data ? (size + 511) / 512 * 512 : 0;
    used_ = 0;

    // What the member puts on the disk, counted in the result.
    unsigned long long installed = size;
    const std::string rel = member_name(name);
    const std::string target = std::string(dest_) + "/" + rel;
    const bool allowed = member_path_allowed(info_, dest_, name.c_str(), type == '5' || type == 'D');
    const bool restoring = restoring_corrupt();
    if (rel.empty() && type != '5' && type != 'D') {
        log_warning(_("Refusing to unpack '%s' outside the install folder"), name.c_str());
    } else if (!allowed || rel.empty()) {
        // Refused (warned), or the destination itself.
    } else {
        switch (type) {
        case '\0':
        case '0':
        case '7':
            if (restoring && !file_is_corrupt(info_->product, target.c_str()))
                break;
            if (ext.sparse) {
                std::vector<sparse_region> map = ext.sparse_major == 1 ? data_map(size) : ext.map;
                unsigned long long stored = 0;
                if (!ext.has_realsize || !tar_sparse_map_valid(map, ext.realsize, &stored) || used_ + stored > size)
                    damaged();
                sparse(rel, target, mode, map, ext.realsize);
                installed = ext.realsize;
            } else {
                regular(rel, target, mode, size);
            }
            break;
        case 'S': {
            if (restoring && !file_is_corrupt(info_->product, target.c_str()))
                break;
            std::vector<sparse_region> map;
            unsigned long long realsize = 0, stored = 0;
            bool ok = tar_old_sparse_entries(rec.data + old_sparse_entries, 4, &map) &&
                      tar_number(reinterpret_cast<const char*>(rec.data) + old_sparse_realsize, 12, &realsize);
            for (bool more = rec.data[old_sparse_extended] != 0; ok && more;) {
                tar_record extension;
                if (!next_block(&extension, true))
                    damaged();
                ok = tar_old_sparse_entries(extension.data, extension_entries, &map);
                more = extension.data[extension_extended] != 0;
            }
            if (!ok || !tar_sparse_map_valid(map, realsize, &stored) || stored > size)
                damaged();
            sparse(rel, target, mode, map, realsize);
            installed = realsize;
            break;
        }
        case '1':
            if (restoring && !file_is_corrupt(info_->product, target.c_str()))
                break;
            if (make_hardlink_member(info_, dest_, rel, link, mutable_, archive_) && has_data)
                link_data(std::string(dest_) + "/" + member_name(link), target, size);
            break;
        case '2':
            if (!restoring)
                make_symlink_member(info_, target, link, rel, archive_);
            break;
        case '3':
        case '4':
        case '6': {
            if (restoring && !file_is_corrupt(info_->product, target.c_str()))
                break;
            unsigned long long major = 0, minor = 0;
            tar_number(rec.hdr.devmajor, sizeof rec.hdr.devmajor, &major);
            tar_number(rec.hdr.devminor, sizeof rec.hdr.devminor, &minor);
            mode_t kind = type == '3' ? S_IFCHR : type == '4' ? S_IFBLK : S_IFIFO;
            make_special_member(info_, target, kind | mode_t(mode), makedev(unsigned(major), unsigned(minor)), rel,
                                archive_);
            break;
        }
        case '5':
        case 'D':
            if (!restoring)
                folders_.make(info_, target, mode, rel, archive_);
            break;
        case 'M':
            log_fatal(_("The archive %s continues a member of another volume"), archive_);
        default:
            log_warning(_("Tar: '%s' is unknown file type: %c"), name.c_str(), type);
            break;
        }
    }
    // The data blocks that were not consumed; the first may have been read
    // ahead.
    if (has_data && has_ahead_) {
        has_ahead_ = false;
        used_ += 512;
    }
    if (used_ > padded || !skip_bytes(info_, padded - used_, input_))
        log_fatal(_("Unexpected end of archive %s"), archive_);
    total_ += (long long)installed;
}

bool tar_unpacker::link_carries_data(const tar_record& rec, const tar_extended& ext)
{
    if (pax_ || ext.has_size)
        return true;
    if (std::memcmp(rec.hdr.magic, "ustar\0", 6) != 0)
        return false;
    if (!next_block(&ahead_, false))
        return false;
    has_ahead_ = true;
    return !all_zero(ahead_.data) && !tar_checksum_ok(ahead_.data);
}

void tar_unpacker::link_data(const std::string& from, const std::string& target, unsigned long long size)
{
    // Only a file of this installation takes them; for a file that was
    // there before, or a link, FIFO or device, they are dropped.
    struct stat st;
    if (!made_by_this_run(from.c_str()) || lstat(from.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return;
    stream* out = file_open(info_, target.c_str(), "wl");
    if (!out)
        member_failed(target, archive_);
    member_copy copied;
    if (has_ahead_) {
        has_ahead_ = false;
        used_ += 512;
        const int first = int(std::min<unsigned long long>(size, 512));
        if (file_write(info_, ahead_.data, first, out) != first)
            log_fatal(_("Short write on %s"), target.c_str());
        info_->installed_bytes += (unsigned long long)first;
        copied.position = (unsigned long long)first;
        size -= (unsigned long long)first;
    }
    copy_into(info_, input_, out, size, copied.position + size, label_, update_, &copied);
    used_ += copied.copied;
    finish_member(info_, out, target, &copied);
    // Both names of the file now hold these bytes.
    set_file_digest(info_, from.c_str(), copied.md5);
    set_file_digest(info_, target.c_str(), copied.md5);
}

void tar_unpacker::finish_file(stream* out, const std::string& target, int mode, member_copy* copied)
{
    finish_member(info_, out, target, copied);
    if (md5sum_ && strcasecmp(md5sum_, get_md5(copied->md5)) != 0)
        log_fatal(_("File '%s' has an invalid checksum! Aborting."), target.c_str());
    file_chmod(info_, target.c_str(), mode_override_ ? mode_override_ : mode);
}

stream* tar_unpacker::open_file(const std::string& rel, const std::string& target, member_copy* copied)
{
    stream* out = open_member(info_, target, mutable_, copied);
    if (!out)
        member_failed(rel, archive_);
    return out;
}

void tar_unpacker::regular(const std::string& rel, const std::string& target, int mode, unsigned long long size)
{
    member_copy copied;
    stream* out = open_file(rel, target, &copied);
    copy_into(info_, input_, out, size, size, label_, update_, &copied);
    used_ += copied.copied;
    finish_file(out, target, mode, &copied);
}

std::vector<sparse_region> tar_unpacker::data_map(unsigned long long size)
{
    // Decimal lines: the number of regions, then offset and length of each,
    // padded with zeros to the end of a block.
    std::string text;
    std::vector<unsigned long long> numbers;
    unsigned long long count = 0;
    size_t at = 0;
    while (numbers.empty() || numbers.size() < 1 + 2 * count) {
        size_t newline = text.find('\n', at);
        if (newline == std::string::npos) {
            if (used_ + 512 > size)
                damaged();
            char block[512];
            read_exact(block, 512);
            text.append(block, 512);
            continue;
        }
        unsigned long long n = 0;
        if (!tar_decimal(text.substr(at, newline - at), &n))
            damaged();
        numbers.push_back(n);
        if (numbers.size() == 1) {
            // Each region takes at least four bytes of the map.
            if (n > size / 4)
                damaged();
            count = n;
        }
        at = newline + 1;
    }
    std::vector<sparse_region> map;
    for (unsigned long long i = 0; i < count; ++i)
        map.push_back({numbers[1 + 2 * i], numbers[2 + 2 * i]});
    return map;
}

void tar_unpacker::sparse(const std::string& rel, const std::string& target, int mode,
                          const std::vector<sparse_region>& map, unsigned long long realsize)
{
    member_copy copied;
    stream* out = open_file(rel, target, &copied);
    unsigned long long at = 0;
    bool going = true;
    for (const sparse_region& r : map) {
        if (!going)
            break;
        if (file_write_hole(info_, r.offset - at, out) < 0)
            log_fatal(_("Short write on %s"), target.c_str());
        copied.position = r.offset;
        going = copy_into(info_, input_, out, r.numbytes, realsize, label_, update_, &copied);
        at = r.offset + r.numbytes;
    }
    used_ += copied.copied;
    if (going) {
        if (file_write_hole(info_, realsize - at, out) < 0)
            log_fatal(_("Short write on %s"), target.c_str());
        if (update_)
            update_(info_, target.c_str(), size_t(realsize), size_t(realsize), label_);
    }
    finish_file(out, target, mode, &copied);
}

long long TarCopy(install_info* info, const char* path, const char* dest, const char* label, xmlNodePtr node,
                  UIUpdate update)
{
    log_debug("TAR: Copy %s -> %s", path, dest);
    stream* input = file_open(info, path, "ra");
    if (!input)
        log_fatal(_("Unable to read %s"), path);
    long long total = tar_unpacker(info, input, path, dest, label, node, update).run();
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
