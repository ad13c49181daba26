// Digests 1 GiB with our MD5 beside nettle's MD5 reading the same file in
// the same process, and opens the product document of 10,000 registered
// files beside libxml2 parsing the same document (with the reader's own
// options) and counting its files.
// Arguments: [MiB to digest] [files to register]
#include "benchutil.h"

#include "detect.h"
#include "md5.h"
#include "regvault.h"

#include <libxml/parser.h>
#include <nettle/md5.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <random>

namespace {

// The file's digest as md5sum prints it, through nettle.
std::string nettle_md5(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return "";
    md5_ctx ctx;
    md5_init(&ctx);
    std::vector<uint8_t> buf(1 << 16);
    ssize_t n;
    while ((n = read(fd, buf.data(), buf.size())) > 0)
        md5_update(&ctx, size_t(n), buf.data());
    close(fd);
    uint8_t digest[MD5_DIGEST_SIZE];
    md5_digest(&ctx, sizeof digest, digest);
    // Each snprintf writes two digits and a terminator that the next one overwrites; the last
    // terminator ends the string, hence the one byte beyond the 32 digits.
    char hex[2 * MD5_DIGEST_SIZE + 1];
    for (int i = 0; i < MD5_DIGEST_SIZE; ++i)
        std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
    return hex;
}

// Counts the file elements among node, its later siblings and all their descendants. The loop
// follows siblings, so recursion goes only as deep as the nesting; a null node gives 0.
int count_files(xmlNodePtr node)
{
    int n = 0;
    for (; node; node = node->next) {
        if (node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, BAD_CAST "file") == 0)
            ++n;
        n += count_files(node->children);
    }
    return n;
}

// Walks components, their options and their files through the reader's own API, giving a count to
// hold against count_files on the same document.
int registered_files(product_t* p)
{
    int n = 0;
    for (product_component_t* c = quor_getfirst_component(p); c; c = quor_getnext_component(c))
        for (product_option_t* o = quor_getfirst_option(c); o; o = quor_getnext_option(o))
            for (product_file_t* f = quor_getfirst_file(o); f; f = quor_getnext_file(f))
                ++n;
    return n;
}

} // namespace

int main(int argc, char** argv)
{
    size_t mib = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1024;
    int nfiles = argc > 2 ? std::atoi(argv[2]) : 10000;
    std::string dir = bench::scratch_dir("bench-installer");

    // One file of mib MiB, written once and read through the page cache.
    std::string data = dir + "/data.bin";
    {
        std::vector<char> block(1 << 20);
        // The fixed seed makes the bytes the same on every run with the same size.
        std::mt19937 rng(7);
        for (char& c : block)
            c = char(rng());
        std::ofstream out(data, std::ios::binary);
        for (size_t i = 0; i < mib; ++i) {
            // Changes at most one byte per MiB, so the file is not simply one block repeated, at
            // almost no cost: i = 1 flips bit 0 of byte 1, while i = 0 or 256 changes nothing.
            block[i % block.size()] ^= char(i);
            out.write(block.data(), std::streamsize(block.size()));
        }
    }
    char ours[33] = "";
    std::string theirs;
    // One untimed call of each side comes first, then five timed rounds. Both results are
    // overwritten on each call, so the check below sees the last ones.
    const bench::Medians md5 = bench::compare([&] { md5_compute(data.c_str(), ours, 0); },
                                              [&] { theirs = nettle_md5(data); });
    bench::check_equal("digest", std::string(ours), theirs);
    std::printf("MD5 of %zu MiB from the page cache: ours %.3f s (%.0f MiB/s), nettle %.3f s (%.0f MiB/s)\n", mib,
                md5.ours, double(mib) / md5.ours, md5.reference, double(mib) / md5.reference);
    bench::ratio("md5", md5.ratio(), "<=", 1.0);
    unlink(data.c_str());

    // Registration of many small files, then the save.
    std::string home = dir + "/home", root = dir + "/root";
    mkdir(home.c_str(), 0755);
    mkdir(root.c_str(), 0755);
    detect_set_home(home.c_str());
    std::vector<std::string> paths;
    for (int i = 0; i < nfiles; ++i) {
        std::string sub = root + "/d" + std::to_string(i / 100);
        // Folders hold 100 files each and are made at their first file: d2 appears at i = 200 and
        // takes files 200 to 299.
        if (i % 100 == 0)
            mkdir(sub.c_str(), 0755);
        paths.push_back(sub + "/file" + std::to_string(i) + ".dat");
        // The temporary stream closes at the end of the statement, so the contents are written out
        // before the file is registered.
        std::ofstream(paths.back()) << "contents of file " << i << "\n";
    }
    product_t* p = quor_create_product("bench", root.c_str(), "Benchmark", "http://u.example.invalid/");
    product_option_t* opt = quor_create_option(quor_create_component(p, "Base", "1.0"), "All", nullptr);
    double reg = bench::seconds_of([&] {
        for (const std::string& path : paths)
            quor_register_file(opt, path.c_str(), nullptr);
    });
    // Taken while the product is still open, as p is not used after the close below.
    std::string doc = p->info.registry_path;
    double save = bench::seconds_of([&] { quor_closeproduct(p); });

    // -1 stands for a document that could not be opened or parsed. If both sides fail they agree
    // with each other, and it is the comparison with nfiles that catches it.
    int opened = -1, parsed = -1;
    const bench::Medians open = bench::compare(
        [&] {
            product_t* again = quor_openproduct(doc.c_str());
            opened = again ? registered_files(again) : -1;
            // Closing is part of the timed work, as freeing the document is on the libxml2 side.
            if (again)
                quor_closeproduct(again);
        },
        [&] {
            xmlDocPtr x = xmlReadFile(doc.c_str(), nullptr,
                                      XML_PARSE_NOBLANKS | XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
            parsed = x ? count_files(xmlDocGetRootElement(x)) : -1;
            xmlFreeDoc(x);
        });
    bench::check_equal("files in the opened document", opened, parsed);
    bench::check_equal("files registered", opened, nfiles);
    std::printf("Register %d files: %.3f s, save %.3f s; open %.3f s, libxml2 parse of the document %.3f s\n", nfiles,
                reg, save, open.ours, open.reference);
    bench::ratio("registry_open_vs_libxml2", open.ratio(), "<=", 2.0);
    bench::remove_tree(dir);
    // Only failed checks make this non-zero; a ratio that misses its goal is just printed.
    return bench::status();
}
