// Copies a tree (many small files and a few large ones) through the copy
// engine, with the console front end's progress updates, beside `cp -a`
// followed by `md5sum` of every copied file: both end with the bytes on the
// disk and a checksum of each file. The same copy with the dialog front
// end's gauge (drawn by curses into /dev/null) shows the gauge's overhead,
// and the same copy with the run's journal open, as setup keeps it, the
// journal's.
// Then unpacks a tar.gz through the TAR plug-in beside libarchive extracting
// the same archive to disk in the same process; the plug-in records the MD5
// of every file for the product database, so the reference takes nettle's
// MD5 of each file's bytes as it writes them.
// Every side reads a source already in the page cache (one untimed run of
// each warms it), the sides take turns at going first, and the medians
// count. The copies must equal the source file by file, and the unpacked
// trees and their checksums each other, or the benchmark fails. Last, the
// size estimates of gzip files of one member (as the free-space check makes
// them) beside zlib unpacking each file to count its bytes.
// Arguments: [tree MiB] [small files] [tar.gz MiB] [runs]
#include "benchtar.h"
#include "benchutil.h"

#include "console.h"
#include "copy.h"
#include "dialog.h"
#include "detect.h"
#include "dialogfront.h"
#include "file.h"
#include "install.h"
#include "md5.h"
#include "plugins.h"
#include "runs.h"
#include "script.h"


#include <fcntl.h>
#include <nettle/md5.h>
#include <zlib.h>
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

// Extracts the archive below dest as tar -xzf would (times and modes
// kept), taking the MD5 of each regular file's bytes on the way as the
// installer does for its product database: "relative path -> md5" in
// sums. False with libarchive's message on failure.
bool libarchive_extract(const std::string& archive, const std::string& dest, std::map<std::string, std::string>* sums)
{
    static const char zeros[65536] = {};
    struct archive* out = archive_write_disk_new();
    archive_write_disk_set_options(out, ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_PERM);
    const bool ok = bench::each_tar_member(archive, [&](struct archive* in, archive_entry* entry) {
        std::string name = archive_entry_pathname(entry);
        const bool regular = archive_entry_filetype(entry) == AE_IFREG;
        archive_entry_set_pathname(entry, (dest + "/" + name).c_str());
        md5_ctx md5;
        md5_init(&md5);
        la_int64_t at = 0;
        // Holes between the blocks of a sparse file are zeros in its digest.
        auto digest_zeros = [&](la_int64_t count) {
            for (; count > 0; count -= la_int64_t(sizeof zeros))
                md5_update(&md5, size_t(std::min<la_int64_t>(count, la_int64_t(sizeof zeros))),
                           reinterpret_cast<const uint8_t*>(zeros));
        };
        bool written = archive_write_header(out, entry) == ARCHIVE_OK;
        const void* block;
        size_t size;
        la_int64_t offset;
        while (written && archive_read_data_block(in, &block, &size, &offset) == ARCHIVE_OK) {
            written = archive_write_data_block(out, block, size, offset) == ARCHIVE_OK;
            digest_zeros(offset - at);
            md5_update(&md5, size, static_cast<const uint8_t*>(block));
            at = offset + la_int64_t(size);
        }
        written = written && archive_write_finish_entry(out) == ARCHIVE_OK;
        if (!written)
            std::fprintf(stderr, "libarchive: %s\n", archive_error_string(out));
        if (regular) {
            digest_zeros(archive_entry_size(entry) - at);
            uint8_t digest[MD5_DIGEST_SIZE];
            md5_digest(&md5, sizeof digest, digest);
            (*sums)[name.starts_with("./") ? name.substr(2) : name] = get_md5(digest);
        }
        return written;
    });
    archive_write_free(out);
    return ok;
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

// The installer's own checksums of the files it wrote (links left out),
// by recorded path without the prefix given.
std::map<std::string, std::string> registered_sums(install_info* info, const std::string& below)
{
    std::map<std::string, std::string> out;
    for (component_elem* c = info->components_list; c; c = c->next)
        for (option_elem* o = c->options_list; o; o = o->next)
            for (file_elem* f = o->file_list; f; f = f->next) {
                if (f->symlink)
                    continue;
                std::string path = f->path;
                if (path.rfind(below, 0) == 0)
                    path = path.substr(below.size());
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

    // A curses screen for the gauge that writes into /dev/null.
    FILE* screen_out = std::fopen("/dev/null", "w");
    FILE* screen_in = std::fopen("/dev/null", "r");
    bool gauge = screen_out && screen_in && newterm("screen", screen_out, screen_in);

    std::string ours = dir + "/ours", ref = dir + "/ref", with_gauge = dir + "/gauge";
    bool checked = false;
    auto run_ours = [&] {
        install_info* info = make_record(ours);
        mkdir(ours.c_str(), 0755);
        push_curdir(dir.c_str());
        const double t = bench::seconds_of([&] {
            bench::quietly([&] { copy_path(info, "src", ours.c_str(), nullptr, 0, nullptr, console_update); });
        });
        pop_curdir();
        if (!checked) {
            // The copy must be the same bytes, and the engine's own
            // checksums those that md5sum finds.
            auto theirs = md5sum_listing(src);
            auto written = md5sum_listing(ours + "/src");
            auto engine = registered_sums(info, "src/");
            bench::check(theirs == written, "the copy engine's copy differs from its source");
            bench::check(engine == theirs, "the copy engine's checksums differ from md5sum's");
            bench::check_equal("files copied", theirs.size(), size_t(small + 4));
            checked = true;
        }
        delete_install(info);
        bench::remove_tree(ours);
        return t;
    };
    auto run_ref = [&] {
        const double t = bench::seconds_of([&] {
            bench::run_checked({"sh", "-c",
                                "cp -a \"$0\" \"$1\" && cd \"$1\" && find . -type f -print0 | xargs -0 md5sum > /dev/null",
                                src, ref});
        });
        bench::remove_tree(ref);
        return t;
    };
    // The journal lives in the home's product database folder.
    const std::string home = dir + "/home", with_journal = dir + "/journal";
    mkdir(home.c_str(), 0755);
    detect_set_home(home.c_str());
    auto run_journal = [&] {
        install_info* info = make_record(with_journal);
        mkdir(with_journal.c_str(), 0755);
        push_curdir(dir.c_str());
        bench::check(run_journal_begin("bench", with_journal.c_str()), "the run's journal could not be begun");
        const double t = bench::seconds_of([&] {
            bench::quietly([&] { copy_path(info, "src", with_journal.c_str(), nullptr, 0, nullptr, console_update); });
        });
        run_journal_end();
        pop_curdir();
        delete_install(info);
        bench::remove_tree(with_journal);
        return t;
    };
    auto run_dialog = [&] {
        install_info* info = make_record(with_gauge);
        mkdir(with_gauge.c_str(), 0755);
        push_curdir(dir.c_str());
        const double t = bench::seconds_of(
            [&] { copy_path(info, "src", with_gauge.c_str(), nullptr, 0, nullptr, dialog_front_update); });
        pop_curdir();
        dialog_gauge_end();
        delete_install(info);
        bench::remove_tree(with_gauge);
        return t;
    };
    std::vector<std::function<double()>> sides = {run_ours, run_ref, run_journal};
    if (gauge)
        sides.push_back(run_dialog);
    const std::vector<double> copy = bench::rotate(sides, runs);
    std::printf("Copy tree of %zu MiB (%d small files), medians of %d runs, order rotated, from the page cache:\n",
                tree_mib, small, runs);
    std::printf("  copy engine with console progress %.3f s, cp -a + md5sum %.3f s\n", copy[0], copy[1]);
    bench::ratio("copy_console", copy[0] / copy[1], "<=", 1.0);
    std::printf("  copy engine with the run's journal %.3f s, without %.3f s\n", copy[2], copy[0]);
    bench::ratio("copy_journal_overhead", copy[2] / copy[0], "<=", 1.25);
    if (gauge) {
        std::printf("  copy engine with the dialog gauge %.3f s, with console progress %.3f s\n", copy[3], copy[0]);
        bench::ratio("copy_dialog_gauge_overhead", copy[3] / copy[0], "<=", 1.25);
        endwin();
    }
    bench::remove_tree(src);

    // The archive: many members, most of the bytes in a few large ones.
    std::string tsrc = dir + "/tsrc";
    make_tree(tsrc, tar_mib, small, rng);
    std::string archive = dir + "/data.tar.gz";
    bench::run_checked({"tar", "--format=ustar", "-czf", archive, "-C", tsrc, "."});
    bench::remove_tree(tsrc);
    long long unpacked = 0;
    std::string tours = dir + "/tours", tref = dir + "/tref";
    // Both sides end with the files on the disk and the MD5 of each, as the
    // product database records it.
    std::map<std::string, std::string> ours_sums, ref_sums;
    bool compared = false;
    // Each side's tree stays until the other's is there to compare with.
    auto compare_trees = [&] {
        if (compared || access(tours.c_str(), F_OK) != 0 || access(tref.c_str(), F_OK) != 0)
            return;
        bench::check(bench::run_program({"diff", "-r", tours, tref}),
                     "the TAR plug-in's tree differs from libarchive's");
        compared = true;
    };
    auto unpack_ours = [&] {
        if (compared)
            bench::remove_tree(tours);
        mkdir(tours.c_str(), 0755);
        install_info* info = make_record(tours);
        const double t = bench::seconds_of([&] {
            bench::quietly(
                [&] { unpacked = tar_plugin.Copy(info, archive.c_str(), tours.c_str(), "", nullptr, console_update); });
        });
        ours_sums = registered_sums(info, tours + "/");
        delete_install(info);
        compare_trees();
        return t;
    };
    auto unpack_ref = [&] {
        if (compared)
            bench::remove_tree(tref);
        mkdir(tref.c_str(), 0755);
        bool ok = false;
        ref_sums.clear();
        const double t = bench::seconds_of([&] { ok = libarchive_extract(archive, tref, &ref_sums); });
        bench::check(ok, "libarchive could not unpack the archive");
        compare_trees();
        return t;
    };
    const bench::Medians unpack = bench::compare(unpack_ours, unpack_ref, runs);
    bench::check(ours_sums == ref_sums, "the TAR plug-in's checksums differ from those of the bytes libarchive unpacked");
    bench::check_equal("files unpacked", ours_sums.size(), size_t(small + 4));
    bench::remove_tree(tours);
    bench::remove_tree(tref);
    std::printf("Unpack tar.gz of %.0f MiB with the MD5 of every file, medians of %d alternated runs: TAR plug-in "
                "%.3f s, libarchive + nettle %.3f s\n",
                double(unpacked) / 1048576.0, runs, unpack.ours, unpack.reference);
    bench::ratio("unpack_tar_gz", unpack.ratio(), "<=", 1.5);

    // Size estimates of gzip files of one member. The file layer reads the
    // packed bytes to rule out further members, whose sizes the last
    // trailer leaves out; zlib reaches the same total by unpacking each
    // file. Every round meets the files with new times, so that none counts
    // on the sizes a round before found.
    std::string gzdir = dir + "/gz";
    mkdir(gzdir.c_str(), 0755);
    std::vector<std::string> gzfiles;
    const int gzcount = 2000;
    for (int i = 0; i < gzcount; ++i) {
        std::string path = gzdir + "/f" + std::to_string(i);
        write_random(path, 16384, rng);
        gzfiles.push_back(path + ".gz");
    }
    bench::run_checked({"gzip", "-r", "-q", gzdir});
    auto touch_all = [&] {
        for (const std::string& f : gzfiles)
            utimensat(AT_FDCWD, f.c_str(), nullptr, 0);
    };
    unsigned long long ours_total = 0, ref_total = 0;
    install_info* sizes = make_record(dir + "/none");
    auto estimate_ours = [&] {
        touch_all();
        unsigned long long total = 0;
        const double t = bench::seconds_of([&] {
            for (const std::string& f : gzfiles)
                total += file_size(sizes, f.c_str());
        });
        ours_total = total;
        return t;
    };
    auto estimate_ref = [&] {
        touch_all();
        unsigned long long total = 0;
        const double t = bench::seconds_of([&] {
            static char buf[65536];
            for (const std::string& f : gzfiles) {
                gzFile gz = gzopen(f.c_str(), "rb");
                if (!gz)
                    continue;
                int n;
                while ((n = gzread(gz, buf, sizeof buf)) > 0)
                    total += (unsigned long long)n;
                gzclose(gz);
            }
        });
        ref_total = total;
        return t;
    };
    const std::vector<double> m = bench::rotate({estimate_ours, estimate_ref}, runs);
    const bench::Medians est{m[0], m[1]};
    delete_install(sizes);
    bench::check_equal("gzip size totals", ours_total, ref_total);
    bench::check_equal("gzip size total", ref_total, 16384ull * gzcount);
    std::printf("Size estimates of %d gzip files of one member, medians of %d alternated runs: file layer %.3f s, "
                "zlib unpacking %.3f s\n",
                gzcount, runs, est.ours, est.reference);
    bench::ratio("gzip_size_estimate", est.ratio(), "<=", 1.5);
    FreePlugins();
    bench::remove_tree(dir);
    return bench::status();
}
