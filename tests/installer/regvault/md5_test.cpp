/*
 * Checks the MD5 routines against fixed digests, against the md5sum program and against one
 * another. The digest helper runs the init, write and final calls in memory, and the file tests
 * use its result as the expected value for md5_compute. The tests with fixed digests therefore
 * carry the others: when they fail, a match between digest and md5_compute proves little. File
 * tests work in a temporary directory and need md5sum on the path.
 */
#include "md5.h"

#include "harness/childprocess.h"
#include "harness/tempdir.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

namespace {

// Feeds the data in a single write. After md5_final the digest bytes stand at the start of
// ctx.buf, where get_md5 reads them. Returning a std::string gives the caller its own copy of the
// text, so a later get_md5 call cannot change it.
std::string digest(const std::string& data)
{
    MD5_CONTEXT ctx;
    md5_init(&ctx);
    md5_write(&ctx, data.data(), data.size());
    md5_final(&ctx);
    return get_md5(ctx.buf);
}

struct Vector {
    std::string input;
    const char* md5;
};

TEST(Md5, Rfc1321Vectors)
{
    // The two long inputs need more than one 64-byte block. The one of 62 characters leaves no
    // room for the padding byte and the 8-byte length (62 + 1 + 8 = 71), and the one of 80 fills a
    // block and runs 16 bytes into the next.
    const Vector vectors[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Vector& v : vectors)
        EXPECT_EQ(digest(v.input), v.md5) << v.input;
}

// Padding is one marker byte, zeros and an 8-byte length. With 55 bytes it just fits (55 + 1 + 8 =
// 64), with 56 it spills into a second block, and with 64 the padding takes a whole block of its
// own.
TEST(Md5, PaddingBoundaries)
{
    // Digests of runs of 'a' at the lengths where the padding changes.
    const Vector vectors[] = {
        {std::string(55, 'a'), "ef1772b6dff9a122358552954ad0df65"},
        {std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218"},
        {std::string(64, 'a'), "014842d480b571495a4a0363793f7367"},
    };
    for (const Vector& v : vectors)
        EXPECT_EQ(digest(v.input), v.md5) << v.input.size();
}

TEST(Md5, SplitWritesGiveTheSameDigest)
{
    MD5_CONTEXT ctx;
    md5_init(&ctx);
    md5_write(&ctx, "a", 1);
    md5_write(&ctx, "bc", 2);
    md5_final(&ctx);
    EXPECT_STREQ(get_md5(ctx.buf), "900150983cd24fb0d6963f7d28e17f72");

    // The bytes i * 7 wrap at 256 and include zeros, the first byte among them, so a write that
    // stopped at a terminator would be noticed.
    std::string big(1000, 'x');
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = char(i * 7);
    MD5_CONTEXT pieces;
    md5_init(&pieces);
    // 13 does not divide 64, so writes leave partial blocks behind: the piece at offset 52 covers
    // bytes 52 to 64 and crosses the first block boundary. The last piece has 12 bytes, hence the
    // min.
    for (size_t off = 0; off < big.size(); off += 13)
        md5_write(&pieces, big.data() + off, std::min<size_t>(13, big.size() - off));
    md5_final(&pieces);
    EXPECT_EQ(std::string(get_md5(pieces.buf)), digest(big));
}

TEST(Md5, HexConversionsIgnoreCase)
{
    std::string lower = "900150983cd24fb0d6963f7d28e17f72";
    std::string upper = "900150983CD24FB0D6963F7D28E17F72";
    unsigned char a[16], b[16];
    // The first result is copied out before the second call, so the comparison also holds if both
    // calls return the same buffer.
    std::memcpy(a, get_md5_bin(lower.c_str()), 16);
    std::memcpy(b, get_md5_bin(upper.c_str()), 16);
    EXPECT_EQ(0, std::memcmp(a, b, 16));
    EXPECT_EQ(lower, get_md5(a));
}

// Any text, digest or not, reads as strtol reads it pair by pair.
TEST(Md5, HexTextReadsPairByPairAsStrtol)
{
    // The model that get_md5_bin is held to. "abc" gives the bytes ab and 0c and then zeros,
    // because the loop stops at the terminator and out starts zeroed. The test on text[2 * i]
    // keeps it from reading past the end of the text.
    auto byPairs = [](const char* text) {
        std::string out(16, '\0');
        for (int i = 0; i < 16; ++i) {
            char pair[3] = {text[2 * i], text[2 * i] ? text[2 * i + 1] : '\0', '\0'};
            out[size_t(i)] = char(std::strtol(pair, nullptr, 16));
            if (!text[2 * i] || !text[2 * i + 1])
                break;
        }
        return out;
    };
    // Odd pairs follow strtol's rules: " 1" is 1, "+f" is 15, "-1" becomes the byte ff and "zz" is
    // 0. Of the text with 34 digits the first 32 count.
    const char* const texts[] = {
        "0123456789abcdefABCDEF0123456789", "ffffffffffffffffffffffffffffffff", "zz 1+f-10x1g9G..::@@``//GGgg",
        "0a1B2c3D", "abc", "", "9", "00112233445566778899aabbccddeeff00", " 7\t8\n9",
    };
    for (const char* text : texts) {
        const std::string got(reinterpret_cast<const char*>(get_md5_bin(text)), 16);
        EXPECT_EQ(got, byPairs(text)) << '"' << text << '"';
    }
}

TEST(Md5, ComputeMatchesMd5sumOnRandomFiles)
{
    vntest::TempDir dir;
    std::mt19937 rng(1234);
    // The sizes lie around the 64-byte MD5 block and around 4096 and 1048576, with the empty file
    // as the lower end. The fixed seed gives the same contents on each run.
    for (size_t size : {0u, 1u, 63u, 64u, 65u, 4095u, 4096u, 4097u, 100000u, 1048577u}) {
        std::string data(size, '\0');
        for (char& c : data)
            c = char(rng());
        std::string path = dir.file("f" + std::to_string(size));
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before md5_compute opens the file.
        std::ofstream(path, std::ios::binary) << data;
        char sum[33];
        ASSERT_EQ(0, md5_compute(path.c_str(), sum, 0));
        auto result = vntest::runProgram({"md5sum", path});
        ASSERT_TRUE(result.exited);
        EXPECT_EQ(result.out.substr(0, 32), sum) << size;
        EXPECT_EQ(std::string(sum), digest(data));
    }
}

TEST(Md5, ComputeUnpacksGzipOnlyWhenAsked)
{
    vntest::TempDir dir;
    std::string path = dir.file("data.gz");
    gzFile gz = gzopen(path.c_str(), "wb");
    gzwrite(gz, "hello world\n", 12);
    // gzclose writes out the pending data and the trailer, so it has to come before the file is
    // read.
    gzclose(gz);
    char sum[33];
    ASSERT_EQ(0, md5_compute(path.c_str(), sum, 1));
    EXPECT_EQ(std::string(sum), digest("hello world\n"));
    ASSERT_EQ(0, md5_compute(path.c_str(), sum, 0));
    EXPECT_EQ(std::string(sum), digest(vntest::readFile(path)));

    dir.write("plain", "hello world\n");
    // Asking to unpack a file that is not gzip is no error: its bytes are digested as they are.
    ASSERT_EQ(0, md5_compute(dir.file("plain").c_str(), sum, 1));
    EXPECT_EQ(std::string(sum), digest("hello world\n"));
}

// Files around and across the read block size, plain and packed, through
// both paths: every byte is digested once, whatever the block boundaries.
TEST(Md5, LargeFilesGiveTheSameDigestPlainAndPacked)
{
    vntest::TempDir dir;
    std::mt19937 rng(99);
    for (size_t size : {262143u, 262144u, 262145u, 524288u + 17u, 3u * 1048576u + 5u}) {
        std::string data(size, '\0');
        // About one byte in seven is random and the others are one letter chosen by the size ('e'
        // for 262144, since 262144 % 5 is 4), so the data compresses but is not uniform.
        for (char& c : data)
            c = char(rng() % 7 == 0 ? rng() : 'a' + size % 5);
        const std::string expected = digest(data);
        const std::string plain = dir.file("p" + std::to_string(size));
        std::ofstream(plain, std::ios::binary) << data;
        const std::string packed = dir.file("z" + std::to_string(size));
        gzFile gz = gzopen(packed.c_str(), "wb");
        ASSERT_EQ(gzwrite(gz, data.data(), unsigned(data.size())), int(data.size()));
        gzclose(gz);
        // The packed file with unpack 0 is left out because that digest covers the compressed
        // bytes and would differ from expected.
        struct Case {
            const std::string& path;
            int unpack;
        } cases[] = {{plain, 0}, {plain, 1}, {packed, 1}};
        for (const Case& c : cases) {
            char sum[33];
            ASSERT_EQ(0, md5_compute(c.path.c_str(), sum, c.unpack));
            EXPECT_EQ(std::string(sum), expected) << size << " " << c.path << " unpack " << c.unpack;
        }
        // expected comes from the same MD5 code as md5_compute, so md5sum gives the independent
        // answer.
        auto result = vntest::runProgram({"md5sum", plain});
        ASSERT_TRUE(result.exited);
        EXPECT_EQ(result.out.substr(0, 32), expected) << size;
    }
}

TEST(Md5, ComputeOnMissingFileLeavesBufferAlone)
{
    // The text set here shows that a failed call writes nothing to the buffer, with or without
    // unpacking.
    char sum[33] = "unchanged";
    EXPECT_EQ(-1, md5_compute("/nonexistent/file", sum, 0));
    EXPECT_STREQ(sum, "unchanged");
    EXPECT_EQ(-1, md5_compute("/nonexistent/file", sum, 1));
    EXPECT_STREQ(sum, "unchanged");
}

} // namespace
