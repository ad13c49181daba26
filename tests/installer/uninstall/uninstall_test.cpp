// The uninstaller runs in a child process with its home pointed at a
// temporary folder and its log redirected, so nothing outside the test's
// folder is touched.
#include "uninstall.h"

#include "detect.h"
#include "regvault.h"

#include "harness/childprocess.h"
#include "harness/tempdir.h"
#include "shootemup/players.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <grp.h>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

class Uninstall : public ::testing::Test {
protected:
    void SetUp() override
    {
        unsetenv("REGVAULT_XML_BASE");
        home = tmp.file("home");
        root = tmp.file("root");
        mkdir(home.c_str(), 0755);
        mkdir(root.c_str(), 0755);
        logfile = tmp.file("uninstall.log");
        detect_set_home(home.c_str());
    }
    void TearDown() override { detect_set_home(nullptr); }

    std::string put(const std::string& rel, const std::string& contents = "data\n")
    {
        tmp.write("root/" + rel, contents);
        return root + "/" + rel;
    }

    void reg(product_option_t* opt, const std::string& rel)
    {
        std::string path = rel[0] == '/' ? rel : root + "/" + rel;
        ASSERT_NE(quor_register_file(opt, path.c_str(), nullptr), nullptr) << rel;
    }

    // Component A (default): files, nested folders registered out of order,
    // a link and a file outside the root. Component B: maps.
    std::string make_product(const char* pre_script_a = nullptr)
    {
        product_t* p = quor_create_product("game", root.c_str(), "Space Game", "http://u.example.invalid/");
        product_component_t* a = quor_create_component(p, "A", "1.0");
        product_option_t* base = quor_create_option(a, "Base", nullptr);
        put("bin/run");
        put("r/a/b/c/deep.txt");
        symlink("run", (root + "/bin/start").c_str());
        tmp.write("elsewhere/tool", "tool\n");
        for (const char* rel : {"r/a/b", "bin", "bin/run", "r/a", "r/a/b/c", "r", "r/a/b/c/deep.txt", "bin/start"})
            reg(base, rel);
        reg(base, tmp.file("elsewhere/tool"));
        quor_register_rpm(base, "libextra", "2.1", 1, 0);
        if (pre_script_a)
            quor_registerscript_component(a, QUOR_SCRIPT_PREUNINSTALL, "pre", pre_script_a);
        quor_registerscript_component(a, QUOR_SCRIPT_POSTUNINSTALL, "post",
                                      ("echo post >> '" + tmp.file("post.log") + "'\n").c_str());
        product_component_t* b = quor_create_component(p, "B", "1.0");
        quor_setmessage_component(b, "Removing the maps");
        product_option_t* maps = quor_create_option(b, "Maps", "maps");
        put("maps/one.map");
        put("maps/two.map");
        for (const char* rel : {"maps", "maps/one.map", "maps/two.map"})
            reg(maps, rel);
        quor_upgrade_uninstall(p, "/bin/true", nullptr);
        std::string doc = p->info.registry_path;
        EXPECT_EQ(0, quor_closeproduct(p));
        // Not registered: a file beside the root sharing its name's prefix.
        tmp.write("rootdata/keep.txt", "keep\n");
        return doc;
    }

    // asNobody: the run is an ordinary user's, who owns the test's folder
    // (unless give_tree is false: the test gave it what it owns).
    vntest::ChildResult run(std::vector<std::string> args, bool asNobody = false, bool give_tree = true)
    {
        args.insert(args.begin(), "uninstall");
        if (asNobody && give_tree) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(tmp.path()))
                lchown(entry.path().c_str(), kNobody, kNobody);
            lchown(tmp.path().c_str(), kNobody, kNobody);
        }
        return vntest::runInChild([&] {
            if (asNobody && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
                _exit(120);
            uninstall_set_log_path(logfile.c_str());
            std::vector<char*> argv;
            for (std::string& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            int status = uninstall_main(int(args.size()), argv.data());
            fflush(stdout);
            _exit(status);
        });
    }

    const std::string& root_path() const { return root; }
    // A folder's tree: relative path -> kind and mode (and a file's text).
    static std::map<std::string, std::string> tree_of(const std::string& dir)
    {
        std::map<std::string, std::string> out;
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            struct stat st;
            lstat(it->path().c_str(), &st);
            char mode[8];
            std::snprintf(mode, sizeof mode, "%04o", unsigned(st.st_mode & 07777));
            out[it->path().string().substr(dir.size() + 1)] =
                std::string(S_ISDIR(st.st_mode) ? "dir " : "file ") + mode +
                (S_ISREG(st.st_mode) ? " " + vntest::readFile(it->path()) : "");
        }
        return out;
    }

    static constexpr uid_t kNobody = 65534;
    vntest::TempDir tmp;
    std::string home, root, logfile;
};

TEST_F(Uninstall, UsageAndVersion)
{
    auto r = run({});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "Usage: uninstall product to uninstall the product\n"
                     "       uninstall -l      to list all products\n"
                     "       uninstall product -l        to list all components\n"
                     "       uninstall product component to uninstall a single component\n");
    for (const char* flag : {"-v", "--version"}) {
        auto v = vntest::runProgram({std::getenv("UNINSTALL_BIN"), flag});
        EXPECT_EQ(v.exitCode, 0);
        EXPECT_EQ(v.out, "1.6.1\n");
    }
}

TEST_F(Uninstall, ListsProducts)
{
    auto r = run({"-l"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "Installed products:\n");
    make_product();
    mkdir((home + "/.quor/installed").c_str(), 0700);
    symlink("/nonexistent/doc.xml", (home + "/.quor/installed/./broken.xml").c_str());
    r = run({"-l"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "Installed products:\n\tbroken:  Error while accessing product info\n\tgame: installed in " +
                         root + "\n");
}

TEST_F(Uninstall, ListsComponentsWithoutChangingAnything)
{
    std::string doc = make_product();
    std::string before = vntest::readFile(doc);
    auto r = run({"GAME", "-l"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "Product: Space Game\nInstalled in " + root + "\nComponents:\n\tB\n\tA\n");
    EXPECT_EQ(vntest::readFile(doc), before);
    // The real program, given the document's path.
    auto real = vntest::runProgram({std::getenv("UNINSTALL_BIN"), doc, "-l"});
    EXPECT_EQ(real.out, r.out);
}

TEST_F(Uninstall, RemovesOneComponent)
{
    std::string doc = make_product();
    auto r = run({doc, "B"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Product: Space Game\nInstalled in " + root +
                         "\nRemoving the maps\nComponent B has been successfully uninstalled.\n");
    EXPECT_FALSE(vntest::pathExists(root + "/maps"));
    EXPECT_TRUE(vntest::pathExists(root + "/bin/run"));
    product_t* p = quor_openproduct(doc.c_str());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(quor_find_component(p, "B"), nullptr);
    EXPECT_NE(quor_find_component(p, "A"), nullptr);
    quor_closeproduct(p);
}

TEST_F(Uninstall, RemovingTheDefaultComponentKeepsTheProduct)
{
    std::string doc = make_product();
    auto r = run({"game", "A"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.find("Component A"), std::string::npos);
    EXPECT_NE(r.out.find("Notice: the libextra RPM was installed for this product.\n"), std::string::npos);
    EXPECT_EQ(vntest::readFile(tmp.file("post.log")), "post\n");
    EXPECT_FALSE(vntest::pathExists(root + "/bin"));
    EXPECT_FALSE(vntest::pathExists(root + "/r"));
    EXPECT_FALSE(vntest::pathExists(tmp.file("elsewhere/tool")));
    EXPECT_FALSE(vntest::pathExists(root + "/.manifest/scripts/post.sh"));
    EXPECT_TRUE(vntest::pathExists(root + "/maps/one.map"));
    auto list = run({"-l"});
    EXPECT_NE(list.out.find("\tgame: installed in"), std::string::npos);
    product_t* p = quor_openproduct("game");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(quor_find_component(p, "A"), nullptr);
    EXPECT_EQ(quor_getdefault_component(p), nullptr);
    quor_closeproduct(p);
}

TEST_F(Uninstall, RemovesTheWholeProductAndNothingElse)
{
    std::string doc = make_product();
    for (std::vector<std::string> args : {std::vector<std::string>{doc, ""}, std::vector<std::string>{"game"}}) {
        auto r = run(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, "Product: Space Game\nInstalled in " + root +
                             "\nComponent B has been successfully uninstalled.\n"
                             "Notice: the libextra RPM was installed for this product.\n"
                             "Space Game has been successfully uninstalled.\n");
        EXPECT_EQ(r.err, "");
        EXPECT_FALSE(vntest::pathExists(root));
        EXPECT_FALSE(vntest::pathExists(tmp.file("elsewhere/tool")));
        EXPECT_FALSE(vntest::pathExists(home + "/.quor/installed/./game.xml"));
        EXPECT_TRUE(vntest::pathExists(tmp.file("rootdata/keep.txt")));
        EXPECT_TRUE(vntest::pathExists(tmp.file("elsewhere")));
        // Once more for the other command form.
        mkdir(root.c_str(), 0755);
        doc = make_product();
    }
}

TEST_F(Uninstall, RemovingAComponentKeepsTheDocumentsModeAndGroup)
{
    // As root the document is given to another group; an ordinary user
    // gives it to another group of theirs where they have one.
    gid_t shared = geteuid() == 0 ? gid_t(kNobody) : getegid();
    if (geteuid() != 0) {
        gid_t groups[64];
        int n = getgroups(64, groups);
        for (int i = 0; i < n; ++i)
            if (groups[i] != getegid())
                shared = groups[i];
    }
    struct Case {
        const char* what;
        mode_t mode;
        bool group_shared;
    } cases[] = {
        {"a document the user closed to others", 0640, false},
        {"a document shared with a group", 0664, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string doc = make_product();
        ASSERT_EQ(chmod(doc.c_str(), c.mode), 0);
        if (c.group_shared) {
            ASSERT_EQ(chown(doc.c_str(), uid_t(-1), shared), 0);
        }
        struct stat before;
        ASSERT_EQ(stat(doc.c_str(), &before), 0);
        auto r = run({doc, "B"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        struct stat after;
        ASSERT_EQ(stat(doc.c_str(), &after), 0);
        EXPECT_NE(after.st_ino, before.st_ino) << "the document was not saved";
        EXPECT_EQ(after.st_mode & 07777, c.mode);
        EXPECT_EQ(after.st_gid, before.st_gid);
        EXPECT_EQ(after.st_uid, before.st_uid);
        ASSERT_EQ(run({"game"}).exitCode, 0);
        mkdir(root.c_str(), 0755);
    }
}

TEST_F(Uninstall, AGroupMemberRemovesAComponentOfAGroupSharedProduct)
{
    // The super-user installed the product for a group: the install folder
    // is the group's (2775), the document the group may write (0664), its
    // folder only the super-user (2755). A member of the group removes a
    // component: no file can be made beside the document, so it is
    // rewritten in place. Killed at any call of that rewrite, the document
    // still reads, with or without the component.
    const std::string unavailable = players::unavailable();
    if (!unavailable.empty())
        GTEST_SKIP() << unavailable;
    const std::string program = vntest::copyProgram(std::getenv("UNINSTALL_BIN"), tmp.path());
    chmod(tmp.path().c_str(), 0755);
    auto share = [&](const std::string& doc) {
        vntest::runProgram({"chown", "-R", "0:" + std::to_string(players::shared), root});
        vntest::runProgram({"chmod", "-R", "g+w", root});
        for (const std::string& dir : {root, root + "/maps"})
            chmod(dir.c_str(), 02775);
        chmod((root + "/.manifest").c_str(), 02755);
        chmod((root + "/.manifest/scripts").c_str(), 02755);
        chmod(doc.c_str(), 0664);
    };
    const auto as_member = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {"setpriv", "--reuid=" + std::to_string(players::first),
                                   "--regid=" + std::to_string(players::firstGroup),
                                   "--groups=" + std::to_string(players::shared)});
        return args;
    };
    std::string doc = make_product();
    share(doc);
    struct stat before;
    ASSERT_EQ(stat(doc.c_str(), &before), 0);
    tmp.write("member/.keep", "");
    chmod(tmp.file("member").c_str(), 0777);
    const std::string trace = tmp.file("member/trace.txt");
    auto r = vntest::runProgram(
        as_member({"strace", "-f", "-qq", "-o", trace, "-e", "trace=pwrite64,ftruncate,fsync,fallocate", program, doc, "B"}));
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Component B has been successfully uninstalled.\n"), std::string::npos) << r.out;
    EXPECT_FALSE(vntest::pathExists(root + "/maps"));
    struct stat after;
    ASSERT_EQ(stat(doc.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, 0u);
    EXPECT_EQ(after.st_gid, players::shared);
    EXPECT_EQ(after.st_mode & 07777, 0664u);
    product_t* p = quor_openproduct(doc.c_str());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(quor_find_component(p, "B"), nullptr);
    EXPECT_NE(quor_find_component(p, "A"), nullptr);
    quor_closeproduct(p);
    // Nothing but the document and its scripts in its folder.
    std::set<std::string> manifest;
    for (const auto& e : std::filesystem::directory_iterator(root + "/.manifest"))
        manifest.insert(e.path().filename().string());
    EXPECT_EQ(manifest, (std::set<std::string>{"game.xml", "scripts"}));

    std::vector<std::string> calls;
    {
        std::istringstream in(vntest::readFile(trace));
        std::map<std::string, int> counts;
        for (std::string line; std::getline(in, line);) {
            std::string who, what;
            std::istringstream(line) >> who >> what;
            const size_t paren = what.find('(');
            if (paren != std::string::npos && what[0] != '<')
                calls.push_back(what.substr(0, paren) + ":signal=SIGKILL:when=" +
                                std::to_string(++counts[what.substr(0, paren)]));
        }
    }
    ASSERT_GE(calls.size(), 3u) << vntest::readFile(trace);
    for (const std::string& kill : calls) {
        SCOPED_TRACE("killed at " + kill);
        vntest::runProgram({"rm", "-rf", root});
        mkdir(root.c_str(), 0755);
        doc = make_product();
        share(doc);
        auto killed = vntest::runProgram(as_member({"strace", "-f", "-qq", "-o", "/dev/null", "-e",
                                                    "trace=pwrite64,ftruncate,fsync,fallocate", "-e",
                                                    "inject=" + kill, program, doc, "B"}));
        EXPECT_NE(killed.exitCode, 0) << killed.out << killed.err;
        p = quor_openproduct(doc.c_str());
        ASSERT_NE(p, nullptr) << vntest::readFile(doc);
        EXPECT_NE(quor_find_component(p, "A"), nullptr);
        quor_closeproduct(p);
    }
}

TEST_F(Uninstall, ASavedRecordKeepsItsOwnerGroupModeAndNames)
{
    // A component's removal saves the record. Where a new file could not be
    // the record in every way, the record is rewritten where it is: the
    // group's record (the super-user's, 0664) that a member of the group
    // saves, though the folder lets the member make files there; a record
    // with a second name. Where it can be (the super-user saving another
    // user's record), the new file takes its place, as that user's. Owner,
    // group and mode stay, every name reads the new record, and nothing
    // else is left beside it.
    struct Case {
        const char* what;
        bool member;      // a member of the record's group saves it
        bool hard_link;   // the record has a second name
        bool users;       // the record is an ordinary user's, the saver the super-user
        bool same_inode;  // rewritten where it is
    } cases[] = {
        {"a member of the group saves the group's record", true, false, false, true},
        {"a record with a second name", false, true, false, true},
        {"the super-user saves another user's record", false, false, true, false},
    };
    const std::string second = tmp.file("second/game.xml");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.member && players::caseSkipped(c.what))
            continue;
        if (c.users && geteuid() != 0) {
            std::cout << "skipped: " << c.what << ": only the super-user saves another user's record" << std::endl;
            continue;
        }
        vntest::runProgram({"rm", "-rf", root, tmp.file("second")});
        mkdir(root.c_str(), 0755);
        const std::string doc = make_product();
        std::vector<std::string> program;
        if (c.member) {
            vntest::runProgram({"chown", "-R", "0:" + std::to_string(players::shared), root});
            vntest::runProgram({"chmod", "-R", "g+w", root});
            for (const std::string& dir : {root, root + "/maps", root + "/.manifest", root + "/.manifest/scripts"})
                chmod(dir.c_str(), 02775);
            chmod(doc.c_str(), 0664);
            chmod(tmp.path().c_str(), 0755);
            program = {"setpriv", "--reuid=" + std::to_string(players::first),
                       "--regid=" + std::to_string(players::firstGroup), "--groups=" + std::to_string(players::shared),
                       vntest::copyProgram(std::getenv("UNINSTALL_BIN"), tmp.path()), doc, "B"};
        }
        if (c.hard_link) {
            tmp.write("second/.keep", "");
            ASSERT_EQ(link(doc.c_str(), second.c_str()), 0);
        }
        if (c.users) {
            ASSERT_EQ(chown(doc.c_str(), kNobody, kNobody), 0);
            ASSERT_EQ(chmod(doc.c_str(), 0640), 0);
        }
        struct stat before;
        ASSERT_EQ(stat(doc.c_str(), &before), 0);
        auto r = c.member ? vntest::runProgram(program) : run({doc, "B"});
        EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
        struct stat after;
        ASSERT_EQ(stat(doc.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino == before.st_ino, c.same_inode);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, before.st_gid);
        EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
        EXPECT_EQ(after.st_nlink, before.st_nlink);
        product_t* p = quor_openproduct(doc.c_str());
        ASSERT_NE(p, nullptr) << vntest::readFile(doc);
        EXPECT_EQ(quor_find_component(p, "B"), nullptr);
        EXPECT_NE(quor_find_component(p, "A"), nullptr);
        quor_closeproduct(p);
        if (c.hard_link) {
            EXPECT_EQ(vntest::readFile(second), vntest::readFile(doc));
        }
        std::set<std::string> manifest;
        for (const auto& e : std::filesystem::directory_iterator(root + "/.manifest"))
            manifest.insert(e.path().filename().string());
        EXPECT_EQ(manifest, (std::set<std::string>{"game.xml", "scripts"}));
    }
}

TEST_F(Uninstall, FoldersWithUnlistedFilesStayAndAreLogged)
{
    make_product();
    put("r/a/savegame.dat");
    auto r = run({"game"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(vntest::pathExists(root + "/r/a/savegame.dat"));
    EXPECT_FALSE(vntest::pathExists(root + "/r/a/b"));
    std::string line = root + "/r/a : Directory not empty\n";
    EXPECT_NE(r.err.find(line), std::string::npos) << r.err;
    EXPECT_NE(vntest::readFile(logfile).find(line), std::string::npos);
}

TEST_F(Uninstall, TheRootAndItsParentsAreNeverQueued)
{
    // The root and the folder above it, registered as folders, are tried as
    // files (which fails and is logged); the root goes only with the product.
    product_t* p = quor_create_product("game", root.c_str(), "Space Game", "u");
    product_option_t* opt = quor_create_option(quor_create_component(p, "A", "1"), "Base", nullptr);
    reg(opt, put("bin/run"));
    reg(opt, root + "/bin");
    reg(opt, root);
    reg(opt, tmp.path());
    ASSERT_EQ(0, quor_closeproduct(p));
    auto r = run({"game"});
    EXPECT_EQ(r.exitCode, 0);
    // No uninstall script was written for this product, which is logged too.
    EXPECT_EQ(r.err, root + " : Is a directory\n" + tmp.path() +
                         " : Is a directory\nuninstall : No such file or directory\n");
    EXPECT_FALSE(vntest::pathExists(root));
    EXPECT_TRUE(vntest::pathExists(tmp.path()));
}

TEST_F(Uninstall, LogIsNotWrittenThroughALink)
{
    make_product();
    put("r/a/savegame.dat");
    tmp.write("victim", "untouched");
    symlink(tmp.file("victim").c_str(), logfile.c_str());
    auto r = run({"game"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(vntest::readFile(tmp.file("victim")), "untouched");
    EXPECT_NE(r.err.find("Directory not empty"), std::string::npos);
}

TEST_F(Uninstall, RefusalsChangeNothing)
{
    std::string doc = make_product();
    std::string before = vntest::readFile(doc);
    auto r = run({"game", "Nope"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "Unable to find component Nope\n");
    r = run({"game", "A", "B"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "Too many arguments for the command\n");
    r = run({"unknown"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "Could not open product information for unknown\n");
    EXPECT_EQ(vntest::readFile(doc), before);
    EXPECT_TRUE(vntest::pathExists(root + "/bin/run"));
}

TEST_F(Uninstall, FailedSaveAfterAComponentIsAFailure)
{
    // The component's own script takes the document's folder away, so the
    // product cannot be saved once the component is gone.
    std::string doc = make_product(("rm -rf '" + root + "/.manifest'\n").c_str());
    auto r = run({doc, "A"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("Could not save the product information: " + doc + "\n"), std::string::npos) << r.err;
    EXPECT_FALSE(vntest::pathExists(root + "/bin/run"));
}

TEST_F(Uninstall, DamagedDocumentIsRefused)
{
    std::string doc = make_product();
    std::string text = vntest::readFile(doc);
    tmp.write("root/.manifest/game.xml", text.substr(0, text.size() / 2));
    std::string damaged = vntest::readFile(doc);
    auto r = run({"game"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "Could not open product information for game\n");
    EXPECT_EQ(vntest::readFile(doc), damaged);
    EXPECT_TRUE(vntest::pathExists(root + "/bin/run"));
    EXPECT_TRUE(vntest::pathExists(root + "/maps/one.map"));
}

TEST_F(Uninstall, PathsLeavingTheRootMakeTheDocumentDamaged)
{
    // An entry that climbs out of the root with "..", or a root that is
    // relative (and so resolves against wherever uninstall runs), would
    // remove files the product never installed.
    std::string doc = make_product();
    tmp.write("outside/x", "keep\n");
    tmp.write("root/inside/y", "y\n");
    std::string text = vntest::readFile(doc);
    ASSERT_NE(text.find(">bin/run<"), std::string::npos);
    const std::string root_attr = "root=\"" + root + "\"";
    struct {
        const char* what;
        std::string from, to;
    } cases[] = {
        {"climbing entry", ">bin/run<", ">../outside/x<"},
        {"deep climbing entry", ">bin/run<", ">inside/../../outside/x<"},
        {"relative root", root_attr, "root=\"" + root.substr(1) + "\""},
    };
    for (const auto& c : cases) {
        std::string changed = text;
        changed.replace(changed.find(c.from), c.from.size(), c.to);
        tmp.write("root/.manifest/game.xml", changed);
        auto r = run({"game"});
        EXPECT_EQ(r.exitCode, 1) << c.what;
        EXPECT_EQ(r.err, "Could not open product information for game\n") << c.what;
        EXPECT_TRUE(vntest::pathExists(tmp.file("outside/x"))) << c.what;
        EXPECT_TRUE(vntest::pathExists(root + "/bin/run")) << c.what;
    }
    // A ".." that stays below the root is only a detour.
    std::string detour = text;
    detour.replace(detour.find(">bin/run<"), 9, ">inside/../bin/run<");
    tmp.write("root/.manifest/game.xml", detour);
    auto r = run({"game"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_FALSE(vntest::pathExists(root + "/bin/run"));
    EXPECT_TRUE(vntest::pathExists(tmp.file("outside/x")));
}

TEST_F(Uninstall, SignalSavesAConsistentDocument)
{
    // A's pre-uninstall script interrupts the uninstaller after B is gone.
    std::string doc = make_product("kill -INT $PPID\n");
    auto r = run({"game"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("Signal 2 caught. Aborting.\n"), std::string::npos) << r.err;
    EXPECT_FALSE(vntest::pathExists(root + "/maps"));
    product_t* p = quor_openproduct(doc.c_str());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(quor_find_component(p, "B"), nullptr);
    product_component_t* a = quor_find_component(p, "A");
    ASSERT_NE(a, nullptr);
    for (product_file_t* f = quor_getfirst_file(quor_getfirst_option(a)); f; f = quor_getnext_file(f)) {
        if (quor_gettype_file(f) != QUOR_FILE_RPM && quor_gettype_file(f) != QUOR_FILE_SCRIPT) {
            EXPECT_TRUE(vntest::pathExists(quor_getpath_file(f))) << quor_getpath_file(f);
        }
    }
    quor_closeproduct(p);
}

TEST_F(Uninstall, SignalAtAnyMomentLeavesDocumentMatchingTheDisk)
{
    for (int delay_ms : {1, 40, 120}) {
        product_t* p = quor_create_product("big", root.c_str(), "Big", "u");
        product_option_t* opt = quor_create_option(quor_create_component(p, "Base", "1"), "All", nullptr);
        for (int i = 0; i < 3000; ++i)
            reg(opt, put("f/" + std::to_string(i % 30) + "/" + std::to_string(i)));
        std::string doc = p->info.registry_path;
        quor_closeproduct(p);

        // SIGINT stays pending until the uninstaller has its handler.
        sigset_t block, old;
        sigemptyset(&block);
        sigaddset(&block, SIGINT);
        sigprocmask(SIG_BLOCK, &block, &old);
        pid_t child = fork();
        if (child == 0) {
            uninstall_set_log_path(logfile.c_str());
            const char* argv[] = {"uninstall", doc.c_str(), nullptr};
            int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, 1);
            dup2(devnull, 2);
            _exit(uninstall_main(2, const_cast<char**>(argv)));
        }
        sigprocmask(SIG_SETMASK, &old, nullptr);
        usleep(delay_ms * 1000);
        kill(child, SIGINT);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
        if (!vntest::pathExists(doc))
            continue;  // the removal finished before the signal came
        EXPECT_EQ(WEXITSTATUS(status), 1);
        p = quor_openproduct(doc.c_str());
        ASSERT_NE(p, nullptr);
        std::set<std::string> listed;
        product_option_t* o = quor_getfirst_option(quor_getfirst_component(p));
        for (product_file_t* f = quor_getfirst_file(o); f; f = quor_getnext_file(f))
            listed.insert(quor_getpath_file(f));
        quor_closeproduct(p);
        for (int i = 0; i < 3000; ++i) {
            std::string path = root + "/f/" + std::to_string(i % 30) + "/" + std::to_string(i);
            ASSERT_EQ(listed.count(path) == 1, vntest::pathExists(path)) << path << " after " << delay_ms << " ms";
        }
        vntest::runProgram({"rm", "-rf", root});
        mkdir(root.c_str(), 0755);
    }
}

TEST_F(Uninstall, FoldersClosedToTheirOwnerAreEmptiedToo)
{
    // An archive may install a folder of mode 0500. The owner removes what
    // it holds all the same; run as a plain user, so that modes count (the
    // super-user hands the tree to "nobody" and becomes it).
    std::string doc = make_product();
    const uid_t nobody = 65534;
    if (geteuid() == 0) {
        ASSERT_EQ(vntest::runProgram({"chown", "-R", "65534:65534", tmp.path()}).exitCode, 0);
    }
    chmod((root + "/r/a/b").c_str(), 0500);
    chmod((root + "/maps").c_str(), 0555);
    auto r = vntest::runInChild([&] {
        if (geteuid() == 0 && (setgid(nobody) != 0 || setuid(nobody) != 0))
            _exit(9);
        uninstall_set_log_path(logfile.c_str());
        std::string name = "uninstall", product = "game";
        char* argv[] = {name.data(), product.data(), nullptr};
        int status = uninstall_main(2, argv);
        fflush(stdout);
        _exit(status);
    });
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_FALSE(vntest::pathExists(root));
}

struct LinkCase {
    const char* label;
    bool as_user;        // run by an ordinary user instead of the administrator
    const char* at;      // "maps", a folder of the product's, or "bin/run", a file
    const char* makers;  // who made each link of the chain from there on: 'r' the
                         // running user, 'a' the administrator, 'o' another
                         // account; the last leads to a folder or file of the
                         // running user's outside the product
};

TEST_F(Uninstall, NothingIsRemovedOrOpenedUpThroughALinkAnotherAccountMade)
{
    // In an install folder shared with a group, a member moved the product's
    // maps folder away and left a link to a folder of the running user's
    // elsewhere, or made a link of the chain that a link of the user's leads
    // to. The removal goes through the user's own links (and the
    // administrator's), as the product's paths lead; through another
    // account's link nothing is removed or opened up: what lies behind it is
    // named and left, and such a link at the product's own path goes itself.
    const LinkCase cases[] = {
        {"a member's link at the product's folder", false, "maps", "o"},
        {"a member's link at the end of the administrator's", false, "maps", "ro"},
        {"the administrator's own link", false, "maps", "r"},
        {"a member's link at a file of the product's", false, "bin/run", "o"},
        {"another user's link at the end of the user's", true, "maps", "ro"},
        {"another user's link at the product's folder", true, "maps", "o"},
        {"the administrator's link in the user's install", true, "maps", "a"},
        {"the user's link to the administrator's", true, "maps", "ra"},
    };
    const bool root = geteuid() == 0;
    int n = 0;
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string makers = c.makers;
        if ((c.as_user || makers != "r") && !root) {
            std::printf("skipped: %s: links of other accounts, and a second user, need the administrator\n", c.label);
            continue;
        }
        if (c.as_user && players::caseSkipped(c.label))
            continue;
        const std::string id = std::to_string(++n);
        vntest::runProgram({"rm", "-rf", root_path(), tmp.file("home/.quor")});
        mkdir(root_path().c_str(), 0755);
        product_t* p = quor_create_product("game", root_path().c_str(), "Space Game", "u");
        product_option_t* opt = quor_create_option(quor_create_component(p, "A", "1"), "Base", nullptr);
        for (const char* rel : {"bin/run", "maps/one.map", "maps/deep/two.map"})
            reg(opt, put(rel));
        for (const char* rel : {"bin", "maps", "maps/deep"})
            reg(opt, rel);
        quor_upgrade_uninstall(p, "/bin/true", nullptr);
        ASSERT_EQ(0, quor_closeproduct(p));

        // What the chain leads to: a folder like the product's, with a
        // folder closed to writing, or a file; the running user's.
        const bool folder = std::string(c.at) == "maps";
        const std::string victim = tmp.file("victim-" + id), shared = tmp.file("shared-" + id);
        if (folder) {
            tmp.write("victim-" + id + "/one.map", "the user's\n");
            tmp.write("victim-" + id + "/deep/two.map", "the user's\n");
            chmod((victim + "/deep").c_str(), 0555);
        } else {
            tmp.write("victim-" + id + "/run", "the user's\n");
        }
        mkdir(shared.c_str(), 0755);
        chmod(shared.c_str(), 01777);
        const uid_t runner = c.as_user ? players::first : geteuid();
        const uid_t other = c.as_user ? players::second : players::first;
        if (c.as_user) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(tmp.path()))
                lchown(entry.path().c_str(), runner, runner);
            lchown(tmp.path().c_str(), runner, runner);
        }
        const std::string at = root_path() + "/" + c.at;
        vntest::runProgram({"mv", at, at + ".old"});
        std::vector<std::string> links;
        for (size_t i = 0; i < makers.size(); ++i)
            links.push_back(i == 0 ? at : shared + "/link" + std::to_string(i));
        for (size_t i = 0; i < links.size(); ++i) {
            const std::string to = i + 1 < links.size() ? links[i + 1] : folder ? victim : victim + "/run";
            ASSERT_EQ(0, symlink(to.c_str(), links[i].c_str()));
            const uid_t owner = makers[i] == 'r' ? runner : makers[i] == 'a' ? 0 : other;
            ASSERT_EQ(0, lchown(links[i].c_str(), owner, owner));
        }
        const auto victim_before = tree_of(victim);
        auto r = run({"game"}, c.as_user, false);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.out.find("Space Game has been successfully uninstalled.\n"), std::string::npos) << r.out;
        const bool followed = makers.find('o') == std::string::npos;
        struct stat st;
        if (!folder) {
            // unlink never follows the link at the path itself.
            EXPECT_EQ(tree_of(victim), victim_before);
            EXPECT_NE(lstat(at.c_str(), &st), 0);
        } else if (followed) {
            EXPECT_EQ(tree_of(victim), (std::map<std::string, std::string>{}));
            // The user's link is no folder to remove: it stays, named.
            EXPECT_NE(r.err.find(at + " : Not a directory\n"), std::string::npos) << r.err;
        } else {
            EXPECT_EQ(tree_of(victim), victim_before);
            for (const char* rel : {"/one.map", "/deep/two.map", "/deep"}) {
                EXPECT_NE(r.err.find(at + rel + " : not removed: the way to it leads through a link another "
                                                "account made: "),
                          std::string::npos)
                    << r.err;
            }
            // The link at the product's own path goes when another account
            // made it; the user's stays.
            EXPECT_EQ(lstat(at.c_str(), &st) == 0, makers[0] != 'o');
        }
        for (size_t i = 1; i < links.size(); ++i) {
            EXPECT_EQ(lstat(links[i].c_str(), &st), 0) << links[i];
        }
        vntest::runProgram({"chmod", "-R", "u+rwx", victim});
    }
}

TEST_F(Uninstall, AFolderThatStaysGetsItsModeBack)
{
    // Folders closed to their owner (an archive's 0555 and 0500) are opened
    // up for the removal of what they hold; one that stays, holding a file
    // the product does not list, gets its own mode back. Run as a plain
    // user, so that modes count.
    make_product();
    put("maps/mine.txt");
    put("r/a/b/savegame.dat");
    chmod((root + "/maps").c_str(), 0555);
    chmod((root + "/r/a/b").c_str(), 0500);
    auto r = run({"game"}, geteuid() == 0);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find(root + "/maps : Directory not empty\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(root + "/r/a/b : Directory not empty\n"), std::string::npos) << r.err;
    struct stat st;
    ASSERT_EQ(0, lstat((root + "/maps").c_str(), &st));
    EXPECT_EQ(st.st_mode & 07777, 0555u);
    ASSERT_EQ(0, lstat((root + "/r/a/b").c_str(), &st));
    EXPECT_EQ(st.st_mode & 07777, 0500u);
    EXPECT_FALSE(vntest::pathExists(root + "/maps/one.map"));
    EXPECT_FALSE(vntest::pathExists(root + "/r/a/b/c"));
    vntest::runProgram({"chmod", "-R", "u+rwx", root});
}

TEST_F(Uninstall, NoWriteAccessIsRefused)
{
    std::string doc = make_product();
    chmod(root.c_str(), 0555);
    // The super-user passes every access check.
    auto r = run({"game"}, geteuid() == 0);
    chmod(root.c_str(), 0755);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "No write access to the installation directory.\nAborting.\n");
}

} // namespace
