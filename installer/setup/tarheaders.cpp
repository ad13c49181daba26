/*
 * Turns raw tar header fields and pax records into numbers, names and sparse maps. tar_number
 * reads the header fields and tar_decimal the text numbers; the other readers build on these two.
 * tar_pax_records cuts its data into records and hands each pair to pax_record, which fills the
 * tar_extended. Maps are only appended to, and what was read before a failure stays in the output.
 * tar_sparse_map_valid is a separate step for the caller.
 */
#include "tarheaders.h"

#include <climits>
#include <cstring>

bool tar_checksum_ok(const unsigned char* block)
{
    unsigned long long stored = 0;
    if (!tar_number(reinterpret_cast<const char*>(block) + 148, 8, &stored))
        return false;
    // A field of no digits at all is no checksum.
    bool digits = false;
    // tar_number gives true and 0 for a field of blanks or zero bytes, so digits are looked for
    // here; an all-zero block fails at this point.
    for (int i = 148; i < 156; ++i)
        digits = digits || (block[i] >= '0' && block[i] <= '7');
    if (!digits)
        return false;
    unsigned long long sum = 0;
    long long signed_sum = 0;
    for (int i = 0; i < 512; ++i) {
        // The eight blanks alone add 256. The two sums differ once a byte is 0x80 or more: 0xe9
        // adds 233 to one and takes 23 from the other.
        unsigned char b = i >= 148 && i < 156 ? ' ' : block[i];
        sum += b;
        signed_sum += static_cast<signed char>(b);
    }
    return stored == sum || (long long)stored == signed_sum;
}

bool tar_number(const char* field, size_t len, unsigned long long* value)
{
    const unsigned char* f = reinterpret_cast<const unsigned char*>(field);
    unsigned long long v = 0;
    if (len > 0 && (f[0] & 0x80)) {
        // Base-256, big-endian; a negative number (first byte 0xff) is no
        // size or mode.
        if (f[0] == 0xff)
            return false;
        v = f[0] & 0x7f;
        for (size_t i = 1; i < len; ++i) {
            // The top byte of v must be clear before the shift, or its bits would be lost. Leading
            // zero bytes are harmless, so a 12-byte field passes while its value fits.
            if (v > (ULLONG_MAX >> 8))
                return false;
            v = v << 8 | f[i];
        }
        *value = v;
        return true;
    }
    size_t i = 0;
    while (i < len && f[i] == ' ')
        ++i;
    // The first byte that is no octal digit ends the number without an error: "0000644" gives 420,
    // and no digits at all give 0.
    for (; i < len && f[i] >= '0' && f[i] <= '7'; ++i) {
        if (v > (ULLONG_MAX >> 3))
            return false;
        v = v * 8 + unsigned(f[i] - '0');
    }
    *value = v;
    return true;
}

bool tar_decimal(const std::string& text, unsigned long long* value)
{
    if (text.empty())
        return false;
    unsigned long long v = 0;
    for (char c : text) {
        // The limit leaves room for whatever digit comes next, so v * 10 + 9 cannot wrap.
        if (c < '0' || c > '9' || v > (ULLONG_MAX - 9) / 10)
            return false;
        v = v * 10 + unsigned(c - '0');
    }
    *value = v;
    return true;
}

namespace {

// Offsets and lengths alternate: "0,512,1024,100" gives {0, 512} and {1024, 100}. An offset
// without a length fails.
bool sparse_map_text(const std::string& text, std::vector<sparse_region>* map)
{
    size_t start = 0;
    while (start < text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos)
            return false;
        size_t end = text.find(',', comma + 1);
        if (end == std::string::npos)
            end = text.size();
        sparse_region r;
        if (!tar_decimal(text.substr(start, comma - start), &r.offset) ||
            !tar_decimal(text.substr(comma + 1, end - comma - 1), &r.numbytes))
            return false;
        map->push_back(r);
        start = end + 1;
    }
    return true;
}

bool pax_record(const std::string& key, const std::string& value, tar_extended* ext)
{
    if (key == "path") {
        ext->path = value;
        ext->has_path = true;
    } else if (key == "linkpath") {
        ext->linkpath = value;
        ext->has_linkpath = true;
    } else if (key == "size") {
        ext->has_size = tar_decimal(value, &ext->size);
        return ext->has_size;
    } else if (key.rfind("GNU.sparse.", 0) == 0) {
        ext->sparse = true;
        std::string what = key.substr(11);
        unsigned long long n = 0;
        if (what == "name") {
            ext->sparse_name = value;
            ext->has_sparse_name = true;
        } else if (what == "realsize" || what == "size") {
            ext->has_realsize = tar_decimal(value, &ext->realsize);
            return ext->has_realsize;
        } else if (what == "major") {
            return tar_decimal(value, &ext->sparse_major);
        } else if (what == "offset") {
            ext->has_next_offset = tar_decimal(value, &ext->next_offset);
            return ext->has_next_offset;
        } else if (what == "numbytes") {
            // The offset record comes first and waits in ext for this one. It is used up here, so
            // a second length without an offset of its own fails.
            if (!ext->has_next_offset || !tar_decimal(value, &n))
                return false;
            ext->map.push_back({ext->next_offset, n});
            ext->has_next_offset = false;
        } else if (what == "map") {
            return sparse_map_text(value, &ext->map);
        }
    }
    // Other keys (times, owners, character sets) do not change where or how
    // a member is unpacked.
    return true;
}

} // namespace

bool tar_pax_records(const std::string& data, tar_extended* ext)
{
    size_t at = 0;
    while (at < data.size()) {
        // Records stop at the first zero byte: the rest of the block.
        if (data[at] == '\0')
            return data.find_first_not_of('\0', at) == std::string::npos;
        size_t space = data.find(' ', at);
        unsigned long long length = 0;
        // The length counts the whole record with its own digits, blank and newline: "12
        // path=a/b\n" is 12 bytes. It must lie within data before the last byte is looked at.
        if (space == std::string::npos || !tar_decimal(data.substr(at, space - at), &length) ||
            length < space - at + 3 || length > data.size() - at || data[at + length - 1] != '\n')
            return false;
        std::string record = data.substr(space + 1, at + length - 1 - space - 1);
        size_t equals = record.find('=');
        if (equals == std::string::npos || equals == 0 || !pax_record(record.substr(0, equals), record.substr(equals + 1), ext))
            return false;
        at += length;
    }
    return true;
}

bool tar_old_sparse_entries(const unsigned char* entries, int count, std::vector<sparse_region>* map)
{
    for (int i = 0; i < count; ++i) {
        const char* e = reinterpret_cast<const char*>(entries) + i * 24;
        if (e[0] == '\0' && e[12] == '\0')
            return true;
        sparse_region r;
        if (!tar_number(e, 12, &r.offset) || !tar_number(e + 12, 12, &r.numbytes))
            return false;
        map->push_back(r);
    }
    return true;
}

bool tar_sparse_map_valid(const std::vector<sparse_region>& map, unsigned long long realsize,
                          unsigned long long* stored)
{
    unsigned long long end = 0, total = 0;
    for (const sparse_region& r : map) {
        // numbytes is compared first so that realsize - numbytes cannot wrap. With realsize 1000,
        // {1000, 0} passes and {990, 20} fails. As regions do not overlap, total cannot exceed
        // realsize.
        if (r.offset < end || r.numbytes > realsize || r.offset > realsize - r.numbytes)
            return false;
        end = r.offset + r.numbytes;
        total += r.numbytes;
    }
    *stored = total;
    return true;
}
