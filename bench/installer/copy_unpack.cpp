// Copies a tree (many small files and a few large ones) through the copy
// engine, with the console front end's progress updates, beside `cp -a`
// followed by `md5sum` of every copied file: both end with the bytes on the
// disk and a checksum of each file. The same copy with the dialog front
// end's gauge (drawn by curses into /dev/null) shows the gauge's overhead. Then unpacks a tar.gz through the TAR
// plug-in beside GNU `tar -xzf`. Last, the size estimates of gzip files
// of one member (as the free-space check makes them) beside `gzip -l`.
// Both sides read a source already in the page cache (one untimed pass
// warms it), take turns in alternating order, and the median of the runs
// counts; the copies are compared file by file afterwards.
// Arguments: [tree MiB] [small files] [tar.gz MiB] [runs]
#include "benchutil.h"

#include "console.h"
#include "copy.h"
#include "dialog.h"
#include "dialogfront.h"
#include "file.h"
#include "install.h"
#include "md5.h"
#include "plugins.h"
#include "script.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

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

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Runs fn with standard output sent to /dev/null: the progress lines of a
// real terminal cost more, cp prints nothing.
template <typename F> void quietly(F fn)
{
    std::fflush(stdout);
    int saved = dup(1);
    int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 1);
    close(devnull);
    fn();
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
}

// "relative path -> md5" of the files below a folder, through md5sum.
std::map<std::string, std::string> md5sum_listing(const std::string& dir)
{
    std::string list = bench::scratch_dir("bench-md5") + "/sums";
    std::string cmd = "cd '" + dir + "' && find . -type f -print0 | sort -z | xargs -0 md5sum > '" + list + "'";
    if (std::system(cmd.c_str()) != 0)
        std::fprintf(stderr, "warning: md5sum listing failed\n");
    std::map<std::string, std::string> out;
    std::ifstream in(list);
    std::string sum, path;
    while (in >> sum >> path)
        out[path.substr(2)] = sum;
    bench::remove_tree(list.substr(0, list.rfind('/')));
    return out;
}

// The copy engine's own checksums of what it wrote, by path below the
// copied folder.
std::map<std::string, std::string> registered_sums(install_info* info)
{
    std::map<std::string, std::string> out;
    for (component_elem* c = info->components_list; c; c = c->next)
        for (option_elem* o = c->options_list; o; o = o->next)
            for (file_elem* f = o->file_list; f; f = f->next) {
                std::string path = f->path;
                std::string prefix = "src/";
                if (path.rfind(prefix, 0) == 0)
                    path = path.substr(prefix.size());
                out[path] = get_md5(f->md5sum);
            }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    size_t tree_mib = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 512;
    int small = argc > 2 ? std::atoi(argv[2]) : 10000;
    size_t tar_mib = argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 256;
    int runs = argc > 4 ? std::max(1, std::atoi(argv[4])) : 5;
    std::string dir = bench::scratch_dir("bench-installer-copy");
    std::mt19937 rng(11);
    InitPlugins();

    std::string src = dir + "/src";
    make_tree(src, tree_mib, small, rng);
    // Warm the page cache for both sides: every byte read once, untimed.
    bench::time_program({"sh", "-c", "find . -type f -print0 | xargs -0 cat > /dev/null"}, src.c_str());

    // A curses screen for the gauge that writes into /dev/null.
    FILE* screen_out = std::fopen("/dev/null", "w");
    FILE* screen_in = std::fopen("/dev/null", "r");
    bool gauge = screen_out && screen_in && newterm("screen", screen_out, screen_in);

    std::vector<double> ours_t, ref_t, dialog_t;
    bool same = true;
    for (int run = 0; run < runs; ++run) {
        std::string ours = dir + "/ours", ref = dir + "/ref";
        auto run_ours = [&] {
            install_info* info = make_record(ours);
            mkdir(ours.c_str(), 0755);
            push_curdir(dir.c_str());
            auto start = std::chrono::steady_clock::now();
            quietly([&] { copy_path(info, "src", ours.c_str(), nullptr, 0, nullptr, console_update); });
            ours_t.push_back(bench::seconds_since(start));
            pop_curdir();
            if (run == 0) {
                // The copy must be the same bytes, and the engine's own
                // checksums those that md5sum finds.
                auto theirs = md5sum_listing(src);
                auto written = md5sum_listing(ours + "/src");
                auto engine = registered_sums(info);
                same = theirs == written && engine == theirs && theirs.size() == size_t(small + 4);
            }
            delete_install(info);
        };
        auto run_ref = [&] {
            ref_t.push_back(bench::time_program(
                {"sh", "-c", "cp -a \"$0\" \"$1\" && cd \"$1\" && find . -type f -print0 | xargs -0 md5sum > /dev/null",
                 src, ref}));
        };
        auto run_dialog = [&] {
            if (!gauge)
                return;
            std::string with_gauge = dir + "/gauge";
            install_info* info = make_record(with_gauge);
            mkdir(with_gauge.c_str(), 0755);
            push_curdir(dir.c_str());
            auto start = std::chrono::steady_clock::now();
            copy_path(info, "src", with_gauge.c_str(), nullptr, 0, nullptr, dialog_front_update);
            dialog_t.push_back(bench::seconds_since(start));
            pop_curdir();
            dialog_gauge_end();
            delete_install(info);
            bench::remove_tree(with_gauge);
        };
        // Alternate which side goes first.
        if (run % 2 == 0) {
            run_ours();
            run_ref();
            run_dialog();
        } else {
            run_dialog();
            run_ref();
            run_ours();
        }
        bench::remove_tree(ours);
        bench::remove_tree(ref);
    }
    double t_ours = median(ours_t), t_ref = median(ref_t);
    std::printf("Copy tree of %zu MiB (%d small files), median of %d alternated runs from the page cache:\n", tree_mib,
                small, runs);
    std::printf("  copy engine with console progress %.3f s, cp -a + md5sum %.3f s; copies %s\n", t_ours, t_ref,
                same ? "identical, checksums agree" : "DIFFER");
    std::printf("ratio copy_console %.2f goal <= 1.0\n", same ? t_ours / t_ref : 99.0);
    if (gauge) {
        double t_dialog = median(dialog_t);
        std::printf("  copy engine with the dialog gauge %.3f s, with console progress %.3f s\n", t_dialog, t_ours);
        std::printf("ratio copy_dialog_gauge_overhead %.2f goal <= 1.25\n", t_dialog / t_ours);
        endwin();
    }
    bench::remove_tree(src);

    // The archive: many members, most of the bytes in a few large ones.
    std::string tsrc = dir + "/tsrc";
    make_tree(tsrc, tar_mib, small, rng);
    std::string archive = dir + "/data.tar.gz";
    bench::time_program({"tar", "--format=ustar", "-czf", archive, "-C", tsrc, "."});
    bench::remove_tree(tsrc);
    bench::time_program({"cat", archive});
    ours_t.clear();
    ref_t.clear();
    long long unpacked = 0;
    for (int run = 0; run < runs; ++run) {
        std::string ours = dir + "/tours", ref = dir + "/tref";
        mkdir(ours.c_str(), 0755);
        mkdir(ref.c_str(), 0755);
        auto run_ours = [&] {
            install_info* info = make_record(ours);
            auto start = std::chrono::steady_clock::now();
            quietly([&] { unpacked = tar_plugin.Copy(info, archive.c_str(), ours.c_str(), "", nullptr, console_update); });
            ours_t.push_back(bench::seconds_since(start));
            delete_install(info);
        };
        auto run_ref = [&] { ref_t.push_back(bench::time_program({"tar", "-xzf", archive, "-C", ref})); };
        if (run % 2 == 0) {
            run_ours();
            run_ref();
        } else {
            run_ref();
            run_ours();
        }
        if (run == 0 && std::system(("diff -r '" + ours + "' '" + ref + "' > /dev/null").c_str()) != 0)
            same = false;
        bench::remove_tree(ours);
        bench::remove_tree(ref);
    }
    t_ours = median(ours_t);
    t_ref = median(ref_t);
    std::printf("Unpack tar.gz of %.0f MiB, median of %d alternated runs: TAR plug-in %.3f s, tar -xzf %.3f s\n",
                double(unpacked) / 1048576.0, runs, t_ours, t_ref);
    std::printf("ratio unpack_tar_gz %.2f goal <= 1.5\n", t_ours / t_ref);

    // Size estimates of gzip files of one member. gzip -l reads each
    // file's trailer; the file layer also reads the packed bytes to rule
    // out further members, whose sizes the trailer leaves out. Every run
    // meets the files with new times, so that none counts on the sizes a
    // run before found.
    std::string gzdir = dir + "/gz";
    mkdir(gzdir.c_str(), 0755);
    std::vector<std::string> gzfiles;
    const int gzcount = 2000;
    for (int i = 0; i < gzcount; ++i) {
        std::string path = gzdir + "/f" + std::to_string(i);
        write_random(path, 16384, rng);
        gzfiles.push_back(path + ".gz");
    }
    bench::time_program({"gzip", "-r", "-q", gzdir});
    bench::time_program({"sh", "-c", "cat \"$0\"/* > /dev/null", gzdir});
    ours_t.clear();
    ref_t.clear();
    unsigned long long ours_total = 0, ref_total = 0;
    install_info* sizes = make_record(dir + "/none");
    for (int run = 0; run < runs; ++run) {
        for (const std::string& f : gzfiles)
            utimensat(AT_FDCWD, f.c_str(), nullptr, 0);
        auto run_ours = [&] {
            auto start = std::chrono::steady_clock::now();
            unsigned long long total = 0;
            for (const std::string& f : gzfiles)
                total += file_size(sizes, f.c_str());
            ours_t.push_back(bench::seconds_since(start));
            ours_total = total;
        };
        auto run_ref = [&] {
            std::vector<std::string> args = {"gzip", "-l"};
            args.insert(args.end(), gzfiles.begin(), gzfiles.end());
            std::string out;
            ref_t.push_back(bench::time_program_output(args, &out));
            // The last line holds the totals: packed, unpacked, ratio.
            size_t last = out.rfind('\n', out.size() > 1 ? out.size() - 2 : 0);
            unsigned long long packed = 0;
            std::sscanf(out.c_str() + (last == std::string::npos ? 0 : last + 1), "%llu %llu", &packed, &ref_total);
        };
        bench::in_turn(run, run_ours, run_ref);
    }
    delete_install(sizes);
    t_ours = bench::median(ours_t);
    t_ref = bench::median(ref_t);
    bool sizes_agree = ours_total == ref_total && ref_total == 16384ull * gzcount;
    std::printf("Size estimates of %d gzip files of one member, median of %d alternated runs: file layer %.3f s, "
                "gzip -l %.3f s; totals %s\n",
                gzcount, runs, t_ours, t_ref, sizes_agree ? "agree" : "DIFFER");
    bench::print_ratio("gzip_size_estimate", sizes_agree ? t_ours / t_ref : 99.0, "<=", 1.5);
    FreePlugins();
    bench::remove_tree(dir);
    return 0;
}
