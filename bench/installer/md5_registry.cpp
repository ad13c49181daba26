// Digests 1 GiB with our MD5 beside md5sum, and registers 10,000 files in a
// product document beside xmllint reading the saved document.
// Arguments: [MiB to digest] [files to register]
#include "benchutil.h"

#include "detect.h"
#include "md5.h"
#include "regvault.h"

#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <random>

int main(int argc, char** argv)
{
    size_t mib = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1024;
    int nfiles = argc > 2 ? std::atoi(argv[2]) : 10000;
    std::string dir = bench::scratch_dir("bench-installer");

    // One file of mib MiB, written once and read through the page cache.
    std::string data = dir + "/data.bin";
    {
        std::vector<char> block(1 << 20);
        std::mt19937 rng(7);
        for (char& c : block)
            c = char(rng());
        std::ofstream out(data, std::ios::binary);
        for (size_t i = 0; i < mib; ++i) {
            block[i % block.size()] ^= char(i);
            out.write(block.data(), std::streamsize(block.size()));
        }
    }
    // Both sides read through the warm page cache; the order alternates and
    // the median of the rounds counts. The digests must agree.
    bench::time_program({"cat", data});
    std::vector<double> ours, ref;
    bool equal = true;
    for (int round = 0; round < 5; ++round) {
        char sum[33] = "";
        std::string out;
        auto run_ours = [&] {
            auto start = std::chrono::steady_clock::now();
            md5_compute(data.c_str(), sum, 0);
            ours.push_back(bench::seconds_since(start));
        };
        auto run_ref = [&] { ref.push_back(bench::time_program_output({"md5sum", data}, &out)); };
        bench::in_turn(round, run_ours, run_ref);
        if (out.compare(0, 32, sum) != 0) {
            std::fprintf(stderr, "error: digest %s, md5sum says %.32s\n", sum, out.c_str());
            equal = false;
        }
    }
    const double o = bench::median(ours), r = bench::median(ref);
    std::printf("MD5 of %zu MiB: ours %.3f s (%.0f MiB/s), md5sum %.3f s (%.0f MiB/s), median of 5, "
                "digests %s\n",
                mib, o, double(mib) / o, r, double(mib) / r, equal ? "equal" : "DIFFER");
    bench::print_ratio("md5", o / r, "<=", 1.0);
    unlink(data.c_str());

    // Registration of many small files, then the save.
    std::string home = dir + "/home", root = dir + "/root";
    mkdir(home.c_str(), 0755);
    mkdir(root.c_str(), 0755);
    detect_set_home(home.c_str());
    std::vector<std::string> paths;
    for (int i = 0; i < nfiles; ++i) {
        std::string sub = root + "/d" + std::to_string(i / 100);
        if (i % 100 == 0)
            mkdir(sub.c_str(), 0755);
        paths.push_back(sub + "/file" + std::to_string(i) + ".dat");
        std::ofstream(paths.back()) << "contents of file " << i << "\n";
    }
    product_t* p = quor_create_product("bench", root.c_str(), "Benchmark", "http://u.example.invalid/");
    product_option_t* opt = quor_create_option(quor_create_component(p, "Base", "1.0"), "All", nullptr);
    auto start = std::chrono::steady_clock::now();
    for (const std::string& path : paths)
        quor_register_file(opt, path.c_str(), nullptr);
    double reg = bench::seconds_since(start);
    std::string doc = p->info.registry_path;
    start = std::chrono::steady_clock::now();
    quor_closeproduct(p);
    double save = bench::seconds_since(start);
    start = std::chrono::steady_clock::now();
    p = quor_openproduct(doc.c_str());
    double open = bench::seconds_since(start);
    quor_closeproduct(p);
    double lint = bench::time_program({"xmllint", "--noout", doc});
    std::printf("Register %d files: %.3f s, save %.3f s, open %.3f s; xmllint --noout of the "
                "document %.3f s (open/xmllint %.2f)\n",
                nfiles, reg, save, open, lint, open / lint);
    bench::print_ratio("registry_open_vs_xmllint", open / lint, "<=", 1.0);
    bench::remove_tree(dir);
    return equal ? 0 : 1;
}
