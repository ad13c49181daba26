// Uninstalls a product of 10,000 and of 50,000 recorded files (a folder per
// ten files) beside `rm -rf` of an identical tree built the same way.
// Both trees are fresh and synced before each timed side; the order
// alternates over the rounds and the median of the rounds is reported.
// Arguments: [rounds] [file counts...]
#include "benchutil.h"

#include "detect.h"
#include "md5.h"
#include "regvault.h"
#include "uninstall.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>

namespace {

// Writes the tree: <root>/d<i>/e<j>/f<k>, ten files per leaf folder, plus
// the uninstall script the installer leaves at the root. Returns the
// folders and files in creation order.
void make_tree(const std::string& root, int files, std::vector<std::string>* dirs,
               std::vector<std::string>* paths)
{
    mkdir(root.c_str(), 0755);
    for (int i = 0; i < files; ++i) {
        std::string top = root + "/d" + std::to_string(i / 1000);
        std::string leaf = top + "/e" + std::to_string(i / 10);
        if (i % 1000 == 0) {
            mkdir(top.c_str(), 0755);
            if (dirs)
                dirs->push_back(top);
        }
        if (i % 10 == 0) {
            mkdir(leaf.c_str(), 0755);
            if (dirs)
                dirs->push_back(leaf);
        }
        std::string path = leaf + "/f" + std::to_string(i);
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            ssize_t ignored = write(fd, "x\n", 2);
            (void)ignored;
            close(fd);
        }
        if (paths)
            paths->push_back(path);
    }
    std::string script = root + "/uninstall";
    int fd = open(script.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0755);
    if (fd >= 0)
        close(fd);
}

// Entries left below a folder (0 when it is gone or empty).
long count_entries(const std::string& dir)
{
    DIR* d = opendir(dir.c_str());
    if (!d)
        return 0;
    long n = 0;
    while (dirent* e = readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
            continue;
        ++n;
        if (e->d_type == DT_DIR)
            n += count_entries(dir + "/" + e->d_name);
    }
    closedir(d);
    return n;
}

double time_uninstall(const char* product)
{
    // The uninstaller's messages go where rm's would: nowhere.
    std::fflush(stdout);
    int saved = dup(1);
    int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 1);
    char arg0[] = "uninstall";
    std::vector<char> name(product, product + std::strlen(product) + 1);
    char* argv[] = {arg0, name.data(), nullptr};
    auto start = bench::Clock::now();
    int status = uninstall_main(2, argv);
    std::fflush(stdout);
    double t = bench::seconds_since(start);
    dup2(saved, 1);
    close(saved);
    close(devnull);
    bench::check(status == 0, "uninstall returned %d", status);
    return t;
}

} // namespace

int main(int argc, char** argv)
{
    int rounds = argc > 1 ? std::atoi(argv[1]) : 3;
    std::vector<int> counts;
    for (int i = 2; i < argc; ++i)
        counts.push_back(std::atoi(argv[i]));
    if (counts.empty())
        counts = {10000, 50000};
    std::string dir = bench::scratch_dir("bench-uninstall");
    std::string home = dir + "/home";
    mkdir(home.c_str(), 0755);
    detect_set_home(home.c_str());
    uninstall_set_log_path((dir + "/uninstall.log").c_str());
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd))
        std::strcpy(cwd, "/");

    MD5_CONTEXT ctx;
    md5_init(&ctx);
    md5_write(&ctx, "x\n", 2);
    md5_final(&ctx);
    const std::string sum = get_md5(ctx.buf);

    for (int files : counts) {
        std::vector<double> ours, ref;
        for (int round = 0; round < rounds; ++round) {
            const std::string name = "bench" + std::to_string(files) + "r" + std::to_string(round);
            const std::string root = dir + "/" + name;
            const std::string copy = dir + "/copy-" + name;
            std::vector<std::string> dirs, paths;
            make_tree(root, files, &dirs, &paths);
            make_tree(copy, files, nullptr, nullptr);
            product_t* p = quor_create_product(name.c_str(), root.c_str(), "Benchmark", "http://u.example.invalid/");
            product_option_t* opt =
                quor_create_option(quor_create_component(p, "Base", "1.0"), "All", nullptr);
            for (const std::string& d : dirs)
                quor_register_file(opt, d.c_str(), nullptr);
            for (const std::string& path : paths)
                quor_register_file(opt, path.c_str(), sum.c_str());
            quor_closeproduct(p);
            sync();

            auto run_ours = [&] {
                ours.push_back(time_uninstall(name.c_str()));
                if (chdir(cwd) != 0)
                    std::perror(cwd);
                sync();
            };
            auto run_ref = [&] {
                ref.push_back(bench::seconds_of([&] { bench::run_checked({"rm", "-rf", copy}); }));
                sync();
            };
            // Each round removes fresh trees, so it takes its own turn at
            // going first.
            if (round % 2 == 0) {
                run_ours();
                run_ref();
            } else {
                run_ref();
                run_ours();
            }
            // Both sides leave nothing of their tree behind (the root folder
            // itself is not recorded, so it may stay, empty).
            const long left = count_entries(root) + count_entries(copy);
            bench::check(left == 0, "%ld entries left after removing %d files", left, files);
            rmdir(root.c_str());
        }
        const double o = bench::median(ours), r = bench::median(ref);
        std::printf("Uninstall of %d recorded files (%d folders): ours %.3f s, rm -rf %.3f s "
                    "(median of %d, order alternated)\n",
                    files, files / 10 + (files + 999) / 1000, o, r, rounds);
        bench::ratio("uninstall_" + std::to_string(files), o / r, "<=", 1.5);
    }
    bench::remove_tree(dir);
    return bench::status();
}
