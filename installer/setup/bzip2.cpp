#include "bzip2.h"

#include <bzlib.h>

#include <cstring>
#include <new>

struct bzip2_reader {
    FILE* fp = nullptr;
    bz_stream strm{};
    bool open = false;    // strm holds a decompressor
    bool ended = false;   // all data read
    bool failed = false;  // damaged or cut off
    int pushed = -1;      // a byte put back, or -1
    char in[65536];
};

namespace {

bool begin_stream(bzip2_reader* r)
{
    // The decompressor's set-up leaves the input fields alone, so input
    // left over from the stream before is read next.
    char* next = r->strm.next_in;
    unsigned avail = r->strm.avail_in;
    r->strm.bzalloc = nullptr;
    r->strm.bzfree = nullptr;
    r->strm.opaque = nullptr;
    r->open = BZ2_bzDecompressInit(&r->strm, 0, 0) == BZ_OK;
    r->strm.next_in = next;
    r->strm.avail_in = avail;
    return r->open;
}

bool fill(bzip2_reader* r)
{
    size_t n = std::fread(r->in, 1, sizeof r->in, r->fp);
    r->strm.next_in = r->in;
    r->strm.avail_in = unsigned(n);
    return n > 0;
}

// After the end of one stream: another one may follow (files joined, or
// made by parallel compressors); anything else after it is not data.
void next_stream(bzip2_reader* r)
{
    BZ2_bzDecompressEnd(&r->strm);
    r->open = false;
    if (r->strm.avail_in < 4) {
        unsigned have = r->strm.avail_in;
        std::memmove(r->in, r->strm.next_in, have);
        size_t n = std::fread(r->in + have, 1, sizeof r->in - have, r->fp);
        r->strm.next_in = r->in;
        r->strm.avail_in = unsigned(have + n);
    }
    if (r->strm.avail_in < 4 ||
        !bzip2_magic(reinterpret_cast<const unsigned char*>(r->strm.next_in), r->strm.avail_in)) {
        r->ended = true;
        return;
    }
    if (!begin_stream(r))
        r->failed = true;
}

} // namespace

bool bzip2_magic(const unsigned char* head, size_t len)
{
    return len >= 4 && head[0] == 'B' && head[1] == 'Z' && head[2] == 'h' && head[3] >= '1' && head[3] <= '9';
}

bzip2_reader* bzip2_open(FILE* fp)
{
    auto* r = new (std::nothrow) bzip2_reader;
    if (!r)
        return nullptr;
    r->fp = fp;
    if (!begin_stream(r)) {
        delete r;
        return nullptr;
    }
    return r;
}

int bzip2_read(bzip2_reader* r, void* buf, int len)
{
    if (len <= 0)
        return 0;
    char* out = static_cast<char*>(buf);
    int done = 0;
    if (r->pushed >= 0) {
        out[done++] = char(r->pushed);
        r->pushed = -1;
    }
    r->strm.next_out = out + done;
    r->strm.avail_out = unsigned(len - done);
    while (r->strm.avail_out > 0 && !r->ended && !r->failed) {
        bool file_ended = r->strm.avail_in == 0 && !fill(r);
        unsigned before = r->strm.avail_out;
        int rc = BZ2_bzDecompress(&r->strm);
        if (rc == BZ_STREAM_END)
            next_stream(r);
        else if (rc != BZ_OK)
            r->failed = true;
        else if (file_ended && r->strm.avail_out == before)
            r->failed = true;  // the data ends inside a stream: cut off
    }
    return len - int(r->strm.avail_out);
}

void bzip2_unread(bzip2_reader* r, unsigned char byte) { r->pushed = byte; }

bool bzip2_eof(const bzip2_reader* r) { return r->pushed < 0 && (r->ended || r->failed); }

bool bzip2_failed(const bzip2_reader* r) { return r->failed || std::ferror(r->fp); }

bool bzip2_close(bzip2_reader* r)
{
    if (r->open)
        BZ2_bzDecompressEnd(&r->strm);
    bool ok = std::fclose(r->fp) == 0;
    delete r;
    return ok;
}
