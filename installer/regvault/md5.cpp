/*
 * Computes MD5 digests of memory and files and turns them into hexadecimal text and back. A digest
 * runs through one context: md5_init sets it up, md5_write feeds it in pieces of any size,
 * md5_final pads it and leaves the result in the context's own buffer. Whole 64-byte blocks go to
 * transform, which folds them into the four state words; a remainder waits in the buffer for the
 * next write. md5_compute drives this sequence over a file. The two text converters return static
 * buffers, so a later call overwrites an earlier result and threads must not share them.
 */
#include "md5.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// n must lie between 1 and 31, since a shift by 32 is undefined; the rounds below use 4 to 23.
inline uint32_t rol(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// Works for any alignment and host byte order: bytes 01 02 03 04 give 0x04030201. Widening each
// byte first keeps the shift by 24 out of the sign bit of an int.
inline uint32_t load_le32(const unsigned char* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline void store_le32(unsigned char* p, uint32_t v)
{
    p[0] = v & 0xff;
    p[1] = (v >> 8) & 0xff;
    p[2] = (v >> 16) & 0xff;
    p[3] = (v >> 24) & 0xff;
}

void transform(MD5_CONTEXT* ctx, const unsigned char* data)
{
    uint32_t X[16];
    for (int i = 0; i < 16; ++i)
        X[i] = load_le32(data + 4 * i);
    uint32_t a = ctx->A, b = ctx->B, c = ctx->C, d = ctx->D;

// Picks the bits of c where b is 1 and those of d where b is 0, without needing ~b.
#define FF(b, c, d) (d ^ (b & (c ^ d)))
#define FH(b, c, d) (b ^ c ^ d)
#define FI(b, c, d) (c ^ (b | ~d))
#define OP(f, a, b, c, d, k, s, T) a = b + rol(a + f(b, c, d) + X[k] + T, s)
    // The second round's (b & d) | (c & ~d) has no common bits, so it can be
    // added in two halves; the half without b starts before b is known.
#define OPG(a, b, c, d, k, s, T) a = b + rol(a + X[k] + T + (c & ~d) + (b & d), s)

    // Each step changes only its first variable, and the next step takes that one as its b, so the
    // steps depend on each other and cannot be reordered. The names rotate instead of the values
    // being moved.
    OP(FF, a, b, c, d, 0, 7, 0xd76aa478); OP(FF, d, a, b, c, 1, 12, 0xe8c7b756);
    OP(FF, c, d, a, b, 2, 17, 0x242070db); OP(FF, b, c, d, a, 3, 22, 0xc1bdceee);
    OP(FF, a, b, c, d, 4, 7, 0xf57c0faf); OP(FF, d, a, b, c, 5, 12, 0x4787c62a);
    OP(FF, c, d, a, b, 6, 17, 0xa8304613); OP(FF, b, c, d, a, 7, 22, 0xfd469501);
    OP(FF, a, b, c, d, 8, 7, 0x698098d8); OP(FF, d, a, b, c, 9, 12, 0x8b44f7af);
    OP(FF, c, d, a, b, 10, 17, 0xffff5bb1); OP(FF, b, c, d, a, 11, 22, 0x895cd7be);
    OP(FF, a, b, c, d, 12, 7, 0x6b901122); OP(FF, d, a, b, c, 13, 12, 0xfd987193);
    OP(FF, c, d, a, b, 14, 17, 0xa679438e); OP(FF, b, c, d, a, 15, 22, 0x49b40821);

    // Each round reads all sixteen words once in its own order: here the index starts at 1 and
    // grows by 5 modulo 16 (1, 6, 11, 0), next from 5 by 3, last from 0 by 7.
    OPG(a, b, c, d, 1, 5, 0xf61e2562); OPG(d, a, b, c, 6, 9, 0xc040b340);
    OPG(c, d, a, b, 11, 14, 0x265e5a51); OPG(b, c, d, a, 0, 20, 0xe9b6c7aa);
    OPG(a, b, c, d, 5, 5, 0xd62f105d); OPG(d, a, b, c, 10, 9, 0x02441453);
    OPG(c, d, a, b, 15, 14, 0xd8a1e681); OPG(b, c, d, a, 4, 20, 0xe7d3fbc8);
    OPG(a, b, c, d, 9, 5, 0x21e1cde6); OPG(d, a, b, c, 14, 9, 0xc33707d6);
    OPG(c, d, a, b, 3, 14, 0xf4d50d87); OPG(b, c, d, a, 8, 20, 0x455a14ed);
    OPG(a, b, c, d, 13, 5, 0xa9e3e905); OPG(d, a, b, c, 2, 9, 0xfcefa3f8);
    OPG(c, d, a, b, 7, 14, 0x676f02d9); OPG(b, c, d, a, 12, 20, 0x8d2a4c8a);

    OP(FH, a, b, c, d, 5, 4, 0xfffa3942); OP(FH, d, a, b, c, 8, 11, 0x8771f681);
    OP(FH, c, d, a, b, 11, 16, 0x6d9d6122); OP(FH, b, c, d, a, 14, 23, 0xfde5380c);
    OP(FH, a, b, c, d, 1, 4, 0xa4beea44); OP(FH, d, a, b, c, 4, 11, 0x4bdecfa9);
    OP(FH, c, d, a, b, 7, 16, 0xf6bb4b60); OP(FH, b, c, d, a, 10, 23, 0xbebfbc70);
    OP(FH, a, b, c, d, 13, 4, 0x289b7ec6); OP(FH, d, a, b, c, 0, 11, 0xeaa127fa);
    OP(FH, c, d, a, b, 3, 16, 0xd4ef3085); OP(FH, b, c, d, a, 6, 23, 0x04881d05);
    OP(FH, a, b, c, d, 9, 4, 0xd9d4d039); OP(FH, d, a, b, c, 12, 11, 0xe6db99e5);
    OP(FH, c, d, a, b, 15, 16, 0x1fa27cf8); OP(FH, b, c, d, a, 2, 23, 0xc4ac5665);

    OP(FI, a, b, c, d, 0, 6, 0xf4292244); OP(FI, d, a, b, c, 7, 10, 0x432aff97);
    OP(FI, c, d, a, b, 14, 15, 0xab9423a7); OP(FI, b, c, d, a, 5, 21, 0xfc93a039);
    OP(FI, a, b, c, d, 12, 6, 0x655b59c3); OP(FI, d, a, b, c, 3, 10, 0x8f0ccc92);
    OP(FI, c, d, a, b, 10, 15, 0xffeff47d); OP(FI, b, c, d, a, 1, 21, 0x85845dd1);
    OP(FI, a, b, c, d, 8, 6, 0x6fa87e4f); OP(FI, d, a, b, c, 15, 10, 0xfe2ce6e0);
    OP(FI, c, d, a, b, 6, 15, 0xa3014314); OP(FI, b, c, d, a, 13, 21, 0x4e0811a1);
    OP(FI, a, b, c, d, 4, 6, 0xf7537e82); OP(FI, d, a, b, c, 11, 10, 0xbd3af235);
    OP(FI, c, d, a, b, 2, 15, 0x2ad7d2bb); OP(FI, b, c, d, a, 9, 21, 0xeb86d391);
#undef OP
#undef FF
#undef OPG
#undef FH
#undef FI

    // Added to the old state, not assigned, so every block depends on all blocks before it; the
    // sums wrap modulo 2^32.
    ctx->A += a;
    ctx->B += b;
    ctx->C += c;
    ctx->D += d;
}

} // namespace

// buf needs no clearing, because only bytes below count are ever read from it. A context must come
// through here again before it is reused after md5_final.
void md5_init(MD5_CONTEXT* ctx)
{
    ctx->A = 0x67452301;
    ctx->B = 0xefcdab89;
    ctx->C = 0x98badcfe;
    ctx->D = 0x10325476;
    ctx->nblocks = 0;
    ctx->count = 0;
}

// On return count is below 64. Example: with 10 bytes pending, a write of 100 uses 54 to fill the
// block, processes it and keeps the other 46.
void md5_write(MD5_CONTEXT* ctx, const void* inbuf_arg, size_t inlen)
{
    const unsigned char* inbuf = static_cast<const unsigned char*>(inbuf_arg);
    if (ctx->count == 64) {
        transform(ctx, ctx->buf);
        ctx->count = 0;
        ctx->nblocks++;
    }
    if (!inbuf)
        return;
    if (ctx->count) {
        while (inlen && ctx->count < 64) {
            ctx->buf[ctx->count++] = *inbuf++;
            --inlen;
        }
        // Processes the block if it has just become full; otherwise this call does nothing.
        md5_write(ctx, nullptr, 0);
        if (!inlen)
            return;
    }
    // The buffer is empty here, so full blocks are read straight from the caller's memory without
    // a copy.
    while (inlen >= 64) {
        transform(ctx, inbuf);
        ctx->count = 0;
        ctx->nblocks++;
        inlen -= 64;
        inbuf += 64;
    }
    while (inlen--)
        ctx->buf[ctx->count++] = *inbuf++;
}

void md5_final(MD5_CONTEXT* ctx)
{
    md5_write(ctx, nullptr, 0);
    // The bit count is kept in 64 bits: nblocks alone would wrap at 256 GiB.
    uint64_t bits = (uint64_t(ctx->nblocks) * 64 + uint64_t(ctx->count)) * 8;
    // The 0x80 byte and the 8-byte length must both fit. With 55 bytes pending the mark lands at
    // index 55 and the length follows directly; with 56 the mark and zeros fill this block and the
    // length needs another.
    if (ctx->count < 56) {
        ctx->buf[ctx->count++] = 0x80;
        while (ctx->count < 56)
            ctx->buf[ctx->count++] = 0;
    } else {
        ctx->buf[ctx->count++] = 0x80;
        while (ctx->count < 64)
            ctx->buf[ctx->count++] = 0;
        transform(ctx, ctx->buf);
        // Only 56 bytes are cleared, as the length overwrites the last eight.
        std::memset(ctx->buf, 0, 56);
    }
    // Lowest byte first: a 3-byte message has 24 bits, so buf[56] is 24 and the rest are zero.
    for (int i = 0; i < 8; ++i)
        ctx->buf[56 + i] = (bits >> (8 * i)) & 0xff;
    transform(ctx, ctx->buf);
    store_le32(ctx->buf, ctx->A);
    store_le32(ctx->buf + 4, ctx->B);
    store_le32(ctx->buf + 8, ctx->C);
    store_le32(ctx->buf + 12, ctx->D);
}

const char* get_md5(const unsigned char* md5)
{
    static char text[33];
    static const char digits[] = "0123456789abcdef";
    for (int i = 0; i < 16; ++i) {
        text[2 * i] = digits[md5[i] >> 4];
        text[2 * i + 1] = digits[md5[i] & 0xf];
    }
    text[32] = '\0';
    return text;
}

namespace {

// The value of a hexadecimal digit of either case, -1 for any other byte;
// a table, since digits and letters alternate at random in a digest.
constexpr std::array<signed char, 256> hex_values = [] {
    std::array<signed char, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[size_t(c)] = static_cast<signed char>(c >= '0' && c <= '9'   ? c - '0'
                                                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                                       : -1);
    return t;
}();

// The cast matters where char is signed: a byte from 0x80 up would otherwise become a negative
// index.
int hex_value(char c) { return hex_values[(unsigned char)c]; }

} // namespace

const unsigned char* get_md5_bin(const char* text)
{
    static unsigned char bin[16];
    for (int i = 0; i < 16; ++i) {
        const int high = hex_value(text[2 * i]);
        // The second digit is read only after a first: a short text ends
        // at its terminating zero.
        const int low = high < 0 ? -1 : hex_value(text[2 * i + 1]);
        // -1 has its sign bit set, so the OR is negative if either digit is invalid; one test
        // covers both.
        if ((high | low) >= 0) {
            // Every digest read from a document takes this way: a pair of
            // digits needs no strtol.
            bin[i] = (unsigned char)(high << 4 | low);
            continue;
        }
        // Takes what strtol can read of the pair: "4g" gives 4 and "zz" gives 0. For the text
        // "abc" the bytes are ab, 0c, then zeros.
        char pair[3] = {text[2 * i], text[2 * i] ? text[2 * i + 1] : '\0', '\0'};
        bin[i] = (unsigned char)std::strtol(pair, nullptr, 16);
        if (!text[2 * i] || !text[2 * i + 1]) {
            // A short text stops here instead of reading past its end.
            for (int j = i + 1; j < 16; ++j)
                bin[j] = 0;
            break;
        }
    }
    return bin;
}

int md5_compute(const char* path, char md5sum[33], int unpack)
{
    // Large blocks straight into one buffer: the read calls, not the digest,
    // decide the speed on a warm page cache.
    const size_t block = 256 * 1024;
    std::unique_ptr<unsigned char[]> buf(new unsigned char[block]);
    MD5_CONTEXT ctx;
    md5_init(&ctx);
    if (unpack) {
        gzFile zf = gzopen(path, "rb");
        if (!zf) {
            perror(path);
            return -1;
        }
        // zlib accepts a new buffer size only before the first read.
        gzbuffer(zf, unsigned(block));
        int n;
        while ((n = gzread(zf, buf.get(), unsigned(block))) > 0)
            md5_write(&ctx, buf.get(), size_t(n));
        gzclose(zf);
    } else {
        int fd = open(path, O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            perror(path);
            return -1;
        }
        posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
        for (;;) {
            ssize_t n = read(fd, buf.get(), block);
            // A signal that interrupts the read is not the end of the file; stopping here would
            // give the digest of a part.
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            md5_write(&ctx, buf.get(), size_t(n));
        }
        close(fd);
    }
    md5_final(&ctx);
    // Copies the 32 digits and the terminating zero out of the static buffer before another call
    // can replace them.
    std::memcpy(md5sum, get_md5(ctx.buf), 33);
    return 0;
}
