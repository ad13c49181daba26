// Installations that do not finish, as users end them: interrupted on their
// terminal at several points of the copy (Ctrl-C, SIGTERM, a terminal that
// hangs up, a pipe whose reader ends), killed outright, started a second
// time while the first runs, or failing on a damaged archive over an
// earlier installation or over files of the user's own. Whatever happens,
// the disk is as it was before the run (the home, the install folder and
// the folders above it), at once or after the next run.
#include "pty.h"
#include "tree.h"

#include "harness/childprocess.h"
#include "harness/tempdir.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

std::string setup_bin() { return std::getenv("SETUP_BIN"); }
std::string uninstall_bin() { return std::getenv("UNINSTALL_BIN"); }
std::string sample_medium() { return std::string(std::getenv("VN_DATA_DIR")) + "/installer/medium"; }

off_t size_of(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

// The sample medium, with a large archive and a script that takes its time
// in its first option, and a pre-uninstall script that says when it begins
// and when it ends.
class SlowMedium {
public:
    SlowMedium()
    {
        vntest::runProgram({"cp", "-r", sample_medium(), dir()});
        std::string xml = vntest::readFile(dir() + "/setup.data/setup.xml");
        replace(&xml, "maps.tar.gz\n", "maps.tar.gz\n        big.tar.gz\n");
        replace(&xml, "glint</binary>\n", "glint</binary>\n      <script>echo SCRIPT-RUNNING; sleep 5</script>\n");
        tmp.write("medium/setup.data/setup.xml", xml);
        // It leaves a mark where the run says, once it has run to its end.
        tmp.write("medium/setup.data/preuninstall.sh",
                  "echo \"ROLLBACK-STARTED for $SETUP_PRODUCTNAME\"\nsleep 1\necho ROLLBACK-DONE\n"
                  "if [ -n \"$ROLLBACK_MARK\" ]; then echo done > \"$ROLLBACK_MARK\"; fi\n");
        // 64 MiB that unpack from a few hundred KiB.
        vntest::runProgram({"sh", "-c", "mkdir big && head -c 67108864 /dev/zero > big/zeros.bin && "
                                        "tar -czf medium/big.tar.gz big && rm -r big"},
                           {}, "", tmp.path());
    }
    std::string dir() const { return tmp.file("medium"); }

private:
    static void replace(std::string* text, const std::string& what, const std::string& with)
    {
        size_t at = text->find(what);
        ASSERT_NE(at, std::string::npos) << what;
        text->replace(at, what.size(), with);
    }
    vntest::TempDir tmp;
};

class Rollback : public ::testing::Test {
protected:
    static void SetUpTestSuite() { slow = new SlowMedium; }
    static void TearDownTestSuite()
    {
        delete slow;
        slow = nullptr;
    }

    void SetUp() override { use_world("world"); }
    // A world of its own below the test's folder: a home with a folder for
    // links, system folders, and an install folder below folders that do
    // not exist yet.
    void use_world(const std::string& name)
    {
        world = tmp.file(name);
        home = world + "/home";
        tmp.write(name + "/home/bin/.keep", "");
        tmp.write(name + "/root/usr/share/applications/.keep", "");
        inst = world + "/opt/games/glint";
    }
    std::vector<std::string> env(bool dialog) const
    {
        std::vector<std::string> e = {"VN_DEMO_HOME=" + home, "VN_DEMO_ROOT=" + world + "/root", "HOME=" + home,
                                      "LANG=C", "LC_ALL=C", "SETUP_LIBC=glibc-2.1", "TERM=xterm"};
        if (!dialog)
            e.push_back("SETUP_NO_DIALOG=1");
        return e;
    }
    std::vector<std::string> setup_args(bool with_sound = true) const
    {
        std::vector<std::string> args = {setup_bin(), "-i", inst, "-b", home + "/bin", "-o", "Glint Garden game"};
        if (with_sound)
            args.insert(args.end(), {"-o", "Sound pack"});
        return args;
    }
    // A run with the console front end whose input ends at once.
    installertest::PtyResult console_run(const std::string& medium)
    {
        return installertest::runOnPty(setup_args(), env(false), medium, "\x04");
    }
    vntest::ChildResult uninstall(const std::vector<std::string>& args)
    {
        std::vector<std::string> argv = {uninstall_bin()};
        argv.insert(argv.end(), args.begin(), args.end());
        return vntest::runProgram(argv, env(false));
    }
    // A copy of the sample medium whose archive of sounds ends half-way
    // through a member: the run fails after the game's files are in place.
    std::string medium_with_a_cut_archive()
    {
        std::string copy = tmp.file("cut-medium");
        vntest::runProgram({"cp", "-r", sample_medium(), copy});
        std::string cpio = copy + "/sounds.cpio";
        EXPECT_EQ(0, truncate(cpio.c_str(), size_of(cpio) / 2));
        return copy;
    }

    static SlowMedium* slow;
    vntest::TempDir tmp;
    std::string world, home, inst;
};

SlowMedium* Rollback::slow = nullptr;

struct InterruptCase {
    const char* label;
    bool dialog;
    installertest::PtyStep::Action action;
    int signal;
    const char* point;   // "file", "archive" or "script"
    bool second_ctrl_c;  // once more while the rollback runs
};

TEST_F(Rollback, InterruptedInstallLeavesTheDiskAsBefore)
{
    using Step = installertest::PtyStep;
    const InterruptCase cases[] = {
        {"console, Ctrl-C after the first file", false, Step::CtrlC, 0, "file", false},
        {"console, Ctrl-C in the middle of an archive member", false, Step::CtrlC, 0, "archive", true},
        {"console, Ctrl-C while a script runs", false, Step::CtrlC, 0, "script", true},
        {"console, SIGTERM after the first file", false, Step::Signal, SIGTERM, "file", false},
        {"console, SIGTERM in the middle of an archive member", false, Step::Signal, SIGTERM, "archive", true},
        {"console, SIGTERM while a script runs", false, Step::Signal, SIGTERM, "script", false},
        {"console, hang-up after the first file", false, Step::HangUp, 0, "file", false},
        {"console, hang-up in the middle of an archive member", false, Step::HangUp, 0, "archive", false},
        {"console, SIGHUP while a script runs", false, Step::Signal, SIGHUP, "script", true},
        {"dialog, Ctrl-C after the first file", true, Step::CtrlC, 0, "file", true},
        {"dialog, Ctrl-C in the middle of an archive member", true, Step::CtrlC, 0, "archive", false},
        {"dialog, Ctrl-C while a script runs", true, Step::CtrlC, 0, "script", true},
        {"dialog, SIGTERM after the first file", true, Step::Signal, SIGTERM, "file", false},
        {"dialog, SIGTERM in the middle of an archive member", true, Step::Signal, SIGTERM, "archive", true},
        {"dialog, SIGTERM while a script runs", true, Step::Signal, SIGTERM, "script", false},
        {"dialog, SIGHUP in the middle of an archive member", true, Step::Signal, SIGHUP, "archive", true},
        {"dialog, hang-up while a script runs", true, Step::HangUp, 0, "script", false},
        {"dialog, hang-up after the first file", true, Step::HangUp, 0, "file", false},
    };
    for (const InterruptCase& c : cases) {
        SCOPED_TRACE(c.label);
        const auto before = installertest::tree(world);
        std::vector<Step> steps;
        if (c.dialog) {
            // The welcome box waits for its OK.
            Step ok;
            ok.afterOutput = "machine";
            ok.action = Step::Type;
            ok.text = "\r";
            steps.push_back(ok);
        }
        Step stop;
        const std::string point = c.point;
        if (point == "file")
            stop.when = [&] { return vntest::pathExists(inst + "/docs/guide.txt"); };
        else if (point == "archive")
            stop.when = [&] { return size_of(inst + "/big/zeros.bin") >= (4 << 20); };
        else
            stop.afterOutput = "SCRIPT-RUNNING";
        stop.action = c.action;
        stop.signal = c.signal;
        steps.push_back(stop);
        if (c.second_ctrl_c) {
            Step again;
            again.afterOutput = "ROLLBACK-STARTED";
            again.action = Step::CtrlC;
            steps.push_back(again);
        }
        auto r = installertest::runOnPtySteps(setup_args(), env(c.dialog), slow->dir(), "", steps);
        EXPECT_EQ(r.stepsDone, int(steps.size())) << r.output;
        EXPECT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.output;
        EXPECT_EQ(r.exitCode, 3) << r.output;
        if (c.action != Step::HangUp) {
            EXPECT_NE(r.output.find("Install aborted - cleaning up files"), std::string::npos) << r.output;
            // The product's own script ran to its end, a second Ctrl-C
            // notwithstanding, and so did the rollback.
            EXPECT_NE(r.output.find("ROLLBACK-STARTED for glint"), std::string::npos) << r.output;
            EXPECT_NE(r.output.find("ROLLBACK-DONE"), std::string::npos) << r.output;
            EXPECT_EQ(r.output.find("Unable to"), std::string::npos) << r.output;
        }
        EXPECT_EQ(installertest::tree(world), before);
        EXPECT_EQ(uninstall({"-l"}).out, "Installed products:\n");
    }
}

TEST_F(Rollback, FailedReinstallKeepsTheWorkingInstallation)
{
    std::string copy = tmp.file("good-medium");
    vntest::runProgram({"cp", "-r", sample_medium(), copy});
    auto first = console_run(copy);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    ASSERT_TRUE(vntest::pathExists(inst + "/maps/north/first.map"));
    ASSERT_TRUE(vntest::pathExists(home + "/bin/glint"));
    const auto installed = installertest::tree(world);
    const std::string listed = uninstall({"-l"}).out;
    ASSERT_EQ(listed, "Installed products:\n\tglint: installed in " + inst + "\n");

    // The same product again from a medium whose sounds are damaged: the
    // program, its documents, maps and link are written again before the
    // archive fails.
    auto again = console_run(medium_with_a_cut_archive());
    EXPECT_EQ(again.exitCode, 3) << again.output;
    EXPECT_NE(again.output.find("Unexpected end of archive"), std::string::npos) << again.output;
    EXPECT_EQ(again.output.find("Unable to"), std::string::npos) << again.output;
    EXPECT_EQ(installertest::tree(world), installed);
    EXPECT_EQ(uninstall({"-l"}).out, listed);

    // And it can still be removed.
    auto removed = uninstall({"glint"});
    EXPECT_EQ(removed.exitCode, 0) << removed.out << removed.err;
    EXPECT_FALSE(vntest::pathExists(inst + "/glint"));
    EXPECT_FALSE(vntest::pathExists(inst + "/maps/north/first.map"));
    EXPECT_FALSE(vntest::pathExists(home + "/bin/glint"));
    EXPECT_EQ(uninstall({"-l"}).out, "Installed products:\n");
}

TEST_F(Rollback, UsersFilesSurviveAFailedRunAndAreReplacedByASuccessfulOne)
{
    // Where the medium has a file (a plain one, an archive member, the
    // program's link) and where its archive has a folder, the user has put
    // things of his own.
    tmp.write("world/opt/games/glint/docs/guide.txt", "my own guide\n");
    tmp.write("world/opt/games/glint/maps/north/first.map", "my own map\n");
    tmp.write("world/opt/games/glint/maps/south", "a file where the archive has a folder\n");
    tmp.write("world/opt/games/glint/mine.txt", "nothing of the product's\n");
    chmod((inst + "/maps/north/first.map").c_str(), 0600);
    symlink("/somewhere/else", (home + "/bin/glint").c_str());
    const auto before = installertest::tree(world);

    auto failed = console_run(medium_with_a_cut_archive());
    EXPECT_EQ(failed.exitCode, 3) << failed.output;
    EXPECT_EQ(failed.output.find("Unable to"), std::string::npos) << failed.output;
    EXPECT_EQ(installertest::tree(world), before);

    std::string copy = tmp.file("good-medium");
    vntest::runProgram({"cp", "-r", sample_medium(), copy});
    auto done = console_run(copy);
    EXPECT_EQ(done.exitCode, 0) << done.output;
    auto after = installertest::tree(world);
    EXPECT_EQ(after["opt/games/glint/docs/guide.txt"],
              "file 0644 " + vntest::readFile(sample_medium() + "/docs/guide.txt"));
    EXPECT_EQ(after["opt/games/glint/maps/north/first.map"].rfind("file 0644 ", 0), 0u);
    EXPECT_EQ(after["opt/games/glint/maps/south"], "dir 0755");
    EXPECT_EQ(after["opt/games/glint/mine.txt"], "file 0644 nothing of the product's\n");
    EXPECT_EQ(after["home/bin/glint"], "link " + inst + "/glint");
    // Nothing set aside is left behind.
    for (const auto& [path, what] : after)
        EXPECT_EQ(path.find("setup-kept"), std::string::npos) << path;
}

struct SpecialCase {
    const char* label;
    const char* path;  // below the install folder
    bool device;       // a character device (only the administrator makes one), else a FIFO
    bool fails;        // the run fails afterwards, on a cut archive
};

TEST_F(Rollback, SpecialFilesAtTheProductsPathsAreKeptAsideLikeFiles)
{
    // A FIFO or a device where the product puts a file is neither waited on
    // nor written to: it is kept aside like a file, back after a failed run
    // and gone after a successful one. The terminal's 30 seconds without
    // output end a run that would wait for good.
    const SpecialCase cases[] = {
        {"a FIFO where a plain file goes", "docs/keys.txt", false, false},
        {"a FIFO where an archive member goes", "maps/north/first.map", false, false},
        {"a FIFO, and the run fails", "docs/keys.txt", false, true},
        {"a device where a plain file goes", "docs/keys.txt", true, false},
        {"a device, and the run fails", "docs/keys.txt", true, true},
    };
    int n = 0;
    for (const SpecialCase& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.device && geteuid() != 0)
            GTEST_SKIP() << "only the administrator makes devices";
        use_world("special-" + std::to_string(++n));
        const std::string path = inst + "/" + c.path;
        tmp.write(path.substr(tmp.path().size() + 1) + ".x", "");
        unlink((path + ".x").c_str());
        ASSERT_EQ(0, c.device ? mknod(path.c_str(), S_IFCHR | 0644, makedev(1, 3)) : mkfifo(path.c_str(), 0644));
        const auto before = installertest::tree(world);
        std::string medium = tmp.file("special-medium-" + std::to_string(n));
        if (c.fails)
            medium = medium_with_a_cut_archive();
        else
            vntest::runProgram({"cp", "-r", sample_medium(), medium});
        auto r = console_run(medium);
        if (c.fails) {
            EXPECT_EQ(r.exitCode, 3) << r.output;
            EXPECT_EQ(installertest::tree(world), before);
            continue;
        }
        EXPECT_EQ(r.exitCode, 0) << r.output;
        EXPECT_NE(r.output.find("Installation complete."), std::string::npos) << r.output;
        auto after = installertest::tree(world);
        EXPECT_EQ(after["opt/games/glint/" + std::string(c.path)].rfind("file 0644 ", 0), 0u)
            << after["opt/games/glint/" + std::string(c.path)];
        for (const auto& [name, what] : after)
            EXPECT_EQ(name.find("setup-kept"), std::string::npos) << name;
    }
}

// Whether the copy kept aside of a file exists in its folder.
bool kept_aside(const std::string& folder, const std::string& name)
{
    bool found = false;
    if (DIR* d = opendir(folder.c_str())) {
        while (struct dirent* e = readdir(d))
            found = found || std::string(e->d_name).rfind("." + name + ".setup-kept.", 0) == 0;
        closedir(d);
    }
    return found;
}

void write_file(const std::string& path, const std::string& text)
{
    FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr) << path;
    std::fputs(text.c_str(), f);
    std::fclose(f);
}

// A copy of a medium whose sound pack is not installed by default: its
// script leaves a file of its own that no removal takes away.
std::string without_sound_pack(const std::string& medium, const std::string& copy)
{
    vntest::runProgram({"cp", "-r", medium, copy});
    std::string xml = vntest::readFile(copy + "/setup.data/setup.xml");
    const std::string sound = "<option install=\"true\" tag=\"sound\">";
    size_t at = xml.find(sound);
    EXPECT_NE(at, std::string::npos);
    if (at != std::string::npos)
        xml.replace(at, sound.size(), "<option install=\"false\" tag=\"sound\">");
    write_file(copy + "/setup.data/setup.xml", xml);
    return copy;
}

struct PipeCase {
    const char* label;
    bool dialog;
    const char* reader;    // what the output is piped into ($LOG names a file)
    const char* point;     // where Ctrl-C is pressed: "file", "archive", "script"; "" for none
    const char* statuses;  // the pipeline's exit statuses: setup's, the reader's
};

TEST_F(Rollback, OutputPipedToAReaderThatEndsRollsBackAll)
{
    // As a user runs "setup ... 2>&1 | tee log" in a terminal: Ctrl-C
    // reaches the whole pipeline (its foreground process group), the reader
    // ends at once, and setup rolls back with nobody left to read what it
    // says. A reader that ends on its own does the same to a run.
    using Step = installertest::PtyStep;
    const PipeCase cases[] = {
        {"console, | tee, Ctrl-C after the first file", false, "tee \"$LOG\"", "file", "3 130"},
        {"console, | tee, Ctrl-C in the middle of an archive member", false, "tee \"$LOG\"", "archive", "3 130"},
        {"console, | tee, Ctrl-C while a script runs", false, "tee \"$LOG\"", "script", "3 130"},
        {"dialog, | tee, Ctrl-C in the middle of an archive member", true, "tee \"$LOG\"", "archive", "3 130"},
        {"console, | a reader that ends in the middle of an archive member", false, "half_way", "", "3 0"},
    };
    int row = 0;
    for (const PipeCase& c : cases) {
        SCOPED_TRACE(c.label);
        use_world("pipe-world-" + std::to_string(++row));
        const auto before = installertest::tree(world);
        const std::string status = tmp.file("status-" + std::to_string(row)),
                          mark = tmp.file("mark-" + std::to_string(row));
        // half_way reads the progress up to the first line at 50 % and ends.
        std::vector<std::string> argv = {
            "bash", "-c",
            std::string("trap : INT\n"
                        "half_way() { while IFS= read -r -d $'\\r' line; do case $line in *\"50% - \"*) return;; esac; done; }\n"
                        "\"$@\" 2>&1 | ") +
                c.reader + "\necho \"${PIPESTATUS[*]}\" > \"$STATUS\"\n",
            "bash"};
        for (const std::string& a : setup_args())
            argv.push_back(a);
        std::vector<std::string> e = env(c.dialog);
        e.push_back("STATUS=" + status);
        e.push_back("LOG=" + tmp.file("log-" + std::to_string(row)));
        e.push_back("ROLLBACK_MARK=" + mark);
        std::vector<Step> steps;
        if (c.dialog) {
            Step ok;
            ok.afterOutput = "machine";
            ok.action = Step::Type;
            ok.text = "\r";
            steps.push_back(ok);
        }
        const std::string point = c.point;
        if (!point.empty()) {
            Step stop;
            if (point == "file")
                stop.when = [&] { return vntest::pathExists(inst + "/docs/guide.txt"); };
            else if (point == "archive")
                stop.when = [&] { return size_of(inst + "/big/zeros.bin") >= (4 << 20); };
            else
                stop.afterOutput = "SCRIPT-RUNNING";
            stop.action = Step::CtrlC;
            steps.push_back(stop);
        }
        auto r = installertest::runOnPtySteps(argv, e, slow->dir(), "", steps);
        EXPECT_EQ(r.stepsDone, int(steps.size())) << r.output;
        EXPECT_EQ(vntest::readFile(status), std::string(c.statuses) + "\n") << r.output;
        // The product's own rollback script ran to its end, its output gone.
        EXPECT_EQ(vntest::readFile(mark), "done\n") << r.output;
        EXPECT_EQ(installertest::tree(world), before);
        EXPECT_EQ(uninstall({"-l"}).out, "Installed products:\n");
    }
}

TEST_F(Rollback, HangUpDuringTheRollbackDoesNotStopIt)
{
    // The terminal goes away while the rollback runs (the user closes the
    // window after Ctrl-C): what it still writes fails, and it goes on.
    using Step = installertest::PtyStep;
    for (bool dialog : {false, true}) {
        SCOPED_TRACE(dialog ? "dialog" : "console");
        use_world(dialog ? "hangup-dialog" : "hangup-console");
        const auto before = installertest::tree(world);
        const std::string mark = tmp.file(dialog ? "mark-dialog" : "mark-console");
        std::vector<std::string> e = env(dialog);
        e.push_back("ROLLBACK_MARK=" + mark);
        std::vector<Step> steps;
        if (dialog) {
            Step ok;
            ok.afterOutput = "machine";
            ok.action = Step::Type;
            ok.text = "\r";
            steps.push_back(ok);
        }
        Step stop;
        stop.when = [&] { return size_of(inst + "/big/zeros.bin") >= (4 << 20); };
        stop.action = Step::CtrlC;
        steps.push_back(stop);
        Step gone;
        gone.afterOutput = "ROLLBACK-STARTED";
        gone.action = Step::HangUp;
        steps.push_back(gone);
        auto r = installertest::runOnPtySteps(setup_args(), e, slow->dir(), "", steps);
        EXPECT_EQ(r.stepsDone, int(steps.size())) << r.output;
        EXPECT_EQ(r.exitCode, 3) << r.output;
        EXPECT_EQ(vntest::readFile(mark), "done\n") << r.output;
        EXPECT_EQ(installertest::tree(world), before);
        EXPECT_EQ(uninstall({"-l"}).out, "Installed products:\n");
    }
}

TEST_F(Rollback, AReinstallKilledWithCopiesKeptAsideIsFinishedByTheNextRun)
{
    // The user edited a file of the product, then installs it again; the
    // run is killed outright (SIGKILL, as a power cut ends it) while it has
    // the earlier files, the edited one among them, kept aside. The next
    // run for the product finishes its rollback first and says so. (The
    // install folder's parent is there before, so that removing the
    // product leaves nothing.)
    using Step = installertest::PtyStep;
    const std::string medium = without_sound_pack(slow->dir(), tmp.file("killed-medium"));
    const std::string document = inst.substr(world.size()) + "/.manifest/glint.xml";
    for (bool then_uninstall : {true, false}) {
        SCOPED_TRACE(then_uninstall ? "uninstall afterwards" : "setup again afterwards");
        const std::string name = then_uninstall ? "killed-then-uninstall" : "killed-then-setup";
        use_world(name);
        tmp.write(name + "/opt/games/.keep", "");
        const auto pristine = installertest::tree(world);
        auto first = installertest::runOnPty(setup_args(false), env(false), medium, "\x04");
        ASSERT_EQ(first.exitCode, 0) << first.output;
        auto installed = installertest::tree(world);
        const std::string installed_entries = installertest::entries_of(vntest::readFile(world + document));
        installed.erase(document.substr(1));
        tmp.write(name + "/opt/games/glint/docs/guide.txt", "my own edits\n");

        Step kill;
        kill.when = [&] { return kept_aside(inst + "/big", "zeros.bin") && size_of(inst + "/big/zeros.bin") >= (4 << 20); };
        kill.action = Step::Signal;
        kill.signal = SIGKILL;
        auto killed = installertest::runOnPtySteps(setup_args(false), env(false), medium, "", {kill});
        ASSERT_EQ(killed.stepsDone, 1) << killed.output;
        ASSERT_TRUE(killed.signaled && killed.signal == SIGKILL) << killed.output;
        // The copies are there, the edited guide among them, as the kill
        // left them.
        ASSERT_TRUE(kept_aside(inst + "/docs", "guide.txt"));
        const std::string said = "Finished the rollback of an earlier run of setup for glint (process " +
                                 std::to_string(killed.pid) + "), which stopped before it was done.";

        if (then_uninstall) {
            auto removed = uninstall({"glint"});
            EXPECT_EQ(removed.exitCode, 0) << removed.out << removed.err;
            EXPECT_NE(removed.out.find(said), std::string::npos) << removed.out;
            EXPECT_TRUE(installertest::without_database_home(installertest::tree(world)) == pristine)
                << "the tree differs from the one before the first installation";
            EXPECT_FALSE(vntest::pathExists(home + "/.quor/runs"));
        } else {
            auto again = installertest::runOnPty(setup_args(false), env(false), medium, "\x04");
            EXPECT_EQ(again.exitCode, 0) << again.output;
            EXPECT_NE(again.output.find(said), std::string::npos) << again.output;
            EXPECT_NE(again.output.find("Installation complete."), std::string::npos) << again.output;
            // As any installation over the earlier one leaves it.
            EXPECT_EQ(installertest::entries_of(vntest::readFile(world + document)), installed_entries);
            auto now = installertest::tree(world);
            now.erase(document.substr(1));
            EXPECT_TRUE(now == installed) << "the tree differs from the first installation's";
        }
        EXPECT_EQ(installertest::kept_names(installertest::tree(world)), std::vector<std::string>());
    }
}

enum class Ending { completes, fails, killed };

TEST_F(Rollback, AFileLinkTheUserMadeIsWrittenThroughAndStays)
{
    // The user keeps the product's key file as a file of his own, with a
    // link in its place: a reinstall writes the product's keys through the
    // link, which stays a link. The file behind it is kept aside as any file
    // the run replaces: after a failed run, and after a killed one once the
    // next run has finished its rollback, it holds the user's keys again.
    using Step = installertest::PtyStep;
    const struct {
        const char* label;
        Ending ending;
    } cases[] = {
        {"the reinstall completes", Ending::completes},
        {"the reinstall fails on a damaged archive", Ending::fails},
        {"the reinstall is killed, and the next run finishes its rollback", Ending::killed},
    };
    const std::string keys = vntest::readFile(sample_medium() + "/docs/keys.txt");
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string name = "user-link-" + std::to_string(++n);
        use_world(name);
        const bool killed = c.ending == Ending::killed;
        // The killed run is slow enough to be killed while it copies.
        const std::string medium = killed ? without_sound_pack(slow->dir(), tmp.file(name + "-medium"))
                                          : tmp.file(name + "-medium");
        if (!killed)
            vntest::runProgram({"cp", "-r", sample_medium(), medium});
        auto first = installertest::runOnPty(setup_args(!killed), env(false), medium, "\x04");
        ASSERT_EQ(first.exitCode, 0) << first.output;
        const std::string mine = home + "/mykeys.txt", link = inst + "/docs/keys.txt";
        write_file(mine, "the user's own keys\n");
        ASSERT_EQ(0, unlink(link.c_str()));
        ASSERT_EQ(0, symlink(mine.c_str(), link.c_str()));
        const auto before = installertest::tree(world);

        if (c.ending == Ending::completes) {
            auto again = console_run(medium);
            EXPECT_EQ(again.exitCode, 0) << again.output;
            EXPECT_NE(again.output.find("Installation complete."), std::string::npos) << again.output;
            auto after = installertest::tree(world);
            EXPECT_EQ(after["opt/games/glint/docs/keys.txt"], "link " + mine);
            EXPECT_EQ(after["home/mykeys.txt"], "file 0644 " + keys);
            EXPECT_EQ(installertest::kept_names(after), std::vector<std::string>());
            // The rest of the installation is as the first one left it.
            for (auto& [path, what] : after) {
                if (path != "home/mykeys.txt" && path.rfind("home/.quor", 0) != 0 &&
                    path.rfind("opt/games/glint/.manifest", 0) != 0) {
                    EXPECT_EQ(what, before.at(path)) << path;
                }
            }
            continue;
        }
        if (c.ending == Ending::fails) {
            auto again = console_run(medium_with_a_cut_archive());
            EXPECT_EQ(again.exitCode, 3) << again.output;
            EXPECT_EQ(again.output.find("Unable to"), std::string::npos) << again.output;
            EXPECT_EQ(installertest::tree(world), before);
            continue;
        }
        Step kill;
        kill.when = [&] {
            return kept_aside(home, "mykeys.txt") && kept_aside(inst + "/big", "zeros.bin") &&
                   size_of(inst + "/big/zeros.bin") >= (4 << 20);
        };
        kill.action = Step::Signal;
        kill.signal = SIGKILL;
        auto again = installertest::runOnPtySteps(setup_args(false), env(false), medium, "", {kill});
        ASSERT_EQ(again.stepsDone, 1) << again.output;
        ASSERT_TRUE(again.signaled && again.signal == SIGKILL) << again.output;
        EXPECT_EQ(vntest::readFile(mine), keys);
        // The next run finishes the rollback as it starts; this one then
        // ends at the licence, its input being at its end.
        std::vector<std::string> e = env(false);
        e.push_back("PAGER=cat");
        auto next = installertest::runOnPty({setup_bin(), "-i", inst, "-b", home + "/bin"}, e, medium, "\x04");
        EXPECT_NE(next.output.find("Finished the rollback of an earlier run of setup for glint (process " +
                                   std::to_string(again.pid) + ")"),
                  std::string::npos)
            << next.output;
        EXPECT_TRUE(installertest::without_database_home(installertest::tree(world)) ==
                    installertest::without_database_home(before))
            << "the tree differs from the one before the killed run";
        EXPECT_EQ(vntest::readFile(mine), "the user's own keys\n");
    }
}

TEST_F(Rollback, ASecondRunIsRefusedWhileTheFirstHoldsTheProduct)
{
    // Two runs of the same medium into one home: the second, started while
    // the first copies, is refused before it writes anything and names the
    // first. The first then completes with every file, or is interrupted
    // and leaves the disk as it was.
    using Step = installertest::PtyStep;
    for (bool interrupt_first : {false, true}) {
        SCOPED_TRACE(interrupt_first ? "the first is interrupted" : "the first completes");
        use_world(interrupt_first ? "two-runs-interrupted" : "two-runs-completed");
        const auto before = installertest::tree(world);
        int first_pid = 0;
        installertest::PtyResult second;
        Step start_second;
        start_second.when = [&] {
            if (size_of(inst + "/big/zeros.bin") < (4 << 20))
                return false;
            second = installertest::runOnPty(setup_args(), env(false), slow->dir(), "\x04");
            return true;
        };
        start_second.action = interrupt_first ? Step::CtrlC : Step::Type;
        auto first = installertest::runOnPtySteps(setup_args(), env(false), slow->dir(), "\x04", {start_second},
                                                  &first_pid);
        ASSERT_EQ(first.stepsDone, 1) << first.output;
        EXPECT_EQ(second.exitCode, 1) << second.output;
        EXPECT_NE(second.output.find("Another run of setup or uninstall (process " + std::to_string(first_pid) +
                                     ") is working on glint: try again once it has ended."),
                  std::string::npos)
            << second.output;
        EXPECT_EQ(second.output.find("installation program"), std::string::npos) << second.output;
        if (interrupt_first) {
            EXPECT_EQ(first.exitCode, 3) << first.output;
            EXPECT_EQ(installertest::tree(world), before);
            EXPECT_EQ(uninstall({"-l"}).out, "Installed products:\n");
            continue;
        }
        EXPECT_EQ(first.exitCode, 0) << first.output;
        // Every file is there and recorded.
        const std::string recorded = vntest::readFile(inst + "/.manifest/glint.xml");
        for (const char* file : {"glint", "docs/guide.txt", "docs/keys.txt", "maps/north/first.map",
                                 "maps/south/third.map", "big/zeros.bin", "sound/chime.snd", "README.txt"}) {
            EXPECT_TRUE(vntest::pathExists(inst + "/" + file)) << file;
            EXPECT_NE(recorded.find(std::string(">") + file + "</file>"), std::string::npos) << file;
        }
        EXPECT_EQ(size_of(inst + "/big/zeros.bin"), off_t(64) << 20);
    }
}

struct GoneCase {
    const char* label;
    const char* script;   // added to the Sound pack's script (as XML text)
    bool relative;        // -i names the install folder from the medium's folder
    bool bare;            // the medium has no read-me and no licence to copy after the scripts
    bool music;           // the Music track is installed too, after the Sound pack
    bool completes;       // else the run fails and leaves the disk as it was
    const char* message;  // shown by the run; "%s" is the install folder
    std::vector<std::string> gone;  // files of the install folder not recorded
};

TEST_F(Rollback, FilesGoneBeforeTheRegistrationArePassedOver)
{
    // What the product's own script takes away is passed over without a
    // word, and the rest is recorded, also in an install folder the script
    // emptied or made anew; only an install folder that is not there leaves
    // nothing to record.
    const std::vector<std::string> before_the_script = {"glint", "docs/guide.txt", "docs/keys.txt",
                                                        "maps/north/first.map", "sound/chime.snd"};
    const GoneCase cases[] = {
        {"the Sound pack's script removes a file it installed", "rm -f \"$SETUP_INSTALLPATH/sound/chime.snd\"",
         false, false, false, true, "", {"sound/chime.snd"}},
        {"a relative install path", "", true, false, false, true, "", {}},
        {"a relative install path, a file removed", "rm -f \"$SETUP_INSTALLPATH/sound/chime.snd\"", true, false,
         false, true, "", {"sound/chime.snd"}},
        {"the script empties and remakes the install folder, an option after it",
         "rm -rf \"$SETUP_INSTALLPATH\" &amp;&amp; mkdir -p \"$SETUP_INSTALLPATH\"", false, false, true, true, "",
         before_the_script},
        {"the script removes the install folder, the read-me makes it again", "rm -rf \"$SETUP_INSTALLPATH\"",
         false, false, false, true, "", before_the_script},
        {"the script removes the install folder and nothing makes it again", "rm -rf \"$SETUP_INSTALLPATH\"",
         false, true, false, false, "Could not register %s: it is no longer on the disk", {}},
    };
    int n = 0;
    for (const GoneCase& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string name = "gone-" + std::to_string(++n);
        use_world(name);
        const std::string copy = tmp.file(name + "-medium");
        vntest::runProgram({"cp", "-r", sample_medium(), copy});
        std::string xml = vntest::readFile(copy + "/setup.data/setup.xml");
        const std::string sound_script = "sound/effects/wind.snd\"\n";
        size_t at = xml.find(sound_script);
        ASSERT_NE(at, std::string::npos);
        xml.insert(at + sound_script.size(), std::string("        ") + c.script + "\n");
        if (c.bare)
            for (const std::string element : {"  <eula>LICENSE.txt</eula>\n", "  <readme>README.txt</readme>\n"}) {
                at = xml.find(element);
                ASSERT_NE(at, std::string::npos) << element;
                xml.erase(at, element.size());
            }
        write_file(copy + "/setup.data/setup.xml", xml);
        std::vector<std::string> args = setup_args();
        if (c.relative)
            args[2] = "../" + name + "/opt/games/glint";
        if (c.music)
            args.insert(args.end(), {"-o", "Music track"});
        const auto before = installertest::tree(world);
        auto r = installertest::runOnPty(args, env(false), copy, "\x04");
        std::string message = c.message;
        if (size_t hole = message.find("%s"); hole != std::string::npos)
            message.replace(hole, 2, inst);
        if (!message.empty()) {
            EXPECT_NE(r.output.find(message), std::string::npos) << r.output;
        } else {
            // The program the script took away is still named, as any the
            // database refuses.
            EXPECT_EQ(r.output.find("no longer on the disk"), std::string::npos) << r.output;
        }
        if (!c.completes) {
            EXPECT_EQ(r.exitCode, 3) << r.output;
            EXPECT_EQ(r.output.find("Installation complete"), std::string::npos) << r.output;
            EXPECT_EQ(installertest::tree(world), before);
            EXPECT_EQ(uninstall({"-l"}).out, "Installed products:\n");
            continue;
        }
        EXPECT_EQ(r.exitCode, 0) << r.output;
        EXPECT_NE(r.output.find("Installation complete."), std::string::npos) << r.output;
        // Recorded below the absolute install folder, all but what is gone;
        // what was installed after the script is there and recorded.
        const std::string recorded = vntest::readFile(inst + "/.manifest/glint.xml");
        EXPECT_NE(recorded.find("root=\"" + inst + "\""), std::string::npos) << recorded;
        std::vector<std::string> files = before_the_script;
        files.push_back("README.txt");
        if (c.music)
            files.push_back("music/theme.txt");
        for (const std::string& file : files) {
            const bool gone = std::find(c.gone.begin(), c.gone.end(), file) != c.gone.end();
            EXPECT_EQ(recorded.find(">" + file + "</file>") == std::string::npos, gone) << file << "\n" << recorded;
            EXPECT_EQ(vntest::pathExists(inst + "/" + file), !gone) << file;
        }
        // The uninstaller takes away what was recorded.
        auto u = uninstall({"glint"});
        EXPECT_EQ(u.exitCode, 0) << u.out << u.err;
        for (const std::string& file : files)
            EXPECT_FALSE(vntest::pathExists(inst + "/" + file)) << file;
        EXPECT_EQ(uninstall({"-l"}).out, "Installed products:\n");
    }
}

} // namespace
