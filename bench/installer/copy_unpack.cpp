// Copies a tree of 1 GiB (10,000 small files and a few large ones) through
// the copy engine beside `cp -a` of the same tree, and unpacks a 500 MiB
// tar.gz through the TAR plug-in beside GNU `tar -xzf`.
// Arguments: [tree MiB] [small files] [tar.gz MiB]
#include "benchutil.h"

#include "copy.h"
#include "install.h"
#include "plugins.h"
#include "script.h"

#include <sys/stat.h>

#include <fstream>
#include <random>

namespace {

void write_random(const std::string& path, size_t bytes, std::mt19937& rng)
{
    static std::vector<char> block;
    if (block.empty()) {
        block.resize(1 << 20);
        for (char& c : block)
            c = char(rng() & 0x3f);  // compressible, like game data often is
    }
    std::ofstream out(path, std::ios::binary);
    while (bytes > 0) {
        size_t n = std::min(bytes, block.size());
        block[rng() % block.size()] ^= 1;
        out.write(block.data(), std::streamsize(n));
        bytes -= n;
    }
}

// small files of 4 KiB in 100 folders, the rest of total_mib in 4 large files.
void make_tree(const std::string& root, size_t total_mib, int small, std::mt19937& rng)
{
    mkdir(root.c_str(), 0755);
    for (int i = 0; i < small; ++i) {
        std::string sub = root + "/d" + std::to_string(i % 100);
        mkdir(sub.c_str(), 0755);
        write_random(sub + "/f" + std::to_string(i), 4096, rng);
    }
    size_t small_bytes = size_t(small) * 4096;
    size_t large = total_mib * 1048576 > small_bytes ? (total_mib * 1048576 - small_bytes) / 4 : 0;
    for (int i = 0; i < 4; ++i)
        write_random(root + "/large" + std::to_string(i) + ".bin", large, rng);
}

install_info* make_record(const std::string& install)
{
    install_info* info = new_install_record();
    std::snprintf(info->install_path, sizeof info->install_path, "%s", install.c_str());
    component_elem* comp = add_component_entry(info, "Default", "1", 1);
    current_option = add_option_entry(comp, "All", nullptr);
    return info;
}

} // namespace

int main(int argc, char** argv)
{
    size_t tree_mib = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1024;
    int small = argc > 2 ? std::atoi(argv[2]) : 10000;
    size_t tar_mib = argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 500;
    std::string dir = bench::scratch_dir("bench-installer-copy");
    std::mt19937 rng(11);
    InitPlugins();

    std::string src = dir + "/src";
    make_tree(src, tree_mib, small, rng);
    bench::time_program({"cat", src + "/large0.bin"});

    std::string ours = dir + "/ours", ref = dir + "/ref";
    install_info* info = make_record(ours);
    mkdir(ours.c_str(), 0755);
    push_curdir(dir.c_str());
    auto start = std::chrono::steady_clock::now();
    long long copied = copy_path(info, "src", ours.c_str(), nullptr, 0, nullptr, nullptr);
    double t_ours = bench::seconds_since(start);
    pop_curdir();
    double t_ref = bench::time_program({"cp", "-a", src, ref});
    std::printf("Copy tree of %.0f MiB (%d small files): copy engine %.3f s, cp -a %.3f s, ratio %.2f\n",
                double(copied) / 1048576.0, small, t_ours, t_ref, t_ours / t_ref);
    delete_install(info);
    bench::remove_tree(ours);
    bench::remove_tree(ref);
    bench::remove_tree(src);

    // The archive: 10,000 members, most of the bytes in a few large ones.
    std::string tsrc = dir + "/tsrc";
    make_tree(tsrc, tar_mib, small, rng);
    std::string archive = dir + "/data.tar.gz";
    bench::time_program({"tar", "--format=ustar", "-czf", archive, "-C", tsrc, "."});
    bench::remove_tree(tsrc);

    ours = dir + "/tours";
    ref = dir + "/tref";
    mkdir(ours.c_str(), 0755);
    mkdir(ref.c_str(), 0755);
    info = make_record(ours);
    start = std::chrono::steady_clock::now();
    long long unpacked = tar_plugin.Copy(info, archive.c_str(), ours.c_str(), "", nullptr, nullptr);
    t_ours = bench::seconds_since(start);
    t_ref = bench::time_program({"tar", "-xzf", archive, "-C", ref});
    std::printf("Unpack tar.gz of %.0f MiB: TAR plug-in %.3f s, tar -xzf %.3f s, ratio %.2f\n",
                double(unpacked) / 1048576.0, t_ours, t_ref, t_ours / t_ref);
    delete_install(info);
    FreePlugins();
    bench::remove_tree(dir);
    return 0;
}
