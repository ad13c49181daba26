// Runs of setup and uninstall: claims that keep a second run out and name
// the first, and journals from which a run that ended before it was done is
// finished by the next one, also when that one is stopped half-way.
#include "fixture.h"
#include "runs.h"

#include "harness/childprocess.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

class Runs : public ::testing::Test, public RegvaultFixture {
protected:
    void TearDown() override { run_release_claims(); }

    std::vector<std::string> runs_folder() const
    {
        std::vector<std::string> names;
        if (DIR* d = opendir((home + "/.quor/runs").c_str())) {
            while (struct dirent* e = readdir(d))
                if (e->d_name[0] != '.')
                    names.emplace_back(e->d_name);
            closedir(d);
        }
        return names;
    }
    static std::string journal_in(const std::vector<std::string>& names)
    {
        for (const std::string& n : names)
            if (n.rfind("journal-", 0) == 0)
                return n;
        return "";
    }

    // A run of setup in a child process that stops dead (as SIGKILL stops
    // it) after changing the root: it kept the user's notes.txt aside and
    // wrote its own, made a folder with a file and opened a read-only
    // folder for a moment. complete: it got as far as a complete
    // installation; unwritable: the disk then took no more of its journal.
    // Its process id.
    pid_t dead_run(bool complete, bool unwritable = false)
    {
        put("notes.txt", "the user's own notes\n");
        put("ro/kept.txt", "read-only data\n");
        chmod((root + "/ro").c_str(), 0555);
        auto r = vntest::runInChild([&] {
            pid_t holder = 0;
            if (!run_claim_product("glint", &holder) || !run_claim_folder(root.c_str(), &holder) ||
                !run_journal_begin("glint", root.c_str()))
                _exit(2);
            const std::string notes = root + "/notes.txt", aside = run_aside_name(notes);
            if (!run_note_kept(notes, aside) || rename(notes.c_str(), aside.c_str()) != 0)
                _exit(3);
            if (!run_note_made(notes))
                _exit(4);
            FILE* f = std::fopen(notes.c_str(), "w");
            std::fputs("the product's notes\n", f);
            std::fclose(f);
            run_note_made(root + "/maps");
            mkdir((root + "/maps").c_str(), 0755);
            run_note_made(root + "/maps/first.map");
            close(open((root + "/maps/first.map").c_str(), O_CREAT | O_WRONLY, 0644));
            run_note_mode(root + "/ro", 0555);
            chmod((root + "/ro").c_str(), 0755);
            if (unwritable) {
                // Every file past its first byte refused, as a full disk does.
                const struct rlimit limit = {1, 1};
                signal(SIGXFSZ, SIG_IGN);
                setrlimit(RLIMIT_FSIZE, &limit);
            }
            if (complete)
                run_journal_complete();
            std::printf("%d", int(getpid()));
            std::fflush(stdout);
            _exit(0);
        });
        EXPECT_EQ(r.exitCode, 0);
        return pid_t(std::atoi(r.out.c_str()));
    }
    static std::string mode_of(const std::string& path)
    {
        struct stat st {};
        lstat(path.c_str(), &st);
        char text[8];
        std::snprintf(text, sizeof text, "%04o", unsigned(st.st_mode & 07777));
        return text;
    }
    std::vector<std::string> kept_names() const
    {
        std::vector<std::string> out;
        if (DIR* d = opendir(root.c_str())) {
            while (struct dirent* e = readdir(d))
                if (std::string(e->d_name).find("setup-kept") != std::string::npos)
                    out.emplace_back(e->d_name);
            closedir(d);
        }
        return out;
    }
};

TEST(RunJournal, ReadBackAsWritten)
{
    // Paths may hold tabs, line ends and backslashes; a last line cut short
    // was never acted on.
    const std::string odd = "/r/a\tb\nc\\d";
    struct {
        const char* label;
        std::string text;
        bool ok;
        size_t records;
    } cases[] = {
        {"whole", "setup-journal 1\nrun\t42\tglint\t/r\nkept\t/r/a\\tb\\nc\\\\d\t/r/.x\nmade\t/r/m\n", true, 2},
        {"cut short", "setup-journal 1\nrun\t42\tglint\t/r\nmade\t/r/m\nkept\t/r/a", true, 1},
        {"complete", "setup-journal 1\nrun\t42\tglint\t/r\nmade\t/r/m\ncomplete\n", true, 1},
        {"save", "setup-journal 1\nrun\t42\tglint\t/r\nsave\nmade\t/r/.manifest/.glint.xml.setup-save.a1B2c3\n", true, 1},
        {"no header", "run\t42\tglint\t/r\nmade\t/r/m\n", false, 1},
        {"header cut short", "setup-journal 1\nrun\t42\tglint", false, 0},
        {"empty", "", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        run_journal j;
        ASSERT_EQ(run_parse_journal(c.text, &j), c.ok);
        // What can be read of it is read all the same.
        EXPECT_EQ(j.records.size(), c.records);
        if (!c.ok)
            continue;
        EXPECT_EQ(j.pid, 42);
        EXPECT_EQ(j.product, "glint");
        EXPECT_EQ(j.folder, "/r");
        EXPECT_EQ(j.records.size(), c.records);
        EXPECT_EQ(j.complete, std::string(c.label) == "complete");
        EXPECT_EQ(j.save, std::string(c.label) == "save");
    }
    run_journal j;
    ASSERT_TRUE(run_parse_journal(cases[0].text, &j));
    EXPECT_EQ(j.records[0], (std::vector<std::string>{"kept", odd, "/r/.x"}));
}

TEST(RunJournal, RecordsThatCannotBeRightAreKeptApartAsTheyStand)
{
    // Paths are always absolute, kinds known and fields as many as their
    // kind has; anything else is shown (without control characters) and
    // never acted on.
    struct {
        const char* label;
        std::string line;
        std::string shown;  // empty: read as a record
    } cases[] = {
        {"a kept record", "kept\t/r/a\t/r/.a.setup-kept.7.1", ""},
        {"its fields run together", "kept\t/r/a /r/.a.setup-kept.7.1", "kept /r/a /r/.a.setup-kept.7.1"},
        {"a relative path", "made\tr/a", "made r/a"},
        {"an unknown kind", "maed\t/r/a", "maed /r/a"},
        {"a mode that is no mode", "mode\t/r/ro\t09", "mode /r/ro 09"},
        {"a copy of a file written in place", "copied\t/s/keys.txt\t/h/.quor/runs/kept-7-2\t0640", ""},
        {"a copy without its mode", "copied\t/s/keys.txt\t/h/.quor/runs/kept-7-2",
         "copied /s/keys.txt /h/.quor/runs/kept-7-2"},
        {"a copy of a relative path", "copied\ts/keys.txt\t/h/.quor/runs/kept-7-2\t0640",
         "copied s/keys.txt /h/.quor/runs/kept-7-2 0640"},
        {"control characters", "kept\t/r/\x1b[2Ja", "kept /r/?[2Ja"},
        {"an empty line", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        run_journal j;
        EXPECT_TRUE(run_parse_journal("setup-journal 1\nrun\t7\tglint\t/r\n" + c.line + "\n", &j));
        const bool readable = c.shown.empty() && !c.line.empty();
        EXPECT_EQ(j.records.size(), readable ? 1u : 0u);
        EXPECT_EQ(j.unreadable, readable ? std::vector<std::string>() : std::vector<std::string>{c.shown});
    }
    // A removal, and a run that went on after its installation was
    // complete.
    run_journal j;
    EXPECT_TRUE(run_parse_journal("setup-journal 1\nrun\t7\tglint\t/r\nremoval\nmade\t/r/a\ncomplete\nmade\t/r/b\n", &j));
    EXPECT_TRUE(j.removal);
    EXPECT_TRUE(j.complete);
    EXPECT_EQ(j.complete_at, 1u);
    EXPECT_EQ(j.records.size(), 2u);
}

TEST_F(Runs, ASecondClaimIsRefusedWithTheHoldersProcess)
{
    int ready[2], stop[2];
    ASSERT_EQ(0, pipe(ready));
    ASSERT_EQ(0, pipe(stop));
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        pid_t holder = 0;
        bool ok = run_claim_product("glint", &holder) && run_claim_folder(root.c_str(), &holder);
        char c = ok ? 'y' : 'n';
        ssize_t ignored = write(ready[1], &c, 1);
        ignored = read(stop[0], &c, 1);
        (void)ignored;
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    struct {
        const char* label;
        bool product;
        std::string what;
    } cases[] = {
        {"the same name", true, "glint"},
        {"the name in other letters", true, "GLINT"},
        {"the same folder", false, root},
        {"the folder by another way", false, root + "/../root/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        pid_t holder = 0;
        EXPECT_FALSE(c.product ? run_claim_product(c.what.c_str(), &holder) : run_claim_folder(c.what.c_str(), &holder));
        EXPECT_EQ(holder, child);
    }
    pid_t holder = 0;
    EXPECT_TRUE(run_claim_product("another", &holder));
    // The holder ends (here outright): its claims go with it.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_TRUE(run_claim_product("glint", &holder));
    EXPECT_TRUE(run_claim_folder(root.c_str(), &holder));
    run_release_claims();
    // Nothing of the claims is left in the home.
    EXPECT_FALSE(vntest::pathExists(home + "/.quor/runs"));
}

TEST_F(Runs, ARunThatStoppedDeadIsRolledBackByTheNextClaimant)
{
    const pid_t dead = dead_run(false);
    EXPECT_NE(journal_in(runs_folder()), "");
    // Another product in another folder is none of its business.
    pid_t holder = 0;
    ASSERT_TRUE(run_claim_product("other", &holder));
    EXPECT_TRUE(run_finish_unfinished().empty());
    ASSERT_TRUE(run_claim_product("Glint", &holder));
    auto finished = run_finish_unfinished();
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].pid, dead);
    EXPECT_EQ(finished[0].product, "glint");
    EXPECT_FALSE(finished[0].complete);
    EXPECT_TRUE(finished[0].failures.empty());
    EXPECT_EQ(vntest::readFile(root + "/notes.txt"), "the user's own notes\n");
    EXPECT_FALSE(vntest::pathExists(root + "/maps"));
    EXPECT_EQ(mode_of(root + "/ro"), "0555");
    EXPECT_EQ(kept_names(), std::vector<std::string>());
    EXPECT_EQ(journal_in(runs_folder()), "");
    // Finished once only.
    EXPECT_TRUE(run_finish_unfinished().empty());
    chmod((root + "/ro").c_str(), 0755);
}

TEST_F(Runs, AFileWrittenInPlaceGetsItsKeptBytesBackFromTheNextClaimant)
{
    // A run of setup writes the user's file in place (its folder takes no
    // new name) over a copy kept in the runs' folder, and stops dead: the
    // next claimant gives the file its bytes and mode back, unless the
    // installation was complete; a copy that never came to its name means
    // the file was not written yet.
    const struct {
        const char* label;
        bool copy_whole;  // the copy came to its name, and the file was written
        bool complete;
        const char* left;  // what the file holds afterwards
    } cases[] = {
        {"stopped once the file was written", true, false, "the user's own keys\n"},
        {"stopped while the copy was made", false, false, "the user's own keys\n"},
        {"stopped after a complete installation", true, true, "the product's keys\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string keys = put("shared/keys.txt", "the user's own keys\n");
        chmod(keys.c_str(), 0640);
        auto r = vntest::runInChild([&] {
            pid_t holder = 0;
            if (!run_claim_product("glint", &holder) || !run_claim_folder(root.c_str(), &holder) ||
                !run_journal_begin("glint", root.c_str()))
                _exit(2);
            std::string copy;
            if (!run_keep_copy(keys, &copy))
                _exit(3);
            if (!c.copy_whole) {
                // As the run left it: its note, and the copy on the way.
                if (rename(copy.c_str(), (copy + ".new").c_str()) != 0)
                    _exit(4);
                _exit(0);
            }
            FILE* f = std::fopen(keys.c_str(), "w");
            std::fputs("the product's keys\n", f);
            std::fclose(f);
            chmod(keys.c_str(), 0644);
            if (c.complete)
                run_journal_complete();
            _exit(0);
        });
        ASSERT_EQ(r.exitCode, 0);
        pid_t holder = 0;
        ASSERT_TRUE(run_claim_product("glint", &holder));
        auto finished = run_finish_unfinished();
        ASSERT_EQ(finished.size(), 1u);
        EXPECT_TRUE(finished[0].failures.empty());
        EXPECT_EQ(vntest::readFile(keys), c.left);
        EXPECT_EQ(mode_of(keys), c.complete ? "0644" : "0640");
        // Nothing of the run is left in the runs' folder but this claim.
        for (const std::string& name : runs_folder())
            EXPECT_EQ(name.rfind("product-", 0), 0u) << name;
        run_release_claims();
    }
}

TEST_F(Runs, AFinishStoppedHalfWayIsFinishedAgainWithoutLoss)
{
    // The run that finished it (or the run's own rollback) put the user's
    // notes back, then stopped dead itself: its note that they are the
    // user's again, or, where the disk was too full for the note, the copy
    // no longer waiting aside, keeps the next one from taking them for the
    // product's.
    for (bool noted : {true, false}) {
        SCOPED_TRACE(noted ? "noted as put back" : "put back without a note");
        dead_run(false);
        const std::string journal = home + "/.quor/runs/" + journal_in(runs_folder());
        const std::string aside = root + "/" + kept_names().at(0);
        ASSERT_EQ(0, rename(aside.c_str(), (root + "/notes.txt").c_str()));
        if (noted) {
            FILE* f = std::fopen(journal.c_str(), "a");
            std::fprintf(f, "restored\t%s/notes.txt\n", root.c_str());
            std::fclose(f);
        }
        pid_t holder = 0;
        ASSERT_TRUE(run_claim_folder(root.c_str(), &holder));
        auto finished = run_finish_unfinished();
        ASSERT_EQ(finished.size(), 1u);
        EXPECT_TRUE(finished[0].failures.empty());
        EXPECT_EQ(vntest::readFile(root + "/notes.txt"), "the user's own notes\n");
        EXPECT_FALSE(vntest::pathExists(root + "/maps"));
        EXPECT_EQ(kept_names(), std::vector<std::string>());
        run_release_claims();
        chmod((root + "/ro").c_str(), 0755);
        unlink((root + "/notes.txt").c_str());
    }
}

TEST_F(Runs, AKeptCopyNotedAsGoingBackButStillAsideGoesBackWhereItsPlaceIsFree)
{
    // The rollback noted that the user's notes go back and was stopped dead
    // before it moved them (the product's own notes were gone already): the
    // next run puts them back. Where something came to stand in the place
    // meanwhile, the copy is named instead.
    for (bool place_taken : {false, true}) {
        SCOPED_TRACE(place_taken ? "the place is taken" : "the place is free");
        dead_run(false);
        const std::string journal = home + "/.quor/runs/" + journal_in(runs_folder());
        const std::string aside = root + "/" + kept_names().at(0);
        ASSERT_EQ(0, unlink((root + "/notes.txt").c_str()));
        if (place_taken)
            put("notes.txt", "written since\n");
        FILE* f = std::fopen(journal.c_str(), "a");
        std::fprintf(f, "restored\t%s/notes.txt\n", root.c_str());
        std::fclose(f);
        pid_t holder = 0;
        ASSERT_TRUE(run_claim_product("glint", &holder));
        auto finished = run_finish_unfinished();
        ASSERT_EQ(finished.size(), 1u);
        EXPECT_FALSE(finished[0].damaged);
        if (place_taken) {
            ASSERT_EQ(finished[0].failures.size(), 1u);
            EXPECT_EQ(finished[0].failures[0].path, root + "/notes.txt");
            EXPECT_EQ(finished[0].failures[0].kept_as, aside);
            EXPECT_EQ(vntest::readFile(root + "/notes.txt"), "written since\n");
            EXPECT_EQ(vntest::readFile(aside), "the user's own notes\n");
            unlink(aside.c_str());
            unlink((root + "/notes.txt").c_str());
        } else {
            EXPECT_TRUE(finished[0].failures.empty());
            EXPECT_EQ(vntest::readFile(root + "/notes.txt"), "the user's own notes\n");
            unlink((root + "/notes.txt").c_str());
        }
        EXPECT_EQ(kept_names(), std::vector<std::string>());
        run_release_claims();
        chmod((root + "/ro").c_str(), 0755);
    }
}

TEST_F(Runs, AJournalThatCannotBeReadWholeIsNamedAndOnlyPutsBackIntoFreePlaces)
{
    // The journal of a run that stopped dead is damaged. Nothing of what
    // it made is taken (a lost record could have told that the user's file
    // stands there again); a kept copy goes back where its place is free
    // and is named where it is not. Copies its records no longer name are
    // found by their names in the folder.
    struct {
        const char* label;
        bool header;      // the damage leaves the run's line readable
        bool free_place;  // the product's own notes are gone
    } cases[] = {
        {"a garbled first line", true, false},
        {"a garbled first line, the place free", true, true},
        {"nothing but the first line", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const pid_t dead = dead_run(false);
        const std::string journal = home + "/.quor/runs/" + journal_in(runs_folder());
        const std::string aside = root + "/" + kept_names().at(0);
        std::string text = vntest::readFile(journal);
        text = c.header ? "#" + text : text.substr(0, text.find('\n') + 1);
        FILE* f = std::fopen(journal.c_str(), "w");
        std::fputs(text.c_str(), f);
        std::fclose(f);
        if (c.free_place)
            unlink((root + "/notes.txt").c_str());
        pid_t holder = 0;
        ASSERT_TRUE(run_claim_product("glint", &holder));
        // A journal that does not tell whose it was waits for a run that
        // holds an install folder; any other only names it.
        if (!c.header) {
            auto named = run_finish_unfinished();
            ASSERT_EQ(named.size(), 1u);
            EXPECT_TRUE(named[0].left);
            EXPECT_TRUE(named[0].damaged);
            EXPECT_EQ(named[0].journal, journal);
            EXPECT_EQ(named[0].pid, dead);
            EXPECT_TRUE(vntest::pathExists(journal));
            EXPECT_TRUE(vntest::pathExists(aside));
        }
        ASSERT_TRUE(run_claim_folder(root.c_str(), &holder));
        auto finished = run_finish_unfinished();
        ASSERT_EQ(finished.size(), 1u);
        EXPECT_TRUE(finished[0].damaged);
        EXPECT_FALSE(finished[0].left);
        EXPECT_EQ(finished[0].journal, journal);
        EXPECT_EQ(finished[0].pid, dead);
        EXPECT_FALSE(vntest::pathExists(journal));
        EXPECT_TRUE(vntest::pathExists(root + "/maps/first.map"));
        if (c.free_place) {
            EXPECT_TRUE(finished[0].failures.empty());
            EXPECT_EQ(vntest::readFile(root + "/notes.txt"), "the user's own notes\n");
        } else {
            ASSERT_EQ(finished[0].failures.size(), 1u);
            EXPECT_EQ(finished[0].failures[0].path, root + "/notes.txt");
            EXPECT_EQ(finished[0].failures[0].kept_as, aside);
            EXPECT_EQ(vntest::readFile(aside), "the user's own notes\n");
            unlink(aside.c_str());
        }
        run_release_claims();
        chmod((root + "/ro").c_str(), 0755);
        vntest::runProgram({"rm", "-rf", root + "/maps", root + "/notes.txt"});
    }
}

TEST_F(Runs, ARemovalStoppedDeadIsFinishedByTheNextClaimant)
{
    // The uninstaller's removal of a product's record, begun and stopped
    // dead before anything went: the next run for the product removes what
    // it was to remove, newest first.
    put(".manifest/glint.xml", "<product/>\n");
    mkdir((root + "/.manifest/scripts").c_str(), 0755);
    const std::string link = home + "/glint.xml";
    symlink((root + "/.manifest/glint.xml").c_str(), link.c_str());
    pid_t holder = 0;
    EXPECT_FALSE(run_removal_begin("glint", root.c_str(), {link}));
    auto r = vntest::runInChild([&] {
        pid_t held = 0;
        if (!run_claim_product("glint", &held) ||
            !run_removal_begin("glint", root.c_str(),
                               {link, root, root + "/.manifest", root + "/.manifest/scripts", root + "/.manifest/glint.xml"}))
            _exit(2);
        std::printf("%d", int(getpid()));
        std::fflush(stdout);
        _exit(0);
    });
    ASSERT_EQ(r.exitCode, 0);
    ASSERT_TRUE(run_claim_product("GLINT", &holder));
    auto finished = run_finish_unfinished();
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_TRUE(finished[0].removal);
    EXPECT_EQ(finished[0].pid, std::atoi(r.out.c_str()));
    EXPECT_TRUE(finished[0].failures.empty());
    EXPECT_FALSE(vntest::pathExists(root));
    struct stat st;
    EXPECT_NE(lstat(link.c_str(), &st), 0);
}

TEST_F(Runs, WhatAClaimLeavesGoesWithTheLastRun)
{
    // The runs' folder goes with the last claim, and <home>/.quor with it
    // when a run made it (its mark beside it tells so), also when the run
    // that made it was stopped dead at any point; the beginning of a
    // journal that never came to its name and lock files nobody holds go
    // too.
    const std::string mark = home + "/.quor.made-by-setup";
    struct {
        const char* label;
        std::vector<std::string> left;  // what a run stopped dead left
    } cases[] = {
        {"nothing", {}},
        {"a mark whose folder never came", {"mark"}},
        {"a marked <home>/.quor", {"mark", "quor"}},
        {"both folders", {"mark", "quor", "runs"}},
        {"a lock and a journal's beginning", {"mark", "quor", "runs", "runs/product-0.lock", "runs/.journal-1-0.new"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        for (const std::string& what : c.left) {
            if (what == "mark")
                tmp.write("home/.quor.made-by-setup", "");
            else if (what == "quor")
                mkdir((home + "/.quor").c_str(), 0700);
            else if (what == "runs")
                mkdir((home + "/.quor/runs").c_str(), 0700);
            else
                tmp.write("home/.quor/" + what, "");
        }
        pid_t holder = 0;
        ASSERT_TRUE(run_claim_product("glint", &holder));
        struct stat st;
        ASSERT_EQ(lstat((home + "/.quor").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0700u);
        EXPECT_TRUE(vntest::pathExists(mark));
        run_finish_unfinished();
        run_release_claims();
        EXPECT_FALSE(vntest::pathExists(home + "/.quor"));
        EXPECT_FALSE(vntest::pathExists(mark));
    }
    // A <home>/.quor that came to hold the database stays, unmarked; one
    // the user made stays as it was, whatever its mode.
    pid_t holder = 0;
    ASSERT_TRUE(run_claim_folder(root.c_str(), &holder));
    mkdir((home + "/.quor/installed").c_str(), 0700);
    run_release_claims();
    EXPECT_TRUE(vntest::pathExists(home + "/.quor/installed"));
    EXPECT_FALSE(vntest::pathExists(mark));
    ASSERT_EQ(vntest::runProgram({"rm", "-rf", home + "/.quor"}).exitCode, 0);
    for (mode_t mode : {0755, 01755, 0700}) {
        char label[64];
        std::snprintf(label, sizeof label, "a <home>/.quor the user made with mode %04o", unsigned(mode));
        SCOPED_TRACE(label);
        ASSERT_EQ(mkdir((home + "/.quor").c_str(), mode), 0);
        chmod((home + "/.quor").c_str(), mode);
        const std::string made = mode_of(home + "/.quor");
        ASSERT_TRUE(run_claim_folder(root.c_str(), &holder));
        EXPECT_FALSE(vntest::pathExists(mark));
        EXPECT_EQ(mode_of(home + "/.quor"), made);
        run_release_claims();
        EXPECT_EQ(mode_of(home + "/.quor"), made);
        EXPECT_FALSE(vntest::pathExists(home + "/.quor/runs"));
        rmdir((home + "/.quor").c_str());
    }
}

TEST_F(Runs, ARunThatStoppedAfterItsInstallationOnlyLosesItsKeptCopies)
{
    dead_run(true);
    pid_t holder = 0;
    ASSERT_TRUE(run_claim_folder(root.c_str(), &holder));
    auto finished = run_finish_unfinished();
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_TRUE(finished[0].complete);
    EXPECT_EQ(vntest::readFile(root + "/notes.txt"), "the product's notes\n");
    EXPECT_TRUE(vntest::pathExists(root + "/maps/first.map"));
    EXPECT_EQ(kept_names(), std::vector<std::string>());
}

TEST_F(Runs, ARunWhoseCompletionTheDiskRefusedToNoteOnlyLosesItsKeptCopies)
{
    // The run's installation was complete, but its journal could take no
    // record of that: the journal tells it by its mode, and the next run
    // takes away only the copy it kept aside, as after a complete one.
    const pid_t pid = dead_run(true, true);
    const std::string journal = home + "/.quor/runs/" + journal_in(runs_folder());
    EXPECT_EQ(vntest::readFile(journal).find("complete"), std::string::npos);
    EXPECT_EQ(mode_of(journal), "0700");
    pid_t holder = 0;
    ASSERT_TRUE(run_claim_folder(root.c_str(), &holder));
    auto finished = run_finish_unfinished();
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].pid, pid);
    EXPECT_TRUE(finished[0].complete);
    EXPECT_FALSE(finished[0].damaged);
    EXPECT_EQ(vntest::readFile(root + "/notes.txt"), "the product's notes\n");
    EXPECT_TRUE(vntest::pathExists(root + "/maps/first.map"));
    EXPECT_EQ(kept_names(), std::vector<std::string>());
    EXPECT_FALSE(vntest::pathExists(journal));
}

TEST_F(Runs, AnOwnFolderClosedToWritingIsOpenedForTheChangeAndClosedAgain)
{
    // Run as a plain user, so that modes count (the super-user hands the
    // folder to "nobody" and becomes it).
    put("ro/old.txt", "old\n");
    chmod((root + "/ro").c_str(), 0555);
    const uid_t nobody = 65534;
    if (geteuid() == 0) {
        ASSERT_EQ(vntest::runProgram({"chown", "-R", "65534:65534", tmp.path()}).exitCode, 0);
    }
    chmod(tmp.path().c_str(), 0755);
    auto r = vntest::runInChild([&] {
        if (geteuid() == 0 && (setgid(nobody) != 0 || setuid(nobody) != 0))
            _exit(9);
        const std::string old = root + "/ro/old.txt", moved = root + "/ro/moved.txt";
        int rc = run_in_folder_of(moved, [&] { return rename(old.c_str(), moved.c_str()); });
        std::printf("%d %s", rc, mode_of(root + "/ro").c_str());
        // A folder of another owner is left as it is.
        rc = run_in_folder_of("/proc/1/x", [] { return mkdir("/proc/1/x", 0755); });
        std::printf(" %d", rc);
        std::fflush(stdout);
        _exit(0);
    });
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "0 0555 -1");
    EXPECT_TRUE(vntest::pathExists(root + "/ro/moved.txt"));
    chmod((root + "/ro").c_str(), 0755);
}

} // namespace
