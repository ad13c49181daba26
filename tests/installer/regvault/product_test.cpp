/*
 * Runs the product registry through its whole cycle: products are built under a temporary root,
 * saved as XML documents, reopened, checked, changed and removed. The fixture supplies root, home,
 * tmp and put, and the tests compare the library's answers with the files, modes and links on
 * disk. A product comes from quor_create_product or quor_openproduct and ends with
 * quor_closeproduct, which also reports whether the save worked, so a test copies what it needs,
 * such as the document path, before closing. Removals run in a child process so that their error
 * output can be compared. The plain tests at the end cover the path and version helpers, which
 * need no saved product.
 */
#include "fixture.h"

#include "md5.h"
#include "relpath.h"

#include "harness/childprocess.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/time.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

// Replaces from left to right and steps over the inserted text, so a replacement that contains the
// searched text is not replaced again. The searched text must not be empty: find would match it at
// each position and the loop would not end.
std::string replace_all(std::string text, const std::string& from, const std::string& to)
{
    for (size_t pos = 0; (pos = text.find(from, pos)) != std::string::npos; pos += to.size())
        text.replace(pos, from.size(), to);
    return text;
}

// xmlGetProp returns a copy that has to be freed, or null when the attribute is absent. Absent
// reads as "(none)" and so stays distinct from an attribute that is present but empty, a
// difference the tests below rely on. Defaults declared in a DTD count as present.
std::string attr_of_node(xmlNodePtr node, const char* name)
{
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    std::string out = value ? reinterpret_cast<const char*>(value) : "(none)";
    xmlFree(value);
    return out;
}

std::string attr_of(product_file_t* f, const char* name) { return attr_of_node(f->node, name); }

// VN_GOLDEN_DIR has to be set in the environment, because a std::string cannot be made from a null
// pointer.
std::string golden(const std::string& name)
{
    return vntest::readFile(std::string(std::getenv("VN_GOLDEN_DIR")) + "/" + name);
}

// Adds to the shared fixture one standard product that many tests start from. Its names, order and
// modes are repeated in the golden file and in the expectations below, so a change here has to be
// made there too.
class ProductTest : public ::testing::Test, public RegvaultFixture {
protected:
    // A product with two components, tagged and untagged options and one
    // entry of every kind that the file system can give without privileges.
    product_t* build()
    {
        // The product is returned open and unsaved, and the caller has to close it. The ampersand
        // in the description, like the file name and the message further down, makes the saved
        // document depend on correct escaping.
        product_t* p = quor_create_product("game", root.c_str(), "A Game & Co",
                                           "http://updates.example.invalid/");
        EXPECT_NE(p, nullptr);
        product_component_t* base = quor_create_component(p, "Base", "1.0");
        product_option_t* main = quor_create_option(base, "Main", "main");
        put("bin/run", "#!/bin/sh\necho run\n");
        // The mode is set by chmod, which the umask does not affect, so the recorded modes do not
        // vary with the environment of the test run.
        chmod((root + "/bin/run").c_str(), 0755);
        put("data/a<b&c.txt", "text\n");
        chmod((root + "/data/a<b&c.txt").c_str(), 0640);
        symlink("run", (root + "/bin/start").c_str());
        mkfifo((root + "/pipe").c_str(), 0600);
        chmod((root + "/bin").c_str(), 0755);
        // Entries keep the order of registration, which the golden file and the reopening test
        // expect: the directory, the script, the data file, the link and the pipe.
        EXPECT_NE(quor_register_file(main, (root + "/bin").c_str(), nullptr), nullptr);
        EXPECT_NE(quor_register_file(main, (root + "/bin/run").c_str(), nullptr), nullptr);
        EXPECT_NE(quor_register_file(main, (root + "/data/a<b&c.txt").c_str(), nullptr), nullptr);
        EXPECT_NE(quor_register_file(main, (root + "/bin/start").c_str(), nullptr), nullptr);
        EXPECT_NE(quor_register_file(main, (root + "/pipe").c_str(), nullptr), nullptr);
        product_component_t* extra = quor_create_component(p, "Extra", "2.0b");
        // A null tag makes an untagged option, which must come back as null after a reopen, not as
        // empty text.
        product_option_t* maps = quor_create_option(extra, "Maps", nullptr);
        put("maps/one.map", "map one\n");
        chmod((root + "/maps/one.map").c_str(), 0644);
        EXPECT_NE(quor_register_file(maps, (root + "/maps/one.map").c_str(), nullptr), nullptr);
        quor_setmessage_component(extra, "Thanks for playing <Extra>");
        return p;
    }
};

TEST_F(ProductTest, SavedDocumentMatchesGoldenFile)
{
    product_t* p = build();
    // The path is copied because p must not be used once the product is closed.
    std::string doc = p->info.registry_path;
    EXPECT_EQ(doc, root + "/.manifest/game.xml");
    ASSERT_EQ(0, quor_closeproduct(p));
    // The temporary root differs between runs, so it is replaced by a fixed marker before the
    // comparison: a path such as root + "/bin" becomes "@ROOT@/bin".
    EXPECT_EQ(replace_all(vntest::readFile(doc), root, "@ROOT@"), golden("product.xml"));

    char target[PATH_MAX] = {};
    // readlink adds no terminator. The zeroed array and the size reduced by one keep the target a
    // valid string.
    ASSERT_GT(readlink((home + "/.quor/installed/./game.xml").c_str(), target, sizeof target - 1), 0);
    EXPECT_EQ(std::string(target), doc);
    struct stat st;
    ASSERT_EQ(0, stat((home + "/.quor").c_str(), &st));
    // The mask drops the file type and keeps the permission bits with setuid, setgid and sticky,
    // so an unwanted special bit would fail the comparison too.
    EXPECT_EQ(0700u, st.st_mode & 07777);
    ASSERT_EQ(0, stat((root + "/.manifest/scripts").c_str(), &st));
    EXPECT_EQ(0755u, st.st_mode & 07777);
}

TEST_F(ProductTest, ReopenGivesTheSameRecords)
{
    ASSERT_EQ(0, quor_closeproduct(build()));
    // The product was created as "game", so this also shows that the lookup by name ignores case.
    product_t* p = quor_openproduct("GAME");
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p->info.description, "A Game & Co");
    // build sets no prefix, so this is the default as it comes back from the document.
    EXPECT_STREQ(p->info.prefix, ".");
    EXPECT_STREQ(p->info.url, "http://updates.example.invalid/");
    // Opened by name, it is saved where the root says.
    EXPECT_EQ(std::string(p->info.registry_path), root + "/.manifest/game.xml");

    // Components come back newest first: Extra was created after Base and is met before it. Files
    // within an option keep their order of registration instead.
    product_component_t* c = quor_getfirst_component(p);
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(quor_getname_component(c), "Extra");
    EXPECT_STREQ(quor_getversion_component(c), "2.0b");
    EXPECT_FALSE(quor_isdefault_component(c));
    EXPECT_STREQ(quor_getmessage_component(c), "Thanks for playing <Extra>");
    EXPECT_EQ(quor_gettag_option(quor_getfirst_option(c)), nullptr);
    c = quor_getnext_component(c);
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(quor_getname_component(c), "Base");
    // Nothing in build chooses a default component. Base has the role because it was created
    // first.
    EXPECT_TRUE(quor_isdefault_component(c));
    EXPECT_EQ(quor_getdefault_component(p), c);
    EXPECT_EQ(quor_getmessage_component(c), nullptr);
    EXPECT_EQ(quor_getnext_component(c), nullptr);

    product_option_t* o = quor_getfirst_option(c);
    EXPECT_STREQ(quor_gettag_option(o), "main");
    // The paths are relative to the root, as the document stores them. The 0777 of the link is the
    // mode Linux reports for symbolic links, not one that build has set.
    struct Expect {
        const char* path;
        file_type_t type;
        unsigned mode;
    } expected[] = {
        {"bin", QUOR_FILE_DIRECTORY, 0755}, {"bin/run", QUOR_FILE_REGULAR, 0755},
        {"data/a<b&c.txt", QUOR_FILE_REGULAR, 0640}, {"bin/start", QUOR_FILE_SYMLINK, 0777},
        {"pipe", QUOR_FILE_FIFO, 0600},
    };
    product_file_t* f = quor_getfirst_file(o);
    // The list is walked in step with the table. The assertion inside catches a list that is too
    // short, and the null check after the loop catches one that is too long.
    for (const Expect& e : expected) {
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->path, e.path);
        EXPECT_EQ(quor_gettype_file(f), e.type) << e.path;
        EXPECT_EQ(quor_getmode_file(f), e.mode) << e.path;
        EXPECT_EQ(std::string(quor_getpath_file(f)), root + "/" + e.path);
        EXPECT_EQ(quor_check_file(f), QUOR_OK) << e.path;
        f = quor_getnext_file(f);
    }
    EXPECT_EQ(f, nullptr);
    char sum[33];
    md5_compute((root + "/bin/run").c_str(), sum, 0);
    // The second entry is bin/run, after the directory bin. Its recorded digest must equal that of
    // the file on disk, which has not changed since it was registered.
    EXPECT_STREQ(get_md5(quor_getmd5_file(quor_getnext_file(quor_getfirst_file(o)))), sum);
    // Walking, reading and checking the entries must not mark the product as changed.
    EXPECT_EQ(0, p->changed);
    EXPECT_EQ(0, quor_closeproduct(p));
}

TEST_F(ProductTest, CheckReportsChangedAndRemovedFiles)
{
    product_t* p = build();
    product_option_t* o = quor_getfirst_option(quor_find_component(p, "Base"));
    // Looks the entry up by its absolute path at each use, so the test holds no entry pointer from
    // one step to the next.
    auto entry = [&](const char* rel) { return quor_findpath((root + "/" + rel).c_str(), p); };
    put("bin/run", "changed\n");
    EXPECT_EQ(QUOR_CHANGED, quor_check_file(entry("bin/run")));
    // A mutable file may differ from its recorded digest: the same contents that were reported as
    // changed a line earlier now pass.
    quor_setmutable_file(entry("bin/run"), 1);
    EXPECT_EQ(QUOR_OK, quor_check_file(entry("bin/run")));
    unlink((root + "/data/a<b&c.txt").c_str());
    EXPECT_EQ(QUOR_REMOVED, quor_check_file(entry("data/a<b&c.txt")));
    unlink((root + "/bin/start").c_str());
    // For a link the target is what counts. Pointing it at "elsewhere", which does not exist, is a
    // change, while deleting the link is a removal.
    symlink("elsewhere", (root + "/bin/start").c_str());
    EXPECT_EQ(QUOR_CHANGED, quor_check_file(entry("bin/start")));
    unlink((root + "/bin/start").c_str());
    EXPECT_EQ(QUOR_REMOVED, quor_check_file(entry("bin/start")));
    unlink((root + "/pipe").c_str());
    EXPECT_EQ(QUOR_REMOVED, quor_check_file(entry("pipe")));
    EXPECT_NE(o, nullptr);
    quor_closeproduct(p);
}

TEST_F(ProductTest, RegisteringAgainRefreshesOrMovesTheEntry)
{
    product_t* p = build();
    product_component_t* base = quor_find_component(p, "Base");
    product_option_t* main = quor_find_option(base, "Main");
    product_option_t* other = quor_create_option(base, "Other", nullptr);
    std::string run = root + "/bin/run";

    // Registering an unchanged file again is not a patch. The entry becomes patched below, once
    // the contents differ from the recorded digest.
    product_file_t* e = quor_register_file(main, run.c_str(), nullptr);
    EXPECT_FALSE(quor_getpatched_file(e));
    put("bin/run", "new contents\n");
    e = quor_register_file(main, run.c_str(), nullptr);
    EXPECT_TRUE(quor_getpatched_file(e));
    EXPECT_EQ(attr_of(e, "patched"), "yes");

    // Two rules in one call: a path has one entry in the product, so registering it under another
    // option moves it there, and a digest passed in is recorded instead of one computed from the
    // file. Its letters are stored in lower case.
    product_file_t* moved = quor_register_file(other, run.c_str(), "00112233445566778899AABBCCDDEEFF");
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(quor_getoption_file(quor_findpath(run.c_str(), p)), other);
    EXPECT_EQ(attr_of(moved, "md5"), "00112233445566778899aabbccddeeff");
    for (product_file_t* f = quor_getfirst_file(main); f; f = quor_getnext_file(f))
        EXPECT_NE(f->path, "bin/run");

    // Clearing the flag makes the check at the end meaningful: neither of the two refused
    // registrations below may mark the product as changed.
    p->changed = 0;
    EXPECT_EQ(quor_register_file(main, (root + "/missing").c_str(), nullptr), nullptr);
    // A socket exists on disk but is a kind of file that cannot be recorded, so its registration
    // gives null just as that of an absent path does.
    int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::string sockpath = root + "/sock";
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", sockpath.c_str());
    ASSERT_EQ(0, bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr));
    EXPECT_EQ(quor_register_file(main, sockpath.c_str(), nullptr), nullptr);
    close(sock);
    EXPECT_EQ(0, p->changed);
    quor_closeproduct(p);
}

TEST_F(ProductTest, EntryOrderSurvivesRemovalsAtTheEnd)
{
    product_t* p = quor_create_product("order", root.c_str(), nullptr, "u");
    product_component_t* c = quor_create_component(p, "C", "1");
    product_option_t* a = quor_create_option(c, "A", nullptr);
    product_option_t* b = quor_create_option(c, "B", nullptr);
    for (const char* name : {"one", "two", "three", "four"})
        put(name, name);
    // Collects the stored paths in list order. They are relative to the root, and the package
    // entry appears under its package name.
    auto names = [](product_option_t* o) {
        std::vector<std::string> out;
        for (product_file_t* f = quor_getfirst_file(o); f; f = quor_getnext_file(f))
            out.push_back(f->path);
        return out;
    };
    // The package entry comes first, so the option still has an entry when its files are moved
    // away or unregistered.
    quor_register_rpm(a, "pkg", "1", 1, 1);
    quor_register_file(a, (root + "/one").c_str(), nullptr);
    quor_register_file(a, (root + "/two").c_str(), nullptr);
    quor_register_file(b, (root + "/two").c_str(), nullptr);  // moves the last entry of A
    quor_register_file(a, (root + "/three").c_str(), nullptr);
    // Entry "three" was added just after the last entry had moved to B. It must follow "one",
    // which shows that the end of the list was set back by the move.
    EXPECT_EQ(names(a), (std::vector<std::string>{"pkg", "one", "three"}));
    EXPECT_EQ(0, quor_unregister_path(a, (root + "/three").c_str()));
    EXPECT_EQ(quor_findpath((root + "/three").c_str(), p), nullptr);
    EXPECT_NE(quor_findpath((root + "/two").c_str(), p), nullptr);
    // The same check after an unregistration: "four" has to be linked behind "one", not behind the
    // removed "three".
    quor_register_file(a, (root + "/four").c_str(), nullptr);
    EXPECT_EQ(names(a), (std::vector<std::string>{"pkg", "one", "four"}));
    EXPECT_EQ(names(b), (std::vector<std::string>{"two"}));
    // Removing an option also takes its files out of the path lookup, not just out of the
    // component.
    quor_remove_option(b);
    EXPECT_EQ(quor_findpath((root + "/two").c_str(), p), nullptr);
    quor_closeproduct(p);
}

TEST_F(ProductTest, DefaultComponentAndUrls)
{
    product_t* p = build();
    product_component_t* base = quor_find_component(p, "Base");
    product_component_t* extra = quor_find_component(p, "Extra");
    // Component names are matched with their case, unlike the product name given to
    // quor_openproduct.
    EXPECT_EQ(quor_find_component(p, "base"), nullptr);
    quor_setdefault_component(extra);
    EXPECT_FALSE(quor_isdefault_component(base));
    // Handing the default to another component empties the attribute but does not delete it: the
    // helper would give "(none)" for an absent one.
    EXPECT_EQ(attr_of_node(base->node, "default"), "");
    EXPECT_TRUE(quor_isdefault_component(extra));
    EXPECT_STREQ(quor_geturl_component(base), "http://updates.example.invalid/");
    quor_seturl_component(base, "http://base.example.invalid/");
    EXPECT_STREQ(quor_geturl_component(base), "http://base.example.invalid/");
    // A component without a URL of its own answers with that of the product, and setting null
    // returns it to that state.
    quor_seturl_component(base, nullptr);
    EXPECT_STREQ(quor_geturl_component(base), "http://updates.example.invalid/");
    ASSERT_EQ(0, quor_closeproduct(p));
    p = quor_openproduct((root + "/.manifest/game.xml").c_str());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(quor_getdefault_component(p), quor_find_component(p, "Extra"));
    // The cleared URL is read back from the document as empty text, so after a reopen the answer
    // is "" and no longer the product's URL.
    EXPECT_STREQ(quor_geturl_component(quor_find_component(p, "Base")), "");
    quor_closeproduct(p);
}

TEST_F(ProductTest, FailedSaveIsReported)
{
    product_t* p = build();
    std::string manifest = root + "/.manifest";
    // With the folder of the document gone the save cannot succeed, and closing the product has to
    // say so through its return value.
    vntest::runProgram({"rm", "-rf", manifest});
    EXPECT_EQ(-1, quor_closeproduct(p));
}

TEST_F(ProductTest, FilesBesideTheDocumentStayWhateverTheirNames)
{
    // Beside the document lie the user's copies of it, one of them named
    // as a save's copy once was (six letters or digits after the name),
    // and a hidden one shaped like a save's copy of today that no save's
    // journal names. A save leaves them all, and nothing of its own; the
    // removal of the product leaves them all too.
    product_t* p = build();
    const std::string doc = p->info.registry_path;
    ASSERT_EQ(0, quor_closeproduct(p));
    // The endings vary in length and kind: "backup" and "ZZZZZZ" have six letters, "orig1" has
    // five characters, and the last name belongs to another document.
    const std::vector<std::string> names = {"game.xml.backup", "game.xml.orig1", "game.xml.ZZZZZZ", "game.xml.a1B2c3",
                                            ".game.xml.setup-save.a1B2c3", "other.xml.a1B2c3"};
    for (const std::string& name : names)
        tmp.write("root/.manifest/" + name, "<?xml version=\"1.0\"?>\n");
    // The order in which a directory is read is unspecified, so the names are sorted before they
    // are compared.
    auto listing = [&] {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(root + "/.manifest"))
            out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    };
    std::vector<std::string> beside = names;
    beside.insert(beside.end(), {"game.xml", "scripts"});
    std::sort(beside.begin(), beside.end());
    // Compares once before the save, so that a difference found afterwards can be put down to the
    // save itself.
    ASSERT_EQ(listing(), beside);

    p = quor_openproduct(doc.c_str());
    ASSERT_NE(p, nullptr);
    // Gives the product a change to save. Reading the prefix back from the document then proves
    // that a save took place.
    quor_setprefix_product(p, "/media");
    EXPECT_EQ(0, quor_closeproduct(p));
    EXPECT_NE(vntest::readFile(doc).find("prefix=\"/media\""), std::string::npos);
    EXPECT_EQ(listing(), beside);

    p = quor_openproduct(doc.c_str());
    ASSERT_NE(p, nullptr);
    // The child works on its own copy of the process memory, and its error output is captured. The
    // message is expected because the directory still holds the user's files when its removal is
    // tried.
    auto removed = vntest::runInChild([&] { quor_removeproduct(p); });
    EXPECT_NE(removed.err.find("Could not remove .manifest directory: Directory not empty"), std::string::npos)
        << removed.err;
    for (const std::string& name : names)
        EXPECT_TRUE(vntest::pathExists(root + "/.manifest/" + name)) << name;
    EXPECT_FALSE(vntest::pathExists(doc));
}

TEST_F(ProductTest, SavedDocumentKeepsItsModeOrFollowsTheUmask)
{
    // A new document gets 0666 without the bits of the umask: 022 gives 0644, 077 gives 0600 and
    // 002 gives 0664. An existing document keeps its own mode through a save, even where the umask
    // would take bits away, as with 0664 under 077.
    struct Case {
        const char* what;
        mode_t umask;
        mode_t made;  // what a new document gets
        mode_t given; // 0: none given after the first save
    } cases[] = {
        {"a new document under umask 022", 022, 0644, 0},
        {"a new document under umask 077", 077, 0600, 0},
        {"a new document under umask 002", 002, 0664, 0},
        {"a document made 0640", 022, 0644, 0640},
        {"a group-writable document under umask 077", 077, 0600, 0664},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The umask belongs to the whole process, so the previous value is kept and put back at
        // the end of the round.
        mode_t saved = umask(c.umask);
        product_t* p = quor_create_product("game", root.c_str(), "Game", "u");
        ASSERT_NE(p, nullptr);
        std::string doc = p->info.registry_path;
        EXPECT_EQ(0, quor_closeproduct(p));
        struct stat st;
        ASSERT_EQ(0, stat(doc.c_str(), &st));
        EXPECT_EQ(st.st_mode & 07777, c.made);
        if (c.given) {
            ASSERT_EQ(0, chmod(doc.c_str(), c.given));
            p = quor_openproduct("game");
            ASSERT_NE(p, nullptr);
            quor_setprefix_product(p, "/media");
            EXPECT_EQ(0, quor_closeproduct(p));
            ASSERT_EQ(0, stat(doc.c_str(), &st));
            EXPECT_EQ(st.st_mode & 07777, c.given);
            // Without this check a save that wrote nothing would pass too, since the mode would
            // then be unchanged anyway.
            EXPECT_NE(vntest::readFile(doc).find("prefix=\"/media\""), std::string::npos);
        }
        umask(saved);
        // Clears away the document so that the next case creates a new one instead of meeting a
        // file that already has a mode.
        vntest::runProgram({"rm", "-rf", root + "/.manifest"});
    }
}

TEST_F(ProductTest, RemoveProductDeletesDocumentFoldersAndLink)
{
    product_t* p = build();
    ASSERT_EQ(0, quor_closeproduct(p));
    p = quor_openproduct("game");
    ASSERT_NE(p, nullptr);
    // Empty the root first, as the uninstaller does.
    vntest::runProgram({"sh", "-c", "cd \"$0\" && rm -rf bin data maps pipe", root});
    auto result = vntest::runInChild([&] { quor_removeproduct(p); });
    EXPECT_EQ(result.err, "");
    struct stat st;
    // lstat does not follow links, so for the second path a link left dangling would still count
    // as present. The product's root folder has to be gone as well.
    EXPECT_NE(0, lstat(root.c_str(), &st));
    EXPECT_NE(0, lstat((home + "/.quor/installed/./game.xml").c_str(), &st));
}

TEST_F(ProductTest, ARemovalIsTakenAsStoppedOnlyWhereItMarkedTheLink)
{
    // A product whose document is missing is a removal that stopped on the
    // way only where the removal marked its link first (dating it the
    // epoch, which takes no room); the same link without the mark is a
    // product whose disk is away, by name, document path or link path. A
    // record saved again loses a mark a stopped removal left.
    ASSERT_EQ(0, quor_closeproduct(quor_create_product("game", root.c_str(), "Game", "u")));
    const std::string link = home + "/.quor/installed/game.xml", doc = root + "/.manifest/game.xml";
    const std::string away = root + "/.manifest/away.xml";
    auto mark = [&] {
        // The first element is the access time, left as it is, and the second sets the
        // modification time to the epoch. AT_SYMLINK_NOFOLLOW dates the link itself, not the
        // document it points to.
        const struct timespec times[2] = {{0, UTIME_OMIT}, {0, 0}};
        return utimensat(AT_FDCWD, link.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
    };
    auto marked = [&] {
        struct stat st;
        return lstat(link.c_str(), &st) == 0 && st.st_mtim.tv_sec == 0;
    };
    struct Case {
        const char* what;
        bool mark;
        bool document_there;
        bool stopped;
    } cases[] = {
        {"a removal marked the link and took the document", true, false, true},
        {"the document is away, nothing marked", false, false, false},
        {"a removal marked the link, the document is there", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Renaming the document within its folder stands for both situations, a removal that took
        // it and a disk that is away. The mark on the link is then the one difference between the
        // first two cases.
        if (!c.document_there) {
            ASSERT_EQ(0, rename(doc.c_str(), away.c_str()));
        }
        if (c.mark) {
            ASSERT_TRUE(mark());
        }
        // The product can be named in three ways, by name in any case, by document path and by
        // link path, and the answer has to be the same for each.
        for (const std::string& arg : {std::string("GAME"), doc, link}) {
            std::string name, place;
            EXPECT_EQ(quor_findleftover_product(arg.c_str(), &name, &place), c.stopped) << arg;
            if (c.stopped) {
                EXPECT_EQ(name, "game");
                EXPECT_EQ(place, root);
            }
        }
        if (!c.document_there) {
            ASSERT_EQ(0, rename(away.c_str(), doc.c_str()));
        }
        // A null time means now, so this takes the mark off the link. Without it the second case
        // would start with the mark of the first.
        ASSERT_EQ(0, lutimes(link.c_str(), nullptr));
    }
    ASSERT_TRUE(mark());
    product_t* p = quor_openproduct("game");
    ASSERT_NE(p, nullptr);
    // The change makes the close write the document again, and that save must give the link a
    // current time.
    quor_setprefix_product(p, "/media");
    ASSERT_EQ(0, quor_closeproduct(p));
    EXPECT_FALSE(marked());
}

TEST_F(ProductTest, RemovingAProductKeepsALinkToAnotherCopy)
{
    // The same product installed a second time elsewhere took over the
    // link; removing the first copy must not unlist the second.
    std::string other = tmp.file("other");
    mkdir(other.c_str(), 0755);
    ASSERT_EQ(0, quor_closeproduct(quor_create_product("game", root.c_str(), "First", "u")));
    std::string first_doc = root + "/.manifest/game.xml";
    // The second product has the same name, so it takes the same link under home, which from here
    // on leads to this copy.
    ASSERT_EQ(0, quor_closeproduct(quor_create_product("game", other.c_str(), "Second", "u")));
    // The first copy has to be opened by its document path, because the name now leads to the
    // second.
    product_t* p = quor_openproduct(first_doc.c_str());
    ASSERT_NE(p, nullptr);
    auto result = vntest::runInChild([&] { quor_removeproduct(p); });
    EXPECT_EQ(result.err, "");
    struct stat st;
    EXPECT_NE(0, lstat(root.c_str(), &st));
    // Opening by name goes through the link, so success here shows that removing the first copy
    // left the link to the second in place.
    p = quor_openproduct("game");
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p->info.description, "Second");
    EXPECT_EQ(std::string(p->info.root), other);
    quor_closeproduct(p);
}

TEST_F(ProductTest, ListingProductsAndXmlBase)
{
    EXPECT_EQ(quor_getfirstproduct(), nullptr);
    quor_closeproduct(quor_create_product("beta", (root + "/b").c_str(), nullptr, "u"));
    mkdir((root + "/a").c_str(), 0755);
    mkdir((root + "/b").c_str(), 0755);
    quor_closeproduct(quor_create_product("beta", (root + "/b").c_str(), nullptr, "u"));
    quor_closeproduct(quor_create_product("alpha", (root + "/a").c_str(), "Alpha", "u"));
    std::vector<std::string> names;
    // The listing is one running walk: quor_getfirstproduct starts it anew and quor_getnextproduct
    // goes on until null. The names are copied into strings as they come.
    for (const char* n = quor_getfirstproduct(); n; n = quor_getnextproduct())
        names.emplace_back(n);
    // The names are in alphabetical order, although beta was created first, and beta appears once
    // although it was created twice in the same place.
    EXPECT_EQ(names, (std::vector<std::string>{"alpha", "beta"}));

    // The variable selects a subfolder of the list of installed products, so alpha and beta are
    // out of sight and the new product is linked below games.
    setenv("REGVAULT_XML_BASE", "games", 1);
    EXPECT_EQ(quor_getfirstproduct(), nullptr);
    mkdir((root + "/c").c_str(), 0755);
    quor_closeproduct(quor_create_product("gamma", (root + "/c").c_str(), nullptr, "u"));
    struct stat st;
    EXPECT_EQ(0, lstat((home + "/.quor/installed/games/gamma.xml").c_str(), &st));
    EXPECT_STREQ(quor_getfirstproduct(), "gamma");
    // The environment outlives the test, so the variable is cleared for tests that run later in
    // this process.
    unsetenv("REGVAULT_XML_BASE");
}

// One document with its two expected results, which are independent: a document of a later version
// opens and warns, while a damaged one is refused without that warning.
struct DocCase {
    const char* xml;
    bool opens;
    bool warns;
};

TEST_F(ProductTest, DamagedAndVersionedDocuments)
{
    // Versions 1.5 and 1.6 open silently, 1.7 and 2.0 open with a warning. The refused ones have,
    // in order, an unclosed element, no XML, no root, a wrong top element, a name that leads out
    // of its folder, a component without a version and a file entry without a path.
    const DocCase cases[] = {
        {"<?xml version=\"1.0\"?>\n<product name=\"p\" xmlversion=\"1.6\" root=\"/r\" update_url=\"u\"/>\n", true, false},
        {"<?xml version=\"1.0\"?>\n<product name=\"p\" xmlversion=\"1.5\" root=\"/r\" update_url=\"u\"/>\n", true, false},
        {"<?xml version=\"1.0\"?>\n<product name=\"p\" xmlversion=\"1.7\" root=\"/r\" update_url=\"u\"/>\n", true, true},
        {"<?xml version=\"1.0\"?>\n<product name=\"p\" xmlversion=\"2.0\" root=\"/r\" update_url=\"u\"/>\n", true, true},
        {"<?xml version=\"1.0\"?>\n<product name=\"p\" xmlversion=\"1.6\" root=\"/r\" update_url=\"u\">\n", false, false},
        {"not xml at all", false, false},
        {"<?xml version=\"1.0\"?>\n<product name=\"p\" xmlversion=\"1.6\" update_url=\"u\"/>\n", false, false},
        {"<?xml version=\"1.0\"?>\n<thing name=\"p\" xmlversion=\"1.6\" root=\"/r\" update_url=\"u\"/>\n", false, false},
        {"<?xml version=\"1.0\"?>\n<product name=\"../x\" xmlversion=\"1.6\" root=\"/r\" update_url=\"u\"/>\n", false, false},
        {"<?xml version=\"1.0\"?>\n<product name=\"p\" xmlversion=\"1.6\" root=\"/r\" update_url=\"u\"><component name=\"c\"/></product>\n", false, false},
        {"<?xml version=\"1.0\"?>\n<product name=\"p\" xmlversion=\"1.6\" root=\"/r\" update_url=\"u\"><component name=\"c\" version=\"1\"><option name=\"o\"><file mode=\"0644\"></file></option></component></product>\n", false, false},
    };
    for (const DocCase& c : cases) {
        tmp.write("doc.xml", c.xml);
        std::string path = tmp.file("doc.xml");
        // The child keeps the messages of each case apart. Its exit code carries the result, 0 for
        // opened and 1 for refused, and _exit ends it at once without running the exit handlers of
        // the test program.
        auto result = vntest::runInChild([&] {
            product_t* p = quor_openproduct(path.c_str());
            _exit(p ? 0 : 1);
        });
        EXPECT_EQ(result.exitCode, c.opens ? 0 : 1) << c.xml;
        EXPECT_EQ(result.err.find("later version of regvault") != std::string::npos, c.warns) << c.xml;
    }
}

TEST_F(ProductTest, LongEscapedPathsAreStoredWhole)
{
    // 2,000 ampersands escape to 10,000 characters: the stored path must
    // still name this file, not a shorter path that may be another one.
    std::string rel;
    // Eight folders of 250 characters each make the 2,000 ampersands. A single name of that length
    // would exceed the usual limit of 255 bytes, and the whole path stays below that of 4,096.
    for (int i = 0; i < 8; ++i)
        rel += std::string(250, '&') + "/";
    rel += "end.txt";
    put(rel, "x\n");
    product_t* p = quor_create_product("game", root.c_str(), nullptr, "");
    product_option_t* opt = quor_create_option(quor_create_component(p, "Base", "1"), "Main", nullptr);
    ASSERT_NE(quor_register_file(opt, (root + "/" + rel).c_str(), nullptr), nullptr);
    ASSERT_EQ(0, quor_closeproduct(p));
    p = quor_openproduct("game");
    ASSERT_NE(p, nullptr);
    product_file_t* f = quor_getfirst_file(quor_getfirst_option(quor_getfirst_component(p)));
    ASSERT_NE(f, nullptr);
    // The path comes back unescaped and whole, and the check that follows finds the real file
    // under it.
    EXPECT_EQ(std::string(quor_getpath_file(f)), root + "/" + rel);
    EXPECT_EQ(quor_check_file(f), QUOR_OK);
    quor_closeproduct(p);
}

TEST_F(ProductTest, EntryDefaultsWhenReading)
{
    tmp.write("doc.xml",
              "<?xml version=\"1.0\"?>\n<product name=\"p\" xmlversion=\"1.6\" root=\"/r\" update_url=\"u\">"
              "<component name=\"A\" version=\"1\" default=\"yes\"/>"
              "<component name=\"B\" version=\"1\" default=\"y\"><option name=\"o\">"
              "<file>x</file><script type=\"odd\">s</script><gadget>g</gadget></option></component></product>");
    product_t* p = quor_openproduct(tmp.file("doc.xml").c_str());
    ASSERT_NE(p, nullptr);
    // Both components claim to be the default, one with "yes" and one with "y", and both claims
    // count. The product's answer is B, the later one in the document.
    EXPECT_EQ(quor_getdefault_component(p), quor_find_component(p, "B"));
    EXPECT_TRUE(quor_isdefault_component(quor_find_component(p, "A")));
    product_file_t* f = quor_getfirst_file(quor_getfirst_option(quor_find_component(p, "B")));
    // A file entry without a mode attribute reads as 0644.
    EXPECT_EQ(quor_getmode_file(f), 0644u);
    f = quor_getnext_file(f);
    EXPECT_EQ(quor_gettype_file(f), QUOR_FILE_SCRIPT);
    // An unknown script type is read as a pre-uninstall script. The unknown element after it stays
    // in the list as an entry of type QUOR_FILE_NONE and does not make the document unreadable.
    EXPECT_EQ(f->data.scr_type, QUOR_SCRIPT_PREUNINSTALL);
    EXPECT_EQ(quor_gettype_file(quor_getnext_file(f)), QUOR_FILE_NONE);
    quor_closeproduct(p);
}

// Entries are read from the parsed document in place where that is safe;
// every field must come out as the library's own getters give it, whatever
// form the document writes it in: references, CDATA, split text, and
// defaults that only a DTD gives.
TEST_F(ProductTest, EntriesReadAsTheLibraryGivesTheirFields)
{
    const char* const head = "<?xml version=\"1.0\"?>\n";
    const char* const product = "<product name=\"p\" xmlversion=\"1.6\" root=\"/r\" update_url=\"u\">"
                                "<component name=\"c\" version=\"1\"><option name=\"o\">";
    const char* const tail = "</option></component></product>\n";
    // The first document has no DTD, the second gives attribute defaults and the third declares
    // entities. Some references complete a value: &#x32; is the digit 2 that ends a digest,
    // 06&#x34;4 is the mode 0644, and y&y; becomes "yyes", which still counts as yes.
    const struct {
        const char* dtd;
        const char* entries;
    } docs[] = {
        {"",
         "<file md5=\"900150983CD24FB0D6963F7D28E17F72\" mode=\"0755\" patched=\"yes\" mutable=\"y\">a/b</file>"
         "<file md5=\"900150983cd24fb0d6963f7d28e17f7&#x32;\" mode=\"&#x30;600\" patched=\"n\">a&amp;b/&#x63;</file>"
         "<file md5=\"\" mode=\"\" patched=\"\" mutable=\"\"><![CDATA[with <cdata> & more]]></file>"
         "<file md5=\"900150983cd24fb0d6963f7d28e17f7\">split<!-- here -->text</file>"
         "<directory mode=\"0700\" mutable=\"yes\">dir</directory><symlink dest=\"x\">link</symlink>"},
        {"<!DOCTYPE product [<!ATTLIST file mode CDATA \"0600\" mutable CDATA \"yes\" "
         "md5 CDATA \"00112233445566778899aabbccddeeff\">]>\n",
         "<file>plain</file><file mode=\"0444\" mutable=\"no\">given</file>"},
        {"<!DOCTYPE product [<!ENTITY d \"data\"><!ENTITY y \"yes\">]>\n",
         "<file mutable=\"&y;\" patched=\"y&y;\" mode=\"06&#x34;4\">&d;/x</file><file>&d;</file>"},
    };
    for (const auto& d : docs) {
        SCOPED_TRACE(d.entries);
        tmp.write("doc.xml", std::string(head) + d.dtd + product + d.entries + tail);
        product_t* p = quor_openproduct(tmp.file("doc.xml").c_str());
        ASSERT_NE(p, nullptr);
        int entries = 0;
        for (product_file_t* f = quor_getfirst_file(quor_getfirst_option(quor_getfirst_component(p))); f;
             f = quor_getnext_file(f), ++entries) {
            // The library's own text of the element is the expected path: entities are replaced,
            // CDATA is included and comments are skipped, so split<!-- here -->text gives
            // "splittext". It returns null for an element without text, and the string has to be
            // freed.
            xmlChar* text = xmlNodeListGetString(f->node->doc, f->node->children, 1);
            EXPECT_EQ(f->path, text ? reinterpret_cast<const char*>(text) : "");
            xmlFree(text);
            const std::string mode = attr_of(f, "mode");
            // An absent mode means 0644, but an empty one is parsed as octal text without digits
            // and gives 0.
            EXPECT_EQ(quor_getmode_file(f), mode == "(none)" ? 0644u : unsigned(std::strtoul(mode.c_str(), nullptr, 8)))
                << f->path;
            // A flag is set when its value begins with "y". The "(none)" of an absent attribute
            // does not, so an absent flag is off.
            EXPECT_EQ(bool(quor_getpatched_file(f)), attr_of(f, "patched").starts_with("y")) << f->path;
            EXPECT_EQ(bool(quor_getmutable_file(f)), attr_of(f, "mutable").starts_with("y")) << f->path;
            if (quor_gettype_file(f) == QUOR_FILE_REGULAR) {
                const std::string md5 = attr_of(f, "md5");
                // A digest counts when it has exactly 32 hexadecimal digits. Others, such as the
                // entry with 31 digits, the empty one and the absent one, have to read as sixteen
                // zero bytes.
                const bool digest = md5.size() == 32 && md5.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
                std::string lower = md5;
                for (char& c : lower)
                    c = char(std::tolower(static_cast<unsigned char>(c)));
                EXPECT_EQ(get_md5(quor_getmd5_file(f)), digest ? lower : std::string(32, '0')) << f->path;
            }
        }
        // Guards against a loop that checked nothing: each of the documents holds at least two
        // entries.
        EXPECT_GT(entries, 1);
        quor_closeproduct(p);
    }
}

// An opened document answers path lookups from its recorded entries, also
// after entries come and go.
TEST_F(ProductTest, OpenedDocumentFindsItsPaths)
{
    ASSERT_EQ(0, quor_closeproduct(build()));
    product_t* p = quor_openproduct("game");
    ASSERT_NE(p, nullptr);
    const std::string run = root + "/bin/run", map = root + "/maps/one.map";
    product_file_t* entry = quor_findpath(run.c_str(), p);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->path, "bin/run");
    EXPECT_EQ(quor_findpath((root + "/bin/nothing").c_str(), p), nullptr);
    // After this the entry pointer must not be used again. The lookup has to forget the path at
    // once, and registering the file again has to make it known with the new entry.
    quor_unregister_file(entry);
    EXPECT_EQ(quor_findpath(run.c_str(), p), nullptr);
    product_option_t* main = quor_find_option(quor_find_component(p, "Base"), "Main");
    product_file_t* again = quor_register_file(main, run.c_str(), nullptr);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(quor_findpath(run.c_str(), p), again);
    // Registering a recorded path again keeps one entry for it.
    EXPECT_EQ(quor_register_file(quor_getfirst_option(quor_find_component(p, "Extra")), map.c_str(), nullptr),
              quor_findpath(map.c_str(), p));
    // Comparing pointers alone would not show a second entry for the same path further down the
    // list, so the entries are counted.
    int maps = 0;
    for (product_file_t* f = quor_getfirst_file(quor_getfirst_option(quor_find_component(p, "Extra"))); f;
         f = quor_getnext_file(f))
        maps += f->path == "maps/one.map";
    EXPECT_EQ(maps, 1);
    quor_closeproduct(p);
}

TEST(RegvaultPaths, RemoveRoot)
{
    product_t p;
    // The root is the one field filled in, so the function must get by without the others.
    std::snprintf(p.info.root, sizeof p.info.root, "/opt/game");
    struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"/opt/game/bin/run", "bin/run"}, {"/opt/game", "/opt/game"}, {"./data", "data"},
        {"/usr/bin/x", "/usr/bin/x"}, {"/opt/gamedata/x", "/opt/gamedata/x"},
        {"/opt/game/./x", "x"},
    };
    // The root is cut off where a slash follows it: /opt/gamedata/x merely begins with the same
    // letters and stays whole, and so does the root itself. A leading "./" is dropped too, even
    // after the root, so /opt/game/./x gives "x".
    for (const auto& c : cases)
        EXPECT_STREQ(quor_remove_root(&p, c.in), c.out) << c.in;
    // Without a product there is no root to cut off, but the leading "./" still goes.
    EXPECT_STREQ(quor_remove_root(nullptr, "./x"), "x");
}

TEST(RegvaultPaths, RelativePathsThatStayInside)
{
    // The one check that both the document reader and the archive readers
    // apply to a relative path.
    struct {
        const char* path;
        bool inside;
        std::vector<std::string> parts;
    } cases[] = {
        {"bin/run", true, {"bin", "run"}},
        {"./a//b/.", true, {"a", "b"}},
        {"a/../b", true, {"a", "..", "b"}},
        {"a/b/../..", true, {"a", "b", "..", ".."}},
        {"...", true, {"..."}},
        {"..", false, {".."}},
        {"a/../../b", false, {"a", "..", "..", "b"}},
        {"./../x", false, {"..", "x"}},
        {"/etc/passwd", false, {"etc", "passwd"}},
        {"", false, {}},
    };
    // A path stays inside when it does not climb above its start at any point: a/b/../.. ends
    // exactly there and passes, while a/../../b climbs out before it reaches b. Absolute and empty
    // paths fail. path_parts drops "." and empty parts but keeps "..", so its result alone does
    // not tell whether a path is inside.
    for (const auto& c : cases) {
        EXPECT_EQ(path_stays_inside(c.path), c.inside) << c.path;
        EXPECT_EQ(path_parts(c.path), c.parts) << c.path;
    }
}

TEST(RegvaultPaths, SubstituteAndProductName)
{
    EXPECT_STREQ(substitute_xml_string("a&b<c>d'e\"f"), "a&amp;b&lt;c&gt;d&apos;e&quot;f");
    // Fully escaped, this text would need 45,000 characters. The result is cut to a bounded length
    // instead, so a caller that needs the whole text cannot use this function for long input.
    std::string longtext(9000, '&');
    EXPECT_LE(std::strlen(substitute_xml_string(longtext.c_str())), 8189u);
    // A writable array and not a literal, as the function is given a plain char pointer. The
    // result is the last part of the path without its .xml ending.
    char path[] = "/home/u/.quor/installed/./game.xml";
    EXPECT_STREQ(get_productname(path), "game");
}

TEST(RegvaultVersions, NewerVersionTable)
{
    // The result is 1 when the first version is newer and 0 otherwise, also for equal ones.
    // Numbers are compared by value, so 1.10 is newer than 1.9. Between 1.2 and 1.2.1 neither
    // counts as newer, so 0 does not mean that the second one is. A letter after the number can
    // make a version newer, as 1.2a over 1.2, while "-beta" does not.
    struct {
        const char* v1;
        const char* v2;
        int newer;
    } cases[] = {
        {"1.10", "1.9", 1}, {"1.9", "1.10", 0}, {"1.2", "1.2.1", 0}, {"1.2.1", "1.2", 0},
        {"1.2b", "1.2a", 1}, {"1.2B", "1.2b", 0}, {"1.3-beta", "1.3", 0}, {"1.2a", "1.2", 1},
        {"2", "1.9.9", 1}, {"1.0", "1.0", 0}, {"*", "1.0", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(quor_newer_version(c.v1, c.v2), c.newer) << c.v1 << " vs " << c.v2;
    // The split comes after the leading digits and dots, or after a leading "*". The caller owns
    // both buffers and passes their sizes. Here 8 bytes are enough, since the longest part,
    // "-beta", takes 6 with its terminator.
    char base[8], rest[8];
    quor_split_version("1.3-beta", base, sizeof base, rest, sizeof rest);
    EXPECT_STREQ(base, "1.3");
    EXPECT_STREQ(rest, "-beta");
    quor_split_version("*x", base, sizeof base, rest, sizeof rest);
    EXPECT_STREQ(base, "*");
    EXPECT_STREQ(rest, "x");
}

} // namespace
