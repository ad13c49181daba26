#pragma once
// Reading a gzip-compressed tar file through libarchive, the in-process
// reference of the benchmarks that unpack or load packages.
#include <archive.h>
#include <archive_entry.h>

#include <cstdio>
#include <functional>
#include <string>

namespace bench {

// Calls member(reader, entry) for every member of the archive, in order,
// until it returns false; false (with libarchive's message on standard
// error) when the archive cannot be read or a member says so.
inline bool each_tar_member(const std::string& path, const std::function<bool(archive*, archive_entry*)>& member)
{
    archive* in = archive_read_new();
    archive_read_support_filter_gzip(in);
    archive_read_support_format_tar(in);
    bool ok = archive_read_open_filename(in, path.c_str(), 1 << 16) == ARCHIVE_OK;
    archive_entry* entry = nullptr;
    while (ok) {
        const int r = archive_read_next_header(in, &entry);
        if (r == ARCHIVE_EOF)
            break;
        ok = r == ARCHIVE_OK && member(in, entry);
    }
    if (!ok && archive_error_string(in))
        std::fprintf(stderr, "libarchive: %s\n", archive_error_string(in));
    archive_read_free(in);
    return ok;
}

} // namespace bench
