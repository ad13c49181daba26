#pragma once
// MD5 digests (RFC 1321) for the installer and the product database.
#include <cstddef>
#include <cstdint>

struct MD5_CONTEXT {
    uint32_t A, B, C, D;
    uint32_t nblocks;
    unsigned char buf[64];
    int count;
};

void md5_init(MD5_CONTEXT* ctx);
// Feeds bytes; with inbuf null it only processes a full pending block.
void md5_write(MD5_CONTEXT* ctx, const void* inbuf, size_t inlen);
// Finishes the digest: its 16 bytes are the first bytes of ctx->buf.
void md5_final(MD5_CONTEXT* ctx);

// 32 lowercase hexadecimal digits of a 16-byte digest (static buffer).
const char* get_md5(const unsigned char* md5);
// 16 bytes from 32 hexadecimal digits of either case (static buffer).
const unsigned char* get_md5_bin(const char* text);
// Digest of a file, unpacked through zlib when unpack is set. 0, or -1 when
// the file cannot be opened (md5sum is then left alone).
int md5_compute(const char* path, char md5sum[33], int unpack);
