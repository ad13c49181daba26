#pragma once
// The records that GNU tar and POSIX pax put before a member (long names,
// extended headers) and the maps of sparse members, read into what they
// say about the member.
#include <cstddef>
#include <string>
#include <vector>

// One stretch of data of a sparse member: where it lies in the file and
// how many bytes it has. The rest of the file is a hole.
struct sparse_region {
    unsigned long long offset;
    unsigned long long numbytes;
};

// What the records before a member say about it; each value given replaces
// the one of the member's own header.
struct tar_extended {
    std::string path, linkpath;
    bool has_path = false, has_linkpath = false;
    unsigned long long size = 0;
    bool has_size = false;
    // A sparse member in a pax form: 0.0 and 0.1 carry the map in the
    // record, 1.0 at the start of the member's data.
    bool sparse = false;
    unsigned long long sparse_major = 0;
    std::string sparse_name;
    bool has_sparse_name = false;
    unsigned long long realsize = 0;
    bool has_realsize = false;
    std::vector<sparse_region> map;
    unsigned long long next_offset = 0;
    bool has_next_offset = false;
};

// A header's checksum: the sum of its bytes with the checksum field taken
// as blanks, unsigned or (as some old archivers wrote it) signed.
bool tar_checksum_ok(const unsigned char* block);
// A numeric header field: octal digits (after blanks), or base-256 when the
// first byte has its high bit set. False when the value does not fit.
bool tar_number(const char* field, size_t len, unsigned long long* value);
// Plain decimal digits, as pax values and sparse maps write numbers.
bool tar_decimal(const std::string& text, unsigned long long* value);
// Reads pax records "LENGTH KEY=VALUE\n" into ext (only the keys that
// decide where and how a member is unpacked); false when they are
// malformed.
bool tar_pax_records(const std::string& data, tar_extended* ext);
// The entries of an old GNU sparse header or its extension blocks: count
// pairs of 12-byte octal numbers; an empty pair ends the list.
bool tar_old_sparse_entries(const unsigned char* entries, int count, std::vector<sparse_region>* map);
// Whether a map fits a file of realsize bytes: regions in order, not
// overlapping, inside the file. stored is the sum of their lengths, the
// bytes the archive holds.
bool tar_sparse_map_valid(const std::vector<sparse_region>& map, unsigned long long realsize,
                          unsigned long long* stored);
