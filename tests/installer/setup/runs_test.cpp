// Runs of setup and uninstall that do not end as they should: killed outright
// (SIGKILL, as a crash or a power cut ends them) at chosen system calls,
// interrupted while they finish an earlier run, or started where their
// notes cannot be written. strace stops a run dead just before its N-th call
// of a kind, counted in the run's own process, so that every kill lands
// where the table says; the calls are taken from a trace of the same run
// without the kill. After each kill the next setup and, from the same state,
// the next uninstall leave the disk as a run that had not been killed would:
// the user's edited file back, nothing of the runs' own left behind, no copy
// waiting under a kept name that nobody named.
#include "pty.h"
#include "smallhome.h"
#include "tmux.h"
#include "tree.h"

#include "harness/childprocess.h"
#include "harness/tempdir.h"
#include "harness/testrun.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string setup_bin() { return std::getenv("SETUP_BIN"); }
std::string uninstall_bin() { return std::getenv("UNINSTALL_BIN"); }
std::string sample_medium() { return std::string(std::getenv("VN_DATA_DIR")) + "/installer/medium"; }

using Tree = std::map<std::string, std::string>;

// A system call of the run's own process: its name, how many calls of that
// name the process made up to it (this one included), and strace's line.
struct Call {
    std::string name;
    int nth = 0;
    std::string line;
};

std::string label(const Call& c) { return c.name + " #" + std::to_string(c.nth); }

// The process of the run itself: the first of the trace.
std::string traced_pid(const std::string& trace) { return trace.substr(0, trace.find_first_of(" \t")); }

// The calls strace wrote for the run's own process (its children's are
// left out), from its start or from the arrival of a signal on.
std::vector<Call> calls_of(const std::string& trace, const std::string& from_signal = "")
{
    const std::string pid = traced_pid(trace);
    std::istringstream in(trace);
    std::string line;
    std::map<std::string, int> counts;
    std::vector<Call> out;
    bool on = from_signal.empty();
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string who, what;
        fields >> who >> what;
        if (who != pid)
            continue;
        if (what == "---") {
            on = on || line.find("--- " + from_signal + " ") != std::string::npos;
            continue;
        }
        size_t paren = what.find('(');
        if (paren == std::string::npos || what[0] == '<')
            continue;
        Call c{what.substr(0, paren), 0, line};
        c.nth = ++counts[c.name];
        if (on)
            out.push_back(c);
    }
    return out;
}

// Every rename (each brings a kept copy back, or a journal to its name) and
// the first, middle and last call of every other kind: where a record is on
// the disk but not yet the change it tells of, and where the runs' own
// files go. Without every_rename, the renames are chosen as the others are.
std::vector<Call> chosen(const std::vector<Call>& calls, bool every_rename = true)
{
    std::map<std::string, std::vector<Call>> by_name;
    for (const Call& c : calls)
        by_name[c.name].push_back(c);
    std::vector<Call> out;
    for (const auto& [name, list] : by_name) {
        std::set<size_t> picks = {0, list.size() / 2, list.size() - 1};
        for (size_t i = 0; i < list.size(); ++i)
            if ((every_rename && name == "rename") || picks.count(i))
                out.push_back(list[i]);
    }
    return out;
}

// What differs between two listings, one path a line.
std::string differences(const Tree& want, const Tree& got)
{
    std::string out;
    for (const auto& [path, what] : want) {
        auto it = got.find(path);
        if (it == got.end())
            out += "missing " + path + "\n";
        else if (it->second != what)
            out += "changed " + path + ": " + it->second.substr(0, 80) + "\n";
    }
    for (const auto& [path, what] : got)
        if (!want.count(path))
            out += "added " + path + ": " + what.substr(0, 80) + "\n";
    return out;
}

std::string kill_at(const Call& c) { return c.name + ":signal=SIGKILL:when=" + std::to_string(c.nth); }

// The kinds of call that change the disk, the traces' own (the uninstaller
// removes names in the folders it holds open).
const std::string kDiskCalls = "rename,renameat2,fdatasync,unlink,unlinkat,rmdir,mkdir";
// Every kind that may: the writes, and the opens that make a file.
const std::string kEveryChange = kDiskCalls + ",write,openat,chmod,fchmod,symlink,ftruncate,fsync";

// A reinstall interrupted (SIGINT) as it keeps the fifth file of the
// earlier installation aside.
const std::string kReinstallInterrupt = "renameat2:signal=SIGINT:when=5";

// The calls of a trace that change the disk (an open that makes no file
// changes nothing).
std::vector<Call> changes(const std::vector<Call>& calls)
{
    std::vector<Call> out;
    for (const Call& c : calls)
        if (c.name != "openat" || c.line.find("O_CREAT") != std::string::npos)
            out.push_back(c);
    return out;
}

// A disk that is full from a call on: every write of the run from the first
// of the calls given that is a write (and whose line holds the text given)
// fails for want of room. Empty when there is none.
struct FullDisk {
    std::string injection;
    int from = 0;  // the first write refused
};
FullDisk full_from(const std::vector<Call>& calls, const std::string& text = "")
{
    for (const Call& c : calls)
        if (c.name == "write" && c.line.find(text) != std::string::npos)
            return {"write:error=ENOSPC:when=" + std::to_string(c.nth) + "+", c.nth};
    return {};
}

// The injections that kill a run at a call on a disk that is full from
// full.from on, or none for a write in that window: strace takes one
// injection a kind of call, and a write refused changes nothing that a kill
// at the next call would not find the same.
bool kill_on_full_disk(const Call& at, const FullDisk& full, std::vector<std::string>* injections)
{
    if (at.name == "write" && at.nth >= full.from)
        return false;
    if (at.name != "write" && !full.injection.empty())
        injections->push_back(full.injection);
    injections->push_back(kill_at(at));
    return true;
}

// The calls of the kinds given (a list as strace takes it).
std::vector<Call> of_kinds(const std::vector<Call>& calls, const std::string& kinds)
{
    std::vector<Call> out;
    for (const Call& c : calls)
        if (("," + kinds + ",").find("," + c.name + ",") != std::string::npos)
            out.push_back(c);
    return out;
}

class Runs : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (vntest::runProgram({"strace", "-V"}).exitCode != 0)
            VN_SKIP_MISSING_TOOL("strace");
        world = tmp.file("world");
        home = world + "/home";
        inst = world + "/opt/games/glint";
        make_world();
        // The sample medium without its sound pack, whose script leaves a
        // file of its own that no removal takes away, and without its
        // licence, whose screen waits a second before it shows it.
        medium = tmp.file("medium");
        vntest::runProgram({"cp", "-r", sample_medium(), medium});
        edit_description("<option install=\"true\" tag=\"sound\">", "<option install=\"false\" tag=\"sound\">");
        edit_description("  <eula>LICENSE.txt</eula>\n", "");
        trace = tmp.file("trace.txt");
    }
    void edit_description(const std::string& what, const std::string& with)
    {
        std::string xml = vntest::readFile(medium + "/setup.data/setup.xml");
        size_t at = xml.find(what);
        ASSERT_NE(at, std::string::npos) << what;
        xml.replace(at, what.size(), with);
        tmp.write("medium/setup.data/setup.xml", xml);
    }
    // A home with a folder for links, system folders, and the install
    // folder's parent (there before, so that removing the product leaves
    // nothing).
    void make_world()
    {
        vntest::runProgram({"rm", "-rf", world});
        tmp.write("world/home/bin/.keep", "");
        tmp.write("world/root/usr/share/applications/.keep", "");
        tmp.write("world/opt/games/.keep", "");
    }

    std::vector<std::string> env() const
    {
        return {"VN_DEMO_HOME=" + home, "VN_DEMO_ROOT=" + world + "/root", "HOME=" + home, "LANG=C", "LC_ALL=C",
                "SETUP_LIBC=glibc-2.1", "TERM=xterm", "SETUP_NO_DIALOG=1", "PAGER=cat"};
    }
    std::vector<std::string> setup_args(bool with_options = true) const
    {
        std::vector<std::string> args = {setup_bin(), "-i", inst, "-b", home + "/bin"};
        if (with_options)
            args.insert(args.end(), {"-o", "Glint Garden game"});
        return args;
    }
    // The command under strace, which traces the calls that the kills and
    // interrupts land on and stops the run at the ones given.
    std::vector<std::string> traced(const std::vector<std::string>& args, const std::vector<std::string>& injections,
                                    const std::string& calls = kDiskCalls) const
    {
        // strace injects only into the calls it traces.
        std::string traced_calls = calls;
        for (const std::string& i : injections) {
            const std::string kind = i.substr(0, i.find(':'));
            if (("," + traced_calls + ",").find("," + kind + ",") == std::string::npos)
                traced_calls += "," + kind;
        }
        std::vector<std::string> argv = {"strace", "-f", "-qq", "-o", trace, "-e", "trace=" + traced_calls};
        for (const std::string& i : injections)
            argv.insert(argv.end(), {"-e", "inject=" + i});
        argv.insert(argv.end(), args.begin(), args.end());
        return argv;
    }
    installertest::PtyResult setup(const std::vector<std::string>& argv, const std::string& input = "\x04")
    {
        return installertest::runOnPty(argv, env(), medium, input);
    }
    // A run of setup that finishes what an earlier run left, then ends at
    // its first question (its input ends there), as a user who changes
    // his mind; under strace when asked, with the injections given.
    installertest::PtyResult setup_that_stops(bool under_strace = false, const std::vector<std::string>& injections = {})
    {
        return setup(under_strace ? traced(setup_args(false), injections) : setup_args(false));
    }
    vntest::ChildResult uninstall(std::vector<std::string> args)
    {
        args.insert(args.begin(), uninstall_bin());
        return vntest::runProgram(args, env());
    }
    std::string trace_text() const { return vntest::readFile(trace); }

    // Without what fills a full home.
    Tree now() const
    {
        Tree t = installertest::tree(world);
        t.erase("home/filler");
        return t;
    }
    // States of the world kept to start each row from; paths inside stay
    // right as the world comes back to the same place.
    void save(const std::string& name)
    {
        const std::string copy = tmp.file("saved/" + name);
        vntest::runProgram({"rm", "-rf", copy});
        vntest::runProgram({"mkdir", "-p", tmp.file("saved")});
        ASSERT_EQ(vntest::runProgram({"cp", "-a", world, copy}).exitCode, 0);
        unlink((copy + "/home/filler").c_str());
    }
    void restore(const std::string& name)
    {
        // Emptied, not removed: the home may be a file system of its own.
        vntest::runProgram({"find", world, "-mindepth", "1", "-maxdepth", "1", "-exec", "rm", "-rf", "{}", "+"});
        ASSERT_EQ(vntest::runProgram({"cp", "-a", tmp.file("saved/" + name) + "/.", world}).exitCode, 0);
        if (small_home)
            fill_home();
    }
    bool journal_left() const
    {
        bool found = false;
        if (DIR* d = opendir((home + "/.quor/runs").c_str())) {
            while (struct dirent* e = readdir(d))
                found = found || std::string(e->d_name).rfind("journal-", 0) == 0;
            closedir(d);
        }
        return found;
    }

    // The product installed and the user's own edits in its guide: the
    // state every reinstall below starts from ("edited"); pristine is the
    // world before the installation.
    void install_and_edit()
    {
        pristine = now();
        auto first = setup(setup_args());
        ASSERT_EQ(first.exitCode, 0) << first.output;
        installed = now();
        save("installed");
        tmp.write("world/opt/games/glint/docs/guide.txt", "my own edits\n");
        edited = now();
        save("edited");
    }

    // The first installation with the game and the sound pack, and the
    // reinstall that adds the music (its README is then recorded under the
    // music, the option copied last).
    std::vector<std::string> two_options() const
    {
        std::vector<std::string> args = setup_args();
        args.insert(args.end(), {"-o", "Sound pack"});
        return args;
    }
    std::vector<std::string> three_options() const
    {
        std::vector<std::string> args = two_options();
        args.insert(args.end(), {"-o", "Music track"});
        return args;
    }
    // The world as the first installation left it ("two"), kept.
    Tree install_two()
    {
        auto first = setup(two_options());
        EXPECT_EQ(first.exitCode, 0) << first.output;
        save("two");
        return now();
    }
    // The world after a removal run, without the uninstaller's log.
    Tree without_log() const
    {
        Tree t = now();
        t.erase("home/uninstall.log");
        return t;
    }
    // After a run that was to add the music stopped: the record names the
    // earlier installation's components only, the uninstaller says the
    // music is not there, and asked to remove it, removes nothing.
    void music_never_recorded(const Tree& two)
    {
        EXPECT_EQ(uninstall({"glint", "-l"}).out,
                  "Product: Glint Garden\nInstalled in " + inst + "\nComponents:\n\tBase\n");
        auto music = uninstall({"glint", "Music"});
        EXPECT_EQ(music.exitCode, 1) << music.out << music.err;
        EXPECT_EQ(music.err, "Unable to find component Music\n");
        EXPECT_TRUE(without_log() == two) << differences(two, without_log());
    }

    // The product installed and edited, then its reinstall killed outright
    // as it keeps the fifth file aside: four kept copies wait, the user's
    // guide among them ("dead"). The killed run's process id.
    std::string reinstall_killed_with_copies_aside()
    {
        install_and_edit();
        if (HasFatalFailure())
            return "";
        auto dead = setup(traced(setup_args(), {"renameat2:signal=SIGKILL:when=5"}), "");
        EXPECT_TRUE(dead.signaled && dead.signal == SIGKILL) << dead.output;
        EXPECT_EQ(installertest::kept_names(now()).size(), 4u);
        save("dead");
        return traced_pid(trace_text());
    }

    // The product installed and edited, then its reinstall interrupted
    // (SIGINT, kReinstallInterrupt) as it keeps the fifth file aside, traced
    // for the disk's calls and writes: its rollback puts the user's guide
    // back. Returns the home that is full from the interrupt on, which
    // refuses the rollback's writes.
    FullDisk reinstall_interrupted_then_full()
    {
        install_and_edit();
        if (HasFatalFailure())
            return {};
        auto whole = setup(traced(setup_args(), {kReinstallInterrupt}, kDiskCalls + ",write"), "");
        EXPECT_EQ(whole.exitCode, 3) << whole.output;
        EXPECT_TRUE(now() == edited) << whole.output;
        const FullDisk full = full_from(calls_of(trace_text(), "SIGINT"));
        EXPECT_NE(full.injection, "") << trace_text();
        return full;
    }

    // After a kill: the next setup finishes what was left and the world is
    // as before the killed run (edited), without a word of failure.
    void next_setup_finishes(const std::string& killed_pid, bool journal)
    {
        auto next = setup_that_stops();
        EXPECT_EQ(next.exitCode, 3) << next.output;
        EXPECT_EQ(next.output.find("Unable to"), std::string::npos) << next.output;
        if (journal) {
            EXPECT_NE(next.output.find("Finished the rollback of an earlier run of setup for glint (process " +
                                       killed_pid + "), which stopped before it was done."),
                      std::string::npos)
                << next.output;
        }
        EXPECT_TRUE(now() == edited) << differences(edited, now()) << next.output;
    }
    // From the same state the next uninstall finishes it and removes the
    // product: what is left is the world before the installation.
    void next_uninstall_finishes()
    {
        auto removed = uninstall({"glint"});
        EXPECT_EQ(removed.exitCode, 0) << removed.out << removed.err;
        EXPECT_EQ(removed.err.find("put back"), std::string::npos) << removed.err;
        EXPECT_TRUE(installertest::without_database_home(now()) == installertest::without_database_home(pristine))
            << differences(installertest::without_database_home(pristine), installertest::without_database_home(now()))
            << removed.out << removed.err;
        EXPECT_FALSE(vntest::pathExists(home + "/.quor/runs"));
        EXPECT_EQ(installertest::kept_names(now()), std::vector<std::string>());
    }

    // The world on a file system in memory, where a journal's wait for the
    // disk takes no time, for sweeps of many runs; where that cannot be had
    // (an ordinary user) it stays where it is, and the sweep takes longer.
    void world_in_memory()
    {
        if (!installertest::own_mounts().empty())
            return;
        const std::string before = tmp.file("world-on-disk");
        ASSERT_EQ(vntest::runProgram({"cp", "-a", world, before}).exitCode, 0);
        ASSERT_EQ(mount("tmpfs", world.c_str(), "tmpfs", 0, "mode=0755"), 0) << std::strerror(errno);
        world_mounted = true;
        ASSERT_EQ(vntest::runProgram({"cp", "-a", before + "/.", world}).exitCode, 0);
    }

    void refused_without_notes(bool full);
    void removal_killed_anywhere(bool full);

    // The home becomes a small file system of its own (smallhome.h) that is
    // filled up after each restore; false, with the reason, where that is
    // not to be had.
    bool make_home_small(std::string* why)
    {
        *why = installertest::mount_small_home(home, uninstall_bin());
        small_home = why->empty();
        return small_home;
    }
    void fill_home()
    {
        unlink((home + "/filler").c_str());
        installertest::leave_free(home, 0);
    }
    void TearDown() override
    {
        if (small_home)
            umount2(home.c_str(), MNT_DETACH);
        if (world_mounted)
            umount2(world.c_str(), MNT_DETACH);
    }

    vntest::TempDir tmp;
    std::string world, home, inst, medium, trace;
    Tree pristine, installed, edited;
    bool small_home = false;
    bool world_mounted = false;
};

TEST_F(Runs, ARollbackKilledAnywhereIsFinishedByTheNextRun)
{
    // A reinstall is interrupted (SIGINT) as it keeps the fifth file of the
    // earlier installation aside; its rollback puts the user's guide back,
    // unless it is killed on the way. On a home that is full from the
    // interrupt on, its notes of what went back cannot be written either:
    // that rollback is killed at every call that changes the disk.
    const FullDisk full = reinstall_interrupted_then_full();
    ASSERT_FALSE(HasFailure());
    struct Pass {
        const char* label;
        FullDisk full;
        bool every_call;
    } passes[] = {
        {"room for its notes", {}, false},
        {"a home full from the interrupt on", full, true},
    };
    for (const Pass& pass : passes) {
        SCOPED_TRACE(pass.label);
        restore("edited");
        std::vector<std::string> injections = {kReinstallInterrupt};
        if (!pass.full.injection.empty())
            injections.push_back(pass.full.injection);
        auto rolled = setup(traced(setup_args(), injections, kEveryChange), "");
        ASSERT_EQ(rolled.exitCode, 3) << rolled.output;
        ASSERT_TRUE(now() == edited) << differences(edited, now()) << rolled.output;
        const std::vector<Call> calls = calls_of(trace_text(), "SIGINT");
        const std::vector<Call> points = pass.every_call ? changes(calls) : chosen(of_kinds(calls, kDiskCalls));
        ASSERT_GE(points.size(), 8u) << trace_text();
        for (const Call& at : points) {
            std::vector<std::string> killing = {kReinstallInterrupt};
            if (!kill_on_full_disk(at, pass.full, &killing))
                continue;
            SCOPED_TRACE("killed at " + label(at) + ": " + at.line);
            restore("edited");
            auto killed = setup(traced(setup_args(), killing), "");
            ASSERT_TRUE(killed.signaled && killed.signal == SIGKILL) << killed.output;
            const std::string pid = traced_pid(trace_text());
            const bool journal = journal_left();
            save("killed");
            next_setup_finishes(pid, journal);
            restore("killed");
            next_uninstall_finishes();
        }
    }
}

TEST_F(Runs, ARollbackWhoseNotesTheDiskRefusedKeepsWhatItPutBack)
{
    // The reinstall over the user's edited guide is interrupted during its
    // copy; the home fills up from then on, so the rollback can write none
    // of its notes that the kept copies went back, and it is killed as it
    // ends. The next setup finishes that run without removing a file it
    // put back; so does the next uninstall, which then removes the product.
    const FullDisk full = reinstall_interrupted_then_full();
    ASSERT_FALSE(HasFailure());
    restore("edited");
    auto full_disk = setup(traced(setup_args(), {kReinstallInterrupt, full.injection}), "");
    ASSERT_EQ(full_disk.exitCode, 3) << full_disk.output;
    const std::vector<Call> calls = calls_of(trace_text(), "SIGINT");
    const std::string journal = home + "/.quor/runs/journal-";
    auto ends_journal = std::find_if(calls.begin(), calls.end(), [&](const Call& c) {
        return c.name == "unlink" && c.line.find(journal) != std::string::npos;
    });
    ASSERT_NE(ends_journal, calls.end()) << trace_text();
    restore("edited");
    auto killed = setup(traced(setup_args(), {kReinstallInterrupt, full.injection, kill_at(*ends_journal)}), "");
    ASSERT_TRUE(killed.signaled && killed.signal == SIGKILL) << killed.output;
    const std::string pid = traced_pid(trace_text());
    // Every kept copy went back, and no note of it reached the journal.
    ASSERT_EQ(installertest::kept_names(now()), std::vector<std::string>());
    ASSERT_TRUE(journal_left());
    for (const auto& [path, what] : now())
        if (path.find("/.quor/runs/journal-") != std::string::npos) {
            EXPECT_EQ(what.find("restored"), std::string::npos) << what;
        }
    save("killed");
    next_setup_finishes(pid, true);
    EXPECT_EQ(vntest::readFile(inst + "/docs/guide.txt"), "my own edits\n");
    restore("killed");
    next_uninstall_finishes();
}

TEST_F(Runs, AFinishKilledAnywhereIsFinishedByTheNextRun)
{
    // A reinstall is killed outright as it keeps the fifth file aside; the
    // next run finishes its rollback, and is killed on the way in its turn.
    // On a home that is full from the finishing's first note that a copy
    // went back, none of those notes can be written: that finishing is
    // killed at every call that changes the disk.
    const std::string dead_pid = reinstall_killed_with_copies_aside();
    ASSERT_FALSE(HasFailure());
    auto whole = setup_that_stops(true, {});
    ASSERT_EQ(whole.exitCode, 3) << whole.output;
    ASSERT_TRUE(now() == edited) << whole.output;
    restore("dead");
    // strace shows a tab in a written text as "\t".
    setup(traced(setup_args(false), {}, kDiskCalls + ",write"));
    const FullDisk full = full_from(calls_of(trace_text()), "\"restored\\t");
    ASSERT_NE(full.injection, "") << trace_text();
    struct Pass {
        const char* label;
        FullDisk full;
        bool every_call;
    } passes[] = {
        {"room for its notes", {}, false},
        {"a home full from its first note on", full, true},
    };
    for (const Pass& pass : passes) {
        SCOPED_TRACE(pass.label);
        restore("dead");
        std::vector<std::string> injections;
        if (!pass.full.injection.empty())
            injections.push_back(pass.full.injection);
        auto finished = setup(traced(setup_args(false), injections, kEveryChange));
        ASSERT_EQ(finished.exitCode, 3) << finished.output;
        ASSERT_TRUE(now() == edited) << differences(edited, now()) << finished.output;
        const std::vector<Call> calls = calls_of(trace_text());
        const std::vector<Call> points = pass.every_call ? changes(calls) : chosen(of_kinds(calls, kDiskCalls));
        ASSERT_GE(points.size(), 8u) << trace_text();
        for (const Call& at : points) {
            std::vector<std::string> killing;
            if (!kill_on_full_disk(at, pass.full, &killing))
                continue;
            SCOPED_TRACE("finish killed at " + label(at) + ": " + at.line);
            restore("dead");
            auto killed = setup_that_stops(true, killing);
            ASSERT_TRUE(killed.signaled && killed.signal == SIGKILL) << killed.output;
            const bool journal = journal_left();
            save("killed");
            next_setup_finishes(dead_pid, journal);
            restore("killed");
            next_uninstall_finishes();
        }
    }
}

// From the removal of the product's own uninstall script on, the
// uninstaller removes the product's record: its scripts, document, folders
// and link. Killed at any of those steps, the next uninstall (or setup)
// finishes the removal, whichever way it names the product (its name, its
// document's path, its link's path); the product is never left listed but
// beyond removal. full: the home is a small file system that is full, where
// no journal of the removal can be written.
void Runs::removal_killed_anywhere(bool full)
{
    if (full) {
        std::string why;
        if (!make_home_small(&why))
            GTEST_SKIP() << why;
        tmp.write("world/home/bin/.keep", "");
    }
    install_and_edit();
    ASSERT_FALSE(HasFatalFailure());
    restore("installed");
    auto whole = vntest::runProgram(traced({uninstall_bin(), "glint"}, {}), env());
    ASSERT_EQ(whole.exitCode, 0) << whole.out << whole.err;
    std::vector<Call> points;
    bool on = false;
    for (const Call& c : calls_of(trace_text())) {
        on = on || (c.name == "unlinkat" && c.line.find(", \"uninstall\", 0)") != std::string::npos);
        if (on)
            points.push_back(c);
    }
    ASSERT_GE(points.size(), full ? 5u : 8u) << trace_text();
    const std::string document = inst + "/.manifest/glint.xml", link = home + "/.quor/installed/glint.xml";
    for (const Call& at : points) {
        SCOPED_TRACE("uninstall killed at " + label(at) + ": " + at.line);
        restore("installed");
        auto killed = vntest::runProgram(traced({uninstall_bin(), "glint"}, {kill_at(at)}), env());
        ASSERT_TRUE(killed.signaled && killed.signal == SIGKILL) << killed.out << killed.err;
        // Killed once the removal was done, only the runs' own files were
        // left: there is no product to remove any more.
        struct stat st;
        const bool removed = !journal_left() && lstat((home + "/.quor/installed/glint.xml").c_str(), &st) != 0;
        save("killed");
        for (const std::vector<std::string>& named : {std::vector<std::string>{"glint"}, {document, ""}, {link}}) {
            SCOPED_TRACE("then uninstall " + named[0]);
            restore("killed");
            auto next = uninstall(named);
            EXPECT_EQ(next.exitCode, removed ? 1 : 0) << next.out << next.err;
            if (removed) {
                EXPECT_EQ(next.err, "Could not open product information for " + named[0] + "\n");
            }
            // Killed before its journal was begun, it left the document
            // listing what it had removed already: the next one says each
            // is gone (in its log too).
            Tree left = installertest::without_database_home(now());
            left.erase("home/uninstall.log");
            EXPECT_TRUE(left == installertest::without_database_home(pristine))
                << differences(installertest::without_database_home(pristine), left) << next.out << next.err;
            EXPECT_EQ(uninstall({"-l"}).out, "Installed products:\n");
            EXPECT_FALSE(vntest::pathExists(home + "/.quor/runs"));
        }
        if (full)
            continue;
        restore("killed");
        auto again = setup(setup_args());
        EXPECT_EQ(again.exitCode, 0) << again.output;
        EXPECT_NE(again.output.find("Installation complete."), std::string::npos) << again.output;
        // As the first installation left it, or any installation over it.
        const std::string doc = inst.substr(world.size() + 1) + "/.manifest/glint.xml";
        Tree after = now(), first = installed;
        EXPECT_EQ(installertest::entries_of(after[doc]), installertest::entries_of(first[doc]));
        after.erase(doc);
        first.erase(doc);
        EXPECT_TRUE(after == first) << differences(first, after) << again.output;
    }
}

TEST_F(Runs, AnUninstallKilledWhileItRemovesTheRecordIsFinishedByTheNext) { removal_killed_anywhere(false); }

TEST_F(Runs, AnUninstallKilledOnAFullHomeIsFinishedByTheNext) { removal_killed_anywhere(true); }

// Whether a write of a trace is one of a journal's records (strace shows a
// tab in a written text as "\t") or of the product's record.
bool journal_write(const Call& c)
{
    if (c.name != "write")
        return false;
    for (const char* record : {"\"made\\t", "\"kept\\t", "\"restored\\t", "\"mode\\t", "\"complete\\n",
                               "\"removal\\n", "\"save\\n", "\"setup-journal "})
        if (c.line.find(record) != std::string::npos)
            return true;
    return false;
}
bool record_write(const Call& c)
{
    return (c.name == "write" || c.name == "pwrite64") && c.line.find("\"<?xml") != std::string::npos;
}

TEST_F(Runs, AReinstallKilledAnywhereOnAFillingHomeLeavesARecordOfWhatIsThere)
{
    // The product with its game and sound pack; its reinstall with the
    // music too is killed at every call that changes the disk from its
    // registration on. Then again on a home that fills up from each write
    // of the run's journal on, and on a disk that fills up from each write
    // of the product's record on (the record's own writes refused too):
    // each such run fails and rolls back, or ends whole, and is killed from
    // there on at every call that changes the database's files, its
    // rollback's among them. After each kill the next uninstall finishes
    // what was left: the world is as before the reinstall or as a whole one
    // leaves it, so the record lists what is installed, and no later
    // removal of the music takes a file of the first installation.
    //
    // Where the calls only copy the product's files and take them back (the
    // file layer's sweeps above kill those at every call), the first, the
    // middle and the last of each kind stand for the rest: of the calls
    // before the registration, of the windows that begin there, and of a
    // full home's calls that are not on the database's files.
    world_in_memory();
    const Tree two = install_two();
    ASSERT_FALSE(HasFailure());
    const std::string kinds = kEveryChange + ",pwrite64";
    auto whole = setup(traced(three_options(), {}, kinds));
    ASSERT_EQ(whole.exitCode, 0) << whole.output;
    const Tree three = now();
    const std::vector<Call> calls = calls_of(trace_text());
    // The database's files: the record's folder, the uninstall script, the
    // home's links and uninstaller, the scripts made for the record.
    auto database = [&](const Call& c) {
        if (c.name == "openat" && c.line.find("O_CREAT") == std::string::npos)
            return false;
        for (const std::string& place : {inst + "/.manifest", inst + "/uninstall", inst + "/.uninstall.",
                                         home + "/.quor/installed", std::string("\"/tmp/setup"),
                                         std::string("/regvault-bin.")})
            if (c.line.find(place) != std::string::npos)
                return true;
        return false;
    };
    const size_t registration =
        size_t(std::find_if(calls.begin(), calls.end(), database) - calls.begin());
    ASSERT_LT(registration, calls.size()) << trace_text();
    auto sampled = [](const std::vector<Call>& list) { return chosen(list, false); };
    // The calls of a run from one on to be killed at: every one on the
    // database's files, a sample of the rest.
    auto kill_points = [&](const std::vector<Call>& run, size_t from) {
        std::vector<Call> out, rest;
        for (const Call& c : changes(std::vector<Call>(run.begin() + long(from), run.end())))
            (database(c) ? out : rest).push_back(c);
        for (const Call& c : sampled(rest))
            out.push_back(c);
        return out;
    };

    struct Window {
        size_t from = 0;  // the first call of the home full
        std::vector<std::string> full;
    };
    std::vector<Window> windows = {Window()}, copying;
    int pwrites = 0;
    for (size_t i = 0; i < calls.size(); ++i) {
        if (journal_write(calls[i]) || record_write(calls[i])) {
            Window w;
            w.from = i;
            auto write = std::find_if(calls.begin() + long(i), calls.end(), [](const Call& c) { return c.name == "write"; });
            if (write != calls.end())
                w.full.push_back("write:error=ENOSPC:when=" + std::to_string(write->nth) + "+");
            // From a journal's write on the home is full, the record's
            // folder maybe on a disk of its own with room for the record
            // (rewritten with pwrite): from the record's write on, both are.
            if (record_write(calls[i]))
                w.full.push_back("pwrite64:error=ENOSPC:when=" + std::to_string(pwrites + 1) + "+");
            (i < registration ? copying : windows).push_back(w);
        }
        pwrites += calls[i].name == "pwrite64";
    }
    ASSERT_GE(windows.size(), 8u) << trace_text();
    ASSERT_GE(copying.size(), 8u) << trace_text();
    for (size_t i : std::set<size_t>{0, copying.size() / 2, copying.size() - 1})
        windows.push_back(copying[i]);

    for (const Window& window : windows) {
        SCOPED_TRACE(window.full.empty() ? "room for everything"
                                         : "the home full from " + label(calls[window.from]) + ": " + calls[window.from].line);
        restore("two");
        auto filled = setup(traced(three_options(), window.full, kinds));
        ASSERT_TRUE(filled.exitCode == 0 || filled.exitCode == 3) << filled.output;
        const Tree& after = filled.exitCode == 0 ? three : two;
        ASSERT_TRUE(now() == after) << differences(after, now()) << filled.output;
        const std::vector<Call> run = calls_of(trace_text());
        const std::vector<Call> points =
            window.full.empty() ? changes(std::vector<Call>(run.begin() + long(registration), run.end()))
                                : kill_points(run, window.from);
        std::vector<Call> before;
        if (window.full.empty()) {
            before = sampled(changes(std::vector<Call>(run.begin(), run.begin() + long(registration))));
        }
        for (const std::vector<Call>* list : std::vector<const std::vector<Call>*>{&before, &points})
            for (const Call& at : *list) {
                // A write refused changes nothing a kill at the next call
                // would not find the same.
                if (!window.full.empty() && (at.name == "write" || at.name == "pwrite64"))
                    continue;
                SCOPED_TRACE("killed at " + label(at) + ": " + at.line);
                restore("two");
                std::vector<std::string> killing = window.full;
                killing.push_back(kill_at(at));
                auto killed = setup(traced(three_options(), killing));
                ASSERT_TRUE(killed.signaled && killed.signal == SIGKILL) << killed.output;
                auto next = uninstall({"glint", "X"});
                EXPECT_EQ(next.exitCode, 1) << next.out << next.err;
                EXPECT_EQ(next.out.find("Unable to"), std::string::npos) << next.out;
                const Tree left = without_log();
                EXPECT_TRUE(left == two || left == three)
                    << "as before it:\n" << differences(two, left) << "as after it:\n" << differences(three, left)
                    << next.out << next.err;
            }
    }
}

TEST_F(Runs, AReinstallThatCannotKeepTheRecordAsideLeavesTheEarlierOne)
{
    // The product with its game and sound pack; its reinstall with the
    // music is interrupted (SIGINT) as it keeps a copy of the product's
    // record aside, on a home that refuses every write from the note of
    // that copy on, and its rollback is killed at each of its unlinks; the
    // calls are taken from traces of the same runs. The record was never
    // replaced: the next uninstall finishes the rollback, the record lists
    // no music, and removing the music removes nothing of the first
    // installation (its README among it).
    world_in_memory();
    const Tree two = install_two();
    ASSERT_FALSE(HasFailure());
    const std::string record = inst + "/.manifest/glint.xml";
    auto whole = setup(traced(three_options(), {}, kEveryChange));
    ASSERT_EQ(whole.exitCode, 0) << whole.output;
    // The copy of the record made beside it, the fsync that puts it on the
    // disk, and the note of it in the journal, the next write.
    const std::vector<Call> calls = calls_of(trace_text());
    auto copy = std::find_if(calls.begin(), calls.end(), [&](const Call& c) {
        return c.name == "openat" && c.line.find(inst + "/.manifest/.setup-copy.") != std::string::npos;
    });
    ASSERT_NE(copy, calls.end()) << trace_text();
    auto copy_done = std::find_if(copy, calls.end(), [](const Call& c) { return c.name == "fsync"; });
    ASSERT_NE(copy_done, calls.end()) << trace_text();
    auto note = std::find_if(copy_done, calls.end(), [](const Call& c) { return c.name == "write"; });
    ASSERT_NE(note, calls.end()) << trace_text();
    ASSERT_NE(note->line.find("kept\\t"), std::string::npos) << note->line;
    const std::string interrupt = "fsync:signal=SIGINT:when=" + std::to_string(copy_done->nth);
    const std::string full = "write:error=ENOSPC:when=" + std::to_string(note->nth) + "+";
    restore("two");
    auto rolled = setup(traced(three_options(), {interrupt, full}, kEveryChange));
    ASSERT_EQ(rolled.exitCode, 3) << rolled.output;
    ASSERT_TRUE(now() == two) << differences(two, now()) << rolled.output;
    const std::vector<Call> unlinks = of_kinds(calls_of(trace_text(), "SIGINT"), "unlink");
    ASSERT_GE(unlinks.size(), 8u) << trace_text();
    for (const Call& at : unlinks) {
        SCOPED_TRACE("the rollback killed at " + label(at) + ": " + at.line);
        restore("two");
        auto killed = setup(traced(three_options(), {interrupt, full, kill_at(at)}));
        ASSERT_TRUE(killed.signaled && killed.signal == SIGKILL) << killed.output;
        const std::string pid = traced_pid(trace_text());
        const bool journal = journal_left();
        auto next = uninstall({"glint", "X"});
        EXPECT_EQ(next.exitCode, 1) << next.out << next.err;
        EXPECT_EQ(next.err, "Unable to find component X\n");
        if (journal) {
            EXPECT_NE(next.out.find("Finished the rollback of an earlier run of setup for glint (process " + pid +
                                    "), which stopped before it was done."),
                      std::string::npos)
                << next.out;
        }
        EXPECT_EQ(next.out.find("Unable to"), std::string::npos) << next.out;
        music_never_recorded(two);
    }
}

TEST_F(Runs, AnEarlierRecordThatCannotBePutBackStaysKeptAndIsNamed)
{
    // The reinstall with the music has saved the product's record, the
    // earlier one kept aside, when it is interrupted (SIGINT at the save's
    // fsync). Its rollback can neither rename the earlier record back (the
    // disk refuses it) nor write it anew (no file can be made beside it):
    // it says so and where the earlier record waits, and that copy stays,
    // whole. Everything else goes back as before the run.
    const Tree two = install_two();
    ASSERT_FALSE(HasFailure());
    const std::string record = inst + "/.manifest/glint.xml", earlier = vntest::readFile(record);
    auto whole = setup(traced(three_options(), {}, kEveryChange + ",pwrite64"));
    ASSERT_EQ(whole.exitCode, 0) << whole.output;
    std::vector<Call> calls = calls_of(trace_text());
    auto written = std::find_if(calls.begin(), calls.end(), [](const Call& c) {
        return c.name == "pwrite64" && c.line.find("<?xml") != std::string::npos;
    });
    ASSERT_NE(written, calls.end()) << trace_text();
    auto saved = std::find_if(written, calls.end(), [](const Call& c) { return c.name == "fsync"; });
    ASSERT_NE(saved, calls.end()) << trace_text();
    std::vector<std::string> injections = {"fsync:signal=SIGINT:when=" + std::to_string(saved->nth)};
    // The rename that would put the earlier record back, then the file that
    // would take its bytes instead.
    restore("two");
    setup(traced(three_options(), injections, kEveryChange));
    calls = calls_of(trace_text(), "SIGINT");
    auto found = std::find_if(calls.begin(), calls.end(), [&](const Call& c) {
        return c.name == "rename" && c.line.find("/.glint.xml.setup-kept.") != std::string::npos;
    });
    ASSERT_NE(found, calls.end()) << trace_text();
    const Call put_back = *found;
    injections.push_back("rename:error=ENOSPC:when=" + std::to_string(put_back.nth));
    restore("two");
    setup(traced(three_options(), injections, kEveryChange));
    calls = calls_of(trace_text(), "SIGINT");
    auto rewrite = std::find_if(calls.begin(), calls.end(), [&](const Call& c) {
        return c.name == "openat" && c.line.find(inst + "/.manifest/.setup-copy.") != std::string::npos;
    });
    ASSERT_NE(rewrite, calls.end()) << trace_text();
    injections.push_back("openat:error=ENOSPC:when=" + std::to_string(rewrite->nth));

    restore("two");
    auto rolled = setup(traced(three_options(), injections, kEveryChange));
    EXPECT_EQ(rolled.exitCode, 3) << rolled.output;
    // Where the earlier record was kept, as this run named it.
    std::string aside;
    for (const Call& c : calls_of(trace_text()))
        if (c.name == "rename" && c.nth == put_back.nth) {
            const size_t quote = c.line.find('"') + 1;
            aside = c.line.substr(quote, c.line.find('"', quote) - quote);
        }
    ASSERT_NE(aside.find("/.glint.xml.setup-kept."), std::string::npos) << aside;
    EXPECT_NE(rolled.output.find("Unable to restore '" + record + "': it is kept as '" + aside + "'"),
              std::string::npos)
        << rolled.output;
    ASSERT_TRUE(vntest::pathExists(aside));
    EXPECT_EQ(vntest::readFile(aside), earlier);
    // Only the record and its kept copy differ from before the run.
    Tree left = now(), want = two;
    const std::string at = record.substr(world.size() + 1);
    left.erase(at);
    want.erase(at);
    left.erase(aside.substr(world.size() + 1));
    EXPECT_TRUE(left == want) << differences(want, left) << rolled.output;
}

TEST_F(Runs, ALinkAnotherAccountPlantedComesBackAsThatAccountsOwn)
{
    // In the install folder another account has put a link of its own where
    // the product's uninstall script goes. A reinstall replaces it, keeping
    // it aside; interrupted right after, or killed at any later call of
    // the disk and finished by the next run, it puts the link back as the
    // link of the account that made it, never as the super-user's (whose
    // links in the folder setup would follow).
    world_in_memory();
    if (geteuid() != 0)
        GTEST_SKIP() << "a link of another account is planted by the super-user only";
    auto first = setup(setup_args());
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const std::string script = inst + "/uninstall";
    tmp.write("world/opt/games/notes.txt", "the other account's notes\n");
    ASSERT_EQ(unlink(script.c_str()), 0);
    ASSERT_EQ(symlink("../notes.txt", script.c_str()), 0);
    ASSERT_EQ(lchown(script.c_str(), 65534, 65534), 0);
    const Tree planted = now();
    save("planted");
    auto owner = [&] {
        struct stat st;
        return lstat(script.c_str(), &st) == 0 && S_ISLNK(st.st_mode) ? std::to_string(st.st_uid) + ":" +
                                                                             std::to_string(st.st_gid)
                                                                       : std::string("no link");
    };
    auto whole = setup(traced(setup_args(), {}, kEveryChange));
    ASSERT_EQ(whole.exitCode, 0) << whole.output;
    const std::vector<Call> calls = calls_of(trace_text());
    auto replaced = std::find_if(calls.begin(), calls.end(), [&](const Call& c) {
        return c.name == "rename" && c.line.find(", \"" + script + "\")") != std::string::npos;
    });
    ASSERT_NE(replaced, calls.end()) << trace_text();

    restore("planted");
    auto rolled = setup(traced(setup_args(), {"rename:signal=SIGINT:when=" + std::to_string(replaced->nth)}));
    EXPECT_EQ(rolled.exitCode, 3) << rolled.output;
    EXPECT_TRUE(now() == planted) << differences(planted, now()) << rolled.output;
    EXPECT_EQ(owner(), "65534:65534");

    for (auto it = replaced + 1; it != calls.end(); ++it) {
        if (!of_kinds({*it}, kDiskCalls).size())
            continue;
        SCOPED_TRACE("killed at " + label(*it) + ": " + it->line);
        restore("planted");
        auto killed = setup(traced(setup_args(), {kill_at(*it)}));
        ASSERT_TRUE(killed.signaled && killed.signal == SIGKILL) << killed.output;
        auto next = uninstall({"glint", "X"});
        EXPECT_EQ(next.exitCode, 1) << next.out << next.err;
        // Killed once the installation was complete, the product's own
        // script stands there.
        if (owner() == "no link")
            continue;
        EXPECT_EQ(owner(), "65534:65534");
        EXPECT_TRUE(without_log() == planted) << differences(planted, without_log()) << next.out << next.err;
    }
}

TEST_F(Runs, AProductOnADiskThatIsNotMountedStaysRecorded)
{
    // The product is installed on a disk of its own (a folder bound to a
    // place of the world's), which is then not mounted: its document is
    // not to be found, but no removal of it ever began. The uninstaller,
    // whichever way it is given the product, cannot open its information,
    // ends 1 and changes nothing, its link kept; with the disk back, the
    // product is listed and removed as ever.
    if (std::string why = installertest::own_mounts(); !why.empty())
        GTEST_SKIP() << "a disk that is not mounted: " << why;
    const std::string disk = tmp.file("disk"), place = world + "/mnt/games";
    ASSERT_EQ(vntest::runProgram({"mkdir", "-p", disk, place}).exitCode, 0);
    struct Unmounted {
        std::string place;
        ~Unmounted() { umount2(place.c_str(), MNT_DETACH); }
    } unmounted_at_the_end{place};
    auto plug_in = [&] { return mount(disk.c_str(), place.c_str(), nullptr, MS_BIND, nullptr) == 0; };
    ASSERT_TRUE(plug_in()) << std::strerror(errno);
    inst = place + "/glint";
    auto first = setup(setup_args());
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const std::string document = inst + "/.manifest/glint.xml", link = home + "/.quor/installed/glint.xml";
    ASSERT_TRUE(vntest::pathExists(document));
    ASSERT_EQ(umount2(place.c_str(), 0), 0) << std::strerror(errno);
    const Tree without_the_disk = now();
    ASSERT_NE(without_the_disk.find("home/.quor/installed/glint.xml"), without_the_disk.end());
    for (const std::vector<std::string>& named :
         {std::vector<std::string>{"glint"}, {"glint", ""}, {document}, {document, ""}, {link}, {"glint", "Base"}}) {
        SCOPED_TRACE("uninstall " + named[0] + (named.size() > 1 ? " '" + named[1] + "'" : ""));
        auto r = uninstall(named);
        EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "Could not open product information for " + named[0] + "\n");
        EXPECT_TRUE(now() == without_the_disk) << differences(without_the_disk, now());
    }
    EXPECT_EQ(uninstall({"-l"}).out, "Installed products:\n\tglint:  Error while accessing product info\n");
    auto again = setup_that_stops();
    EXPECT_EQ(again.exitCode, 3) << again.output;
    EXPECT_TRUE(now() == without_the_disk) << differences(without_the_disk, now()) << again.output;

    ASSERT_TRUE(plug_in()) << std::strerror(errno);
    EXPECT_EQ(uninstall({"-l"}).out, "Installed products:\n\tglint: installed in " + inst + "\n");
    auto removed = uninstall({"glint"});
    EXPECT_EQ(removed.exitCode, 0) << removed.out << removed.err;
    EXPECT_NE(removed.out.find("Glint Garden has been successfully uninstalled."), std::string::npos) << removed.out;
    EXPECT_FALSE(vntest::pathExists(inst));
    EXPECT_EQ(uninstall({"-l"}).out, "Installed products:\n");
}

TEST_F(Runs, CopiesTheUserKeepsBesideTheRecordStay)
{
    // The user keeps copies of the product's record beside it, named as
    // people name such copies (one of them as a save's copy was once
    // named: six letters after the record's name). A reinstall, the removal
    // of a component and the removal of the product leave every one of
    // them as it was.
    std::vector<std::string> args = setup_args();
    args.insert(args.end(), {"-o", "Music track"});
    auto first = setup(args);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const std::string manifest = inst + "/.manifest";
    const std::string record = vntest::readFile(manifest + "/glint.xml");
    Tree copies;
    for (const char* name : {"glint.xml.backup", "glint.xml.orig1", "glint.xml.ZZZZZZ"}) {
        tmp.write(manifest.substr(tmp.path().size() + 1) + "/" + name, record);
        copies[name] = record;
    }
    auto copies_now = [&] {
        Tree t;
        for (const auto& [name, text] : copies)
            t[name] = vntest::pathExists(manifest + "/" + name) ? vntest::readFile(manifest + "/" + name) : "(gone)";
        return t;
    };
    auto reinstalled = setup(args);
    EXPECT_EQ(reinstalled.exitCode, 0) << reinstalled.output;
    EXPECT_TRUE(copies_now() == copies);
    auto music = uninstall({"glint", "Music"});
    EXPECT_EQ(music.exitCode, 0) << music.out << music.err;
    EXPECT_FALSE(vntest::pathExists(inst + "/music"));
    EXPECT_TRUE(copies_now() == copies);
    auto removed = uninstall({"glint"});
    EXPECT_EQ(removed.exitCode, 0) << removed.out << removed.err;
    EXPECT_TRUE(copies_now() == copies);
    EXPECT_FALSE(vntest::pathExists(manifest + "/glint.xml"));
    EXPECT_NE(removed.err.find("Could not remove .manifest directory: Directory not empty"), std::string::npos)
        << removed.err;
}

TEST_F(Runs, ARunKilledAsItBeginsLeavesNothingBehind)
{
    // The first installation into a home without a product database is
    // killed as it makes the database's folder, claims the product and the
    // folder, and brings its journal to its name.
    pristine = now();
    save("pristine");
    auto whole = setup(traced(setup_args(), {}));
    ASSERT_EQ(whole.exitCode, 0) << whole.output;
    std::vector<Call> points;
    for (const Call& c : calls_of(trace_text())) {
        if (c.name == "renameat2" || c.name == "unlink")
            break;
        if (c.name != "rmdir")
            points.push_back(c);
        if (c.name == "rename")
            break;
    }
    ASSERT_GE(points.size(), 4u) << trace_text();
    for (const Call& at : points) {
        SCOPED_TRACE("killed at " + label(at) + ": " + at.line);
        restore("pristine");
        auto killed = setup(traced(setup_args(), {kill_at(at)}));
        ASSERT_TRUE(killed.signaled && killed.signal == SIGKILL) << killed.output;
        save("killed");
        auto next = setup_that_stops();
        EXPECT_EQ(next.exitCode, 3) << next.output;
        EXPECT_TRUE(now() == pristine) << differences(pristine, now()) << next.output;
        restore("killed");
        auto removed = uninstall({"glint"});
        EXPECT_EQ(removed.exitCode, 1) << removed.out << removed.err;
        EXPECT_EQ(removed.err, "Could not open product information for glint\n");
        EXPECT_TRUE(now() == pristine) << differences(pristine, now()) << removed.out;
    }
}

TEST_F(Runs, AComponentRemovalKilledAsItSavesLeavesNoCopyBehind)
{
    // The product with its music; the removal of the music alone is killed
    // at each call of its save of the document: as it begins the save's
    // journal, makes the copy beside it, writes it, gives it the document's
    // owner and mode, puts it on the disk and renames it over, and ends the
    // journal. The next uninstall of the product leaves nothing of it, no
    // copy of the document among it.
    pristine = now();
    std::vector<std::string> args = setup_args();
    args.insert(args.end(), {"-o", "Music track"});
    auto first = setup(args);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    save("installed");
    const std::string saves = "openat,write,pwrite64,fchown,fchmod,fsync,fdatasync,rename,unlink";
    auto whole = vntest::runProgram(traced({uninstall_bin(), "glint", "Music"}, {}, saves), env());
    ASSERT_EQ(whole.exitCode, 0) << whole.out << whole.err;
    ASSERT_FALSE(vntest::pathExists(inst + "/music"));
    std::vector<Call> points;
    bool on = false;
    for (const Call& c : calls_of(trace_text())) {
        on = on || (c.name == "openat" && c.line.find("/.quor/runs/.journal-") != std::string::npos);
        if (on)
            points.push_back(c);
        if (on && c.name == "unlink" && c.line.find("/.quor/runs/journal-") != std::string::npos)
            break;
    }
    ASSERT_GE(points.size(), 4u) << trace_text();
    for (const Call& at : points) {
        SCOPED_TRACE("killed at " + label(at) + ": " + at.line);
        restore("installed");
        auto killed = vntest::runProgram(traced({uninstall_bin(), "glint", "Music"}, {kill_at(at)}, saves), env());
        ASSERT_TRUE(killed.signaled && killed.signal == SIGKILL) << killed.out << killed.err;
        auto next = uninstall({"glint"});
        EXPECT_EQ(next.exitCode, 0) << next.out << next.err;
        Tree left = installertest::without_database_home(now());
        left.erase("home/uninstall.log");
        EXPECT_TRUE(left == installertest::without_database_home(pristine))
            << differences(installertest::without_database_home(pristine), left) << next.out << next.err;
    }
}

TEST_F(Runs, AJournalThatDoesNotTellWhoseItWasIsNamedByASetupThatEndsAtTheLicence)
{
    // A reinstall killed with four files kept aside, then its journal cut
    // to its first line: it no longer tells whose it was. A setup that ends
    // at the licence, refused, at the end of its input or with Ctrl-C,
    // holds no install folder, so it cannot look for the copies: it names
    // the journal and leaves everything as it is. The next uninstall of the
    // product finishes it.
    const std::string dead_pid = reinstall_killed_with_copies_aside();
    ASSERT_FALSE(HasFailure());
    edit_description("  <readme>", "  <eula>LICENSE.txt</eula>\n  <readme>");
    std::string journal;
    for (const auto& [path, what] : now())
        if (path.find("/.quor/runs/journal-") != std::string::npos)
            journal = world + "/" + path;
    ASSERT_NE(journal, "");
    const std::string text = vntest::readFile(journal);
    tmp.write(journal.substr(tmp.path().size() + 1), text.substr(0, text.find('\n') + 1));
    save("damaged");
    // What the killed run left, less its claims, which went with it.
    auto left_of = [](Tree t) {
        for (auto it = t.begin(); it != t.end();)
            it = it->first.size() > 5 && it->first.ends_with(".lock") ? t.erase(it) : std::next(it);
        return t;
    };
    const Tree damaged = left_of(now());
    struct Case {
        const char* label;
        std::string input;
        bool ctrl_c;
    } cases[] = {
        {"refused", "n\n", false},
        {"at the end of the input", "\x04", false},
        {"with Ctrl-C", "", true},
    };
    const std::string named = "Could not read the whole journal " + journal + " of an earlier run (process " + dead_pid +
                              "), which does not tell whose it was";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        restore("damaged");
        installertest::PtyResult r;
        if (c.ctrl_c) {
            installertest::PtyStep key;
            key.afterOutput = "Do you agree with the license?";
            r = installertest::runOnPtySteps(setup_args(false), env(), medium, "", {key});
        } else {
            r = setup(setup_args(false), c.input);
        }
        EXPECT_NE(r.output.find(named), std::string::npos) << r.output;
        EXPECT_NE(r.output.find(".<name>.setup-kept." + dead_pid + ".<number>"), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("Do you agree with the license?"), std::string::npos) << r.output;
        EXPECT_TRUE(left_of(now()) == damaged) << differences(damaged, left_of(now())) << r.output;
    }
    auto removed = uninstall({"glint"});
    EXPECT_EQ(removed.exitCode, 0) << removed.out << removed.err;
    const std::string said = removed.out + removed.err;
    EXPECT_NE(said.find("Could not read the whole journal " + journal + " of an earlier run (process " + dead_pid + "):"),
              std::string::npos)
        << said;
    for (const std::string& kept : installertest::kept_names(now()))
        EXPECT_NE(said.find(world + "/" + kept), std::string::npos) << kept << "\n" << said;
    EXPECT_FALSE(vntest::pathExists(journal));
}

TEST_F(Runs, AQuorFolderTheUserMadeKeepsItsMode)
{
    // The user made ~/.quor with a mode of their own (the sticky bit among
    // it). A setup that ends at its first question, an installation and a
    // removal all leave it with that mode, and there.
    ASSERT_EQ(mkdir((home + "/.quor").c_str(), 0700), 0);
    ASSERT_EQ(chmod((home + "/.quor").c_str(), 01755), 0);
    pristine = now();
    auto stopped = setup_that_stops();
    EXPECT_EQ(stopped.exitCode, 3) << stopped.output;
    EXPECT_TRUE(now() == pristine) << differences(pristine, now()) << stopped.output;
    auto installed_now = setup(setup_args());
    EXPECT_EQ(installed_now.exitCode, 0) << installed_now.output;
    EXPECT_EQ(now()["home/.quor"], "dir 1755");
    auto removed = uninstall({"glint"});
    EXPECT_EQ(removed.exitCode, 0) << removed.out << removed.err;
    EXPECT_EQ(now()["home/.quor"], "dir 1755");
    EXPECT_FALSE(vntest::pathExists(home + "/.quor.made-by-setup"));
}

TEST_F(Runs, ARunKilledInItsPostInstallScriptIsFinished)
{
    // The installation is complete; its post-install script runs from a
    // file of the run's own in the install folder when the run is killed.
    const std::string root = "preuninstall=\"setup.data/preuninstall.sh\"";
    edit_description(root, root + " postinstall=\"echo POSTINSTALL-RUNNING; sleep 1\"");
    pristine = now();
    for (bool then_uninstall : {true, false}) {
        SCOPED_TRACE(then_uninstall ? "uninstall afterwards" : "setup again afterwards");
        installertest::PtyStep kill;
        kill.afterOutput = "POSTINSTALL-RUNNING";
        kill.action = installertest::PtyStep::Signal;
        kill.signal = SIGKILL;
        auto killed = installertest::runOnPtySteps(setup_args(), env(), medium, "", {kill});
        ASSERT_TRUE(killed.signaled && killed.signal == SIGKILL) << killed.output;
        const std::string said = "Finished the earlier run of setup for glint (process " + std::to_string(killed.pid) +
                                 "), which stopped after its installation was complete.";
        if (then_uninstall) {
            auto removed = uninstall({"glint"});
            EXPECT_EQ(removed.exitCode, 0) << removed.out << removed.err;
            EXPECT_NE(removed.out.find(said), std::string::npos) << removed.out;
            EXPECT_EQ(removed.err, "") << removed.err;
            EXPECT_TRUE(installertest::without_database_home(now()) == installertest::without_database_home(pristine))
                << removed.out << removed.err;
        } else {
            auto again = setup(setup_args());
            EXPECT_EQ(again.exitCode, 0) << again.output;
            EXPECT_NE(again.output.find(said), std::string::npos) << again.output;
            for (const auto& [path, what] : now())
                EXPECT_EQ(path.find("tmp_script_"), std::string::npos) << path;
            EXPECT_EQ(uninstall({"glint"}).exitCode, 0);
        }
        EXPECT_FALSE(vntest::pathExists(home + "/.quor/runs"));
    }
}

struct DamageCase {
    const char* label;
    // What becomes of the journal's text.
    std::string (*damage)(const std::string& journal, const std::string& inst);
    bool with_setup;  // the next run is setup's, else the uninstaller's
};

TEST_F(Runs, ADamagedJournalIsNamedAndItsKeptCopiesToo)
{
    // A reinstall killed with four files kept aside, among them the user's
    // guide; then its journal is damaged as a disk or an editor damages a
    // file. The next run says so, names what it could read and every kept
    // copy that is still waiting, and leaves no journal behind.
    const std::string dead_pid = reinstall_killed_with_copies_aside();
    ASSERT_FALSE(HasFailure());
    const DamageCase cases[] = {
        {"a garbled first line",
         [](const std::string& j, const std::string&) { return "setup-j\x01urnal 1" + j.substr(j.find('\n')); }, false},
        {"cut before the end of the second line",
         [](const std::string& j, const std::string&) { return j.substr(0, j.find('\n') + 8); }, false},
        {"an empty file", [](const std::string&, const std::string&) { return std::string(); }, false},
        {"a kept record whose fields ran together",
         [](const std::string& j, const std::string& inst) {
             std::string out = j;
             const std::string field = "kept\t" + inst + "/docs/guide.txt\t";
             out.replace(out.find(field) + field.size() - 1, 1, " ");
             return out;
         },
         true},
        {"a garbled first line, then setup", [](const std::string& j, const std::string&) { return "#" + j; }, true},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.label);
        restore("dead");
        std::string journal;
        if (DIR* d = opendir((home + "/.quor/runs").c_str())) {
            while (struct dirent* e = readdir(d))
                if (std::string(e->d_name).rfind("journal-", 0) == 0)
                    journal = home + "/.quor/runs/" + e->d_name;
            closedir(d);
        }
        ASSERT_NE(journal, "");
        FILE* f = std::fopen(journal.c_str(), "w");
        ASSERT_NE(f, nullptr);
        const std::string text = c.damage(vntest::readFile(tmp.file("saved/dead") + journal.substr(world.size())), inst);
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
        const std::vector<std::string> waiting = installertest::kept_names(now());
        ASSERT_EQ(waiting.size(), 4u);

        std::string said;
        if (c.with_setup) {
            auto next = setup_that_stops();
            EXPECT_EQ(next.exitCode, 3) << next.output;
            said = next.output;
        } else {
            auto next = uninstall({"glint"});
            EXPECT_EQ(next.exitCode, 0) << next.out << next.err;
            said = next.out + next.err;
        }
        EXPECT_NE(said.find("Could not read the whole journal " + journal + " of an earlier run (process " + dead_pid +
                            ")"),
                  std::string::npos)
            << said;
        // Every copy still kept aside is named where it waits.
        for (const std::string& kept : installertest::kept_names(now()))
            EXPECT_NE(said.find(world + "/" + kept), std::string::npos) << kept << "\n" << said;
        if (std::string(c.label).find("fields") != std::string::npos) {
            EXPECT_NE(said.find("Could not read this record of that journal: kept " + inst + "/docs/guide.txt "),
                      std::string::npos)
                << said;
        }
        EXPECT_FALSE(vntest::pathExists(journal));
        EXPECT_FALSE(vntest::pathExists(home + "/.quor/runs"));
    }
}

// Where the runs' notes cannot be written, setup says why and changes
// nothing; the uninstaller still does what it is asked to (here it finds no
// product) and leaves nothing of its notes behind. full: the home is a
// small file system that is full; else its ~/.quor is closed to its owner.
void Runs::refused_without_notes(bool full)
{
    tmp.write("out/.keep", "");
    const std::string out = tmp.file("out/listing");
    // The run, in a world of its own: the home a full tmpfs mounted in a
    // mount namespace of the run's own, or a home whose ~/.quor only
    // the user's programs may read, run as an ordinary user.
    std::string script =
        "list() { find \"$W\" -printf '%p %M %s\\n' | sort; }\n"
        "list > \"$OUT.before\"\n\"$@\"\necho $? > \"$OUT.status\"\nlist > \"$OUT.after\"\n";
    std::vector<std::string> argv;
    std::vector<std::string> e = env();
    e.push_back("W=" + world);
    e.push_back("OUT=" + out);
    if (full) {
        script = "mount -t tmpfs -o size=128k tmpfs \"$W/home\" && mkdir \"$W/home/bin\" &&\n"
                 "{ head -c 1048576 /dev/zero > \"$W/home/filler\" 2>/dev/null; true; } &&\n" +
                 script;
        argv = {"unshare", "-m", "sh", "-c", script, "sh"};
    } else {
        tmp.write("world/home/.quor/installed/.keep", "");
        chmod((home + "/.quor").c_str(), 0500);
        argv = {"sh", "-c", script, "sh"};
        if (geteuid() == 0) {
            chmod(tmp.path().c_str(), 0755);
            vntest::runProgram({"chown", "-R", "65534:65534", world, medium, tmp.file("out")});
            argv.insert(argv.begin(), {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
            const std::string programs = tmp.file("programs");
            tmp.write("programs/setup", vntest::readFile(setup_bin()));
            tmp.write("programs/uninstall", vntest::readFile(uninstall_bin()));
            chmod(programs.c_str(), 0755);
            chmod((programs + "/setup").c_str(), 0755);
            chmod((programs + "/uninstall").c_str(), 0755);
        }
    }
    const std::string setup_program = geteuid() == 0 && !full ? tmp.file("programs/setup") : setup_bin();
    std::vector<std::string> run = argv;
    std::vector<std::string> args = setup_args();
    args[0] = setup_program;
    run.insert(run.end(), args.begin(), args.end());
    auto r = installertest::runOnPty(run, e, medium, "\x04");
    EXPECT_EQ(vntest::readFile(out + ".status"), "3\n") << r.output;
    // The folder that could not be written is named.
    EXPECT_NE(r.output.find("Could not write the journal of this run in " + home +
                            (full ? "/.quor/runs: No space left on device" : "/.quor: Permission denied")),
              std::string::npos)
        << r.output;
    EXPECT_EQ(r.output.find("Installing"), std::string::npos) << r.output;
    EXPECT_EQ(vntest::readFile(out + ".before"), vntest::readFile(out + ".after"));
    EXPECT_NE(vntest::readFile(out + ".before"), "");

    // The uninstaller of a product that is not there: as before, and
    // nothing of its notes stays.
    run = argv;
    run.push_back(geteuid() == 0 && !full ? tmp.file("programs/uninstall") : uninstall_bin());
    run.push_back("glint");
    auto u = vntest::runProgram(run, e);
    EXPECT_EQ(vntest::readFile(out + ".status"), "1\n") << u.out << u.err;
    EXPECT_EQ(u.err, "Could not open product information for glint\n");
    EXPECT_EQ(vntest::readFile(out + ".before"), vntest::readFile(out + ".after"));
    chmod((home + "/.quor").c_str(), 0700);
}

TEST_F(Runs, AFullHomeIsRefusedBeforeAnyChange)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "a small file system for the home is mounted by the administrator only";
    refused_without_notes(true);
}

TEST_F(Runs, AQuorFolderTheUserCannotWriteIsRefusedBeforeAnyChange) { refused_without_notes(false); }

TEST_F(Runs, AProductRecordedNowhereInstallsWhereTheJournalCannotBeWritten)
{
    // A product whose description says nouninstall writes nothing into the
    // home. With ~/.quor closed to its owner, no note of the run can be
    // written there: the product installs all the same, and the user is
    // told once that a run killed now could not be rolled back. The home
    // is left as it was.
    edit_description("preuninstall=\"setup.data/preuninstall.sh\"",
                     "preuninstall=\"setup.data/preuninstall.sh\" nouninstall=\"yes\"");
    tmp.write("world/home/.quor/installed/.keep", "");
    chmod((home + "/.quor").c_str(), 0500);
    std::vector<std::string> args = setup_args();
    std::vector<std::string> run;
    if (geteuid() == 0) {
        // The super-user may write any folder: an ordinary user runs it.
        chmod(tmp.path().c_str(), 0755);
        vntest::runProgram({"chown", "-R", "65534:65534", world, medium});
        tmp.write("programs/setup", vntest::readFile(setup_bin()));
        chmod(tmp.file("programs").c_str(), 0755);
        chmod(tmp.file("programs/setup").c_str(), 0755);
        args[0] = tmp.file("programs/setup");
        run = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    }
    run.insert(run.end(), args.begin(), args.end());
    const std::string listing = "%P %M %s %u";
    // The program's link is the product's; the rest of the home stays as
    // it was.
    auto home_now = [&] {
        std::vector<std::string> out;
        for (const std::string& line : vntest::findListing(home, listing))
            if (line.rfind("bin/glint ", 0) != 0)
                out.push_back(line);
        return out;
    };
    const std::vector<std::string> home_before = home_now();
    auto r = setup(run);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("Installation complete."), std::string::npos) << r.output;
    const std::string told = "Could not write the journal of this run in " + home +
                             "/.quor: Permission denied. The installation goes on, but should this run be killed "
                             "before it ends, what it did cannot be rolled back.";
    const size_t at = r.output.find(told);
    EXPECT_NE(at, std::string::npos) << r.output;
    EXPECT_EQ(r.output.find(told, at + 1), std::string::npos) << r.output;
    for (const char* file : {"glint", "docs/guide.txt", "maps/north/first.map", "README.txt"})
        EXPECT_TRUE(vntest::pathExists(inst + "/" + file)) << file;
    EXPECT_FALSE(vntest::pathExists(inst + "/.manifest"));
    EXPECT_EQ(home_now(), home_before);
    chmod((home + "/.quor").c_str(), 0700);
}

TEST_F(Runs, CtrlCWhileAnEarlierRunIsFinishedLetsItEndThenStops)
{
    // A product of 2,000 files; its reinstall killed outright while a
    // script of the product runs, every file kept aside. The next setup, in
    // a terminal, finishes that run's rollback; the user presses Ctrl-C
    // half-way through. So that the key lands there, the run is held still
    // (SIGSTOP) once it has put the first files back and goes on once the
    // key is in; should it have ended its finishing before that, the row
    // starts again. The finishing goes to its end, then the run stops.
    edit_description("        docs\n", "        docs\n        many\n");
    edit_description("glint</binary>\n",
                     "glint</binary>\n      <script>if [ -n \"$HOLD\" ]; then echo HOLDING; sleep 2; fi</script>\n");
    for (int i = 0; i < 2000; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "medium/many/f%04d.txt", i);
        tmp.write(name, "file " + std::to_string(i) + "\n");
    }
    install_and_edit();
    ASSERT_FALSE(HasFatalFailure());
    installertest::PtyStep stop;
    stop.afterOutput = "HOLDING";
    stop.action = installertest::PtyStep::Signal;
    stop.signal = SIGKILL;
    std::vector<std::string> hold = env();
    hold.push_back("HOLD=1");
    auto dead = installertest::runOnPtySteps(setup_args(), hold, medium, "", {stop});
    ASSERT_TRUE(dead.signaled && dead.signal == SIGKILL) << dead.output;
    ASSERT_GT(installertest::kept_names(now()).size(), 2000u);
    ASSERT_TRUE(journal_left());
    std::string journal;
    for (const auto& [path, what] : now())
        if (path.find("/.quor/runs/journal-") != std::string::npos)
            journal = world + "/" + path;
    save("dead");
    auto size_of = [](const std::string& path) {
        struct stat st;
        return stat(path.c_str(), &st) == 0 ? st.st_size : off_t(-1);
    };
    const off_t written = size_of(journal);

    const std::string status = tmp.file("status"), pidfile = tmp.file("pid");
    // The shell that reports the status lives through the key, and on after
    // it, so that the screen can be read.
    std::string command = "trap true INT; cd '" + medium + "' && env";
    for (const std::string& e : env())
        command += " '" + e + "'";
    command += " sh -c 'echo $$ > \"$0\"; exec \"$@\"' '" + pidfile + "'";
    for (const std::string& a : setup_args(false))
        command += " '" + a + "'";
    command += "; echo \"status $?\" > '" + status + "'; exec sleep 600";
    bool held = false;
    for (int attempt = 0; attempt < 5 && !held; ++attempt) {
        restore("dead");
        unlink(status.c_str());
        unlink(pidfile.c_str());
        installertest::TmuxSession session(command);
        pid_t pid = 0;
        for (int i = 0; i < 20000 && !pid; ++i) {
            pid = pid_t(std::atoi(vntest::readFile(pidfile).c_str()));
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        ASSERT_GT(pid, 0);
        for (int i = 0; i < 200000 && size_of(journal) == written; ++i)
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        kill(pid, SIGSTOP);
        // Still copies to put back, with the first ones back already.
        held = size_of(journal) > written && installertest::kept_names(now()).size() > 100;
        if (held) {
            session.key("C-c");
            auto pending = [&] {
                std::string s = vntest::readFile("/proc/" + std::to_string(pid) + "/status");
                size_t at = s.find("ShdPnd:");
                return at != std::string::npos &&
                       (std::strtoull(s.c_str() + at + 7, nullptr, 16) & (1ull << (SIGINT - 1))) != 0;
            };
            for (int i = 0; i < 500 && !pending(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            EXPECT_TRUE(pending());
        }
        kill(pid, SIGCONT);
        for (int i = 0; i < 600 && !vntest::pathExists(status); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!held)
            continue;
        const std::string screen = session.screen();
        EXPECT_EQ(vntest::readFile(status), "status 3\n") << screen;
        EXPECT_NE(screen.find("Finished the rollback of an earlier run of setup for glint (process " +
                              std::to_string(dead.pid) + "), which stopped before it was done."),
                  std::string::npos)
            << screen;
        // It stopped before its first question.
        EXPECT_EQ(screen.find("Would you like to read"), std::string::npos) << screen;
        EXPECT_EQ(installertest::kept_names(now()), std::vector<std::string>());
        EXPECT_TRUE(now() == edited) << differences(edited, now());
    }
    EXPECT_TRUE(held) << "the finishing always ended before the run could be held";
}

} // namespace
