/*
 * Runs the setup program's description reader, option handling, system detection, network probe
 * and URL launcher against real files, sockets and child processes. The fixture writes an XML
 * description into a temporary folder, changes into it and has the record built there; the tests
 * then query or alter that record, and the fixture frees it. The other tests build a record by
 * hand or need none. Environment variables, the working directory, the path flags and the mount
 * table names are shared by the whole process, so each has to be set before the call that reads
 * it.
 */
#include "description.h"

#include "copy.h"
#include "install.h"
#include "network.h"
#include "options.h"
#include "sysdetect.h"

#include "harness/childprocess.h"
#include "harness/tempdir.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace {

// A description in a temporary start folder; the record is built there.
class Description : public ::testing::Test {
protected:
    void SetUp() override
    {
        char cwd[4096];
        old_cwd = getcwd(cwd, sizeof cwd);
        home = tmp.file("home");
        mkdir(home.c_str(), 0755);
        // From here "~" in a description or typed path leads into the temporary folder, not the
        // real home, so this must come before load().
        detect_set_home(home.c_str());
        disable_install_path = 0;
        disable_binary_path = 0;
        // LC_ALL and LC_MESSAGES outrank LANG, so both have to go before LANG can make the tests
        // German.
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
        setenv("LANG", "de_DE", 1);
        // The locale is worked out here and remembered. A test that changes LANG has to call this
        // again.
        DetectLocale();
    }
    // A null info means that the test freed its record itself or that load() gave none. The
    // document is reached through the record, so it is freed first.
    void TearDown() override
    {
        if (info) {
            xmlFreeDoc(info->config);
            delete_install(info);
        }
        // load() leaves the process inside the temporary folder; later tests must not start from
        // there.
        if (chdir(old_cwd.c_str()) != 0)
            ADD_FAILURE();
        detect_set_home(nullptr);
    }
    // Changes into the medium folder and stays there, so the description's own path and the
    // relative names inside it are resolved from that folder. It overwrites info without freeing
    // the old record: a test that loads twice must free the first one itself. Callers check the
    // result, since null means no record.
    install_info* load(const std::string& xml, const char* install_path = "", const char* binary_path = "")
    {
        tmp.write("medium/setup.data/setup.xml", xml);
        EXPECT_EQ(0, chdir(tmp.file("medium").c_str()));
        info = create_install("setup.data/setup.xml", install_path, binary_path, nullptr);
        return info;
    }
    xmlNodePtr root() { return xmlDocGetRootElement(info->config); }
    // Counts element nodes only, from zero; text between tags does not advance the index because
    // i++ is reached only for elements. Past the last element the result is null.
    xmlNodePtr child(int index)
    {
        xmlNodePtr n = root()->children;
        for (int i = 0; n; n = n->next)
            if (n->type == XML_ELEMENT_NODE && i++ == index)
                return n;
        return nullptr;
    }

    vntest::TempDir tmp;
    std::string old_cwd, home;
    install_info* info = nullptr;
};

TEST_F(Description, DefaultsAndQueries)
{
    ASSERT_NE(load("<setup product=\"foo\"/>"), nullptr);
    // Without a path attribute the product name is appended to the default folder, giving
    // /usr/local/games/foo.
    EXPECT_STREQ(info->install_path, "/usr/local/games/foo");
    EXPECT_STREQ(info->symlinks_path, "/usr/local/bin");
    // Missing values are not all reported alike: the description text and runtime arguments come
    // back as empty strings, but version, readme and local URL as null, so callers of those must
    // test the pointer.
    EXPECT_STREQ(GetProductDesc(info), "");
    EXPECT_EQ(GetProductVersion(info), nullptr);
    EXPECT_STREQ(GetProductUninstall(info), "uninstall");
    EXPECT_STREQ(GetAutoLaunchURL(info), "false");
    EXPECT_STREQ(GetProductUpdateURL(info), SETUP_DEFAULT_UPDATE_URL);
    EXPECT_STREQ(GetRuntimeArgs(info), "");
    EXPECT_TRUE(GetProductHasNoBinaries(info));
    EXPECT_FALSE(GetProductIsMeta(info));
    EXPECT_EQ(GetProductREADME(info), nullptr);
    EXPECT_EQ(GetLocalURL(info), nullptr);
}

TEST_F(Description, PathsFromTheDescriptionAndTheCommandLine)
{
    // The path attribute is a parent folder: "~/games" becomes home/games/foo. The binary sits
    // inside another element, so the search for binaries has to go deeper than the root's direct
    // children.
    ASSERT_NE(load("<setup product=\"foo\" path=\"~/games\" binarypath=\"/opt/bin\" cdrom=\"REQUIRED\" meta=\"Yes\" reinstall=\"true\" promptbinaries=\"oh yes\"><x><binary>b</binary></x></setup>"), nullptr);
    EXPECT_EQ(std::string(info->install_path), home + "/games/foo");
    EXPECT_STREQ(info->symlinks_path, "/opt/bin");
    EXPECT_TRUE(GetProductCDROMRequired(info));
    EXPECT_TRUE(GetProductIsMeta(info));
    EXPECT_TRUE(GetProductReinstall(info));
    EXPECT_TRUE(GetProductHasPromptBinaries(info));
    EXPECT_FALSE(GetProductHasNoBinaries(info));
    // The next load() overwrites info, so this record is released by hand.
    xmlFreeDoc(info->config);
    delete_install(info);
    // A path from the command line is taken as a typed one: a relative
    // path lies below the folder setup was started in, wherever the run
    // works later.
    disable_install_path = 1;
    disable_binary_path = 1;
    mkdir(tmp.file("medium").c_str(), 0755);
    char real[4096];
    // The temporary folder may be reached through a symbolic link, so the expected paths are built
    // from its resolved name. realpath needs the folder to exist.
    ASSERT_NE(realpath(tmp.file("medium").c_str(), real), nullptr);
    const std::string medium = real;
    // A typed path is the complete target, with no product name added: "~/typed" gives home/typed,
    // not home/typed/foo. Relative ones are tidied as well: in "./up/../games//x/" the "up/.."
    // pair cancels out although no such folder was made, and the doubled and trailing slashes
    // vanish, leaving medium/games/x.
    const struct {
        const char* given;
        std::string installs;
    } paths[] = {
        {"~/typed", home + "/typed"},
        {"games/rel", medium + "/games/rel"},
        {"./up/../games//x/", medium + "/games/x"},
        {"../beside", medium.substr(0, medium.rfind('/')) + "/beside"},
        {"/opt/games/x", "/opt/games/x"},
    };
    for (const auto& p : paths) {
        // The typed binary path /b has to win over the description's /opt/bin.
        ASSERT_NE(load("<setup product=\"foo\" binarypath=\"/opt/bin\"/>", p.given, "/b"), nullptr);
        EXPECT_EQ(std::string(info->install_path), p.installs) << p.given;
        EXPECT_STREQ(info->symlinks_path, "/b");
        xmlFreeDoc(info->config);
        delete_install(info);
        // Keeps TearDown from freeing the record a second time.
        info = nullptr;
    }
}

TEST_F(Description, InstalledProductKeepsItsRoot)
{
    mkdir(tmp.file("root").c_str(), 0755);
    // The product has to be registered before load(), because its recorded root is what
    // create_install should find.
    product_t* p = quor_create_product("foo", tmp.file("root").c_str(), "Foo", "u");
    quor_create_component(p, "Base", "1");
    quor_closeproduct(p);
    disable_install_path = 1;
    ASSERT_NE(load("<setup product=\"foo\" component=\"Extra\" version=\"2\"/>", "/typed"), nullptr);
    // The registered root wins even over a path typed on the command line.
    EXPECT_EQ(std::string(info->install_path), tmp.file("root"));
    ASSERT_NE(info->product, nullptr);
    ASSERT_NE(info->component, nullptr);
    // Only Base was registered beforehand, so the component in the record comes from the
    // description.
    EXPECT_STREQ(quor_getname_component(info->component), "Extra");
    quor_closeproduct(info->product);
}

TEST_F(Description, LicenceAndReadmeChoice)
{
    tmp.write("medium/en.txt", "english");
    tmp.write("medium/de.txt", "deutsch");
    ASSERT_NE(load("<setup product=\"foo\"><eula>en.txt</eula><eula lang=\"de\">de.txt</eula>"
                   "<readme>missing.txt</readme><remove_msg lang=\"fr\">non</remove_msg><remove_msg>Bye\n now</remove_msg></setup>"),
              nullptr);
    // The German text beats the one without a language, and the relative name is returned as a
    // full path.
    EXPECT_EQ(std::string(GetProductEULA(info)), tmp.file("medium/de.txt"));
    // missing.txt was never written, and a readme that does not exist is reported as null.
    EXPECT_EQ(GetProductREADME(info), nullptr);
    // Only a French and a neutral message exist, so German gets the neutral one. Blanks at the
    // start of a line are dropped and each line ends in a newline.
    EXPECT_STREQ(GetProductMessage(info), "Bye\nnow\n");
    // The same record now gives other answers, so language is matched at query time, not at load.
    // No French licence exists, hence the fallback to en.txt.
    setenv("LANG", "fr_FR", 1);
    DetectLocale();
    EXPECT_EQ(std::string(GetProductEULA(info)), tmp.file("medium/en.txt"));
    EXPECT_STREQ(GetProductMessage(info), "non\n");
}

TEST_F(Description, OptionsCommandsAndTags)
{
    ASSERT_NE(load("<setup product=\"foo\">"
                   "<exclusive><option install=\"command\" command=\"exit 1\" tag=\"a\">A</option>"
                   "<option install=\"command\" command=\"exit 0\" tag=\"b\">B</option>"
                   "<option install=\"command\" command=\"touch third-ran\" tag=\"c\">C</option></exclusive>"
                   "<option install=\"false\" tag=\"d\">D<option install=\"false\">D1</option></option>"
                   "<component name=\"K\" version=\"1\"><option tag=\"e\" install=\"false\">E</option></component>"
                   "</setup>"),
              nullptr);
    xmlNodePtr group = child(0);
    auto install_of = [](xmlNodePtr n) { return std::string(reinterpret_cast<const char*>(xmlGetProp(n, reinterpret_cast<const xmlChar*>("install")))); };
    xmlNodePtr a = group->children;
    while (a->type != XML_ELEMENT_NODE)
        a = a->next;
    // Stepping with next works only because the XML has no whitespace between these options; a
    // text node would come in between otherwise.
    xmlNodePtr b = a->next, c = b->next;
    // In an exclusive group the commands run in order until one succeeds. A exits 1 and becomes
    // "false", B exits 0 and becomes "true", and C is never run, so its attribute still reads
    // "command" and its file is absent.
    EXPECT_EQ(install_of(a), "false");
    EXPECT_EQ(install_of(b), "true");
    EXPECT_EQ(install_of(c), "command");
    EXPECT_NE(access("third-ran", F_OK), 0);
    EXPECT_STREQ(get_optiontags_string(info), "b");

    // D1 is nested in D, which is still off, so the call reports 0.
    EXPECT_EQ(enable_option(info, "D1"), 0);
    EXPECT_EQ(enable_option(info, "D"), 1);
    EXPECT_EQ(enable_option(info, "E"), 1);
    // Tags are listed in document order, including those of options inside a component.
    EXPECT_STREQ(get_optiontags_string(info), "b d e");
    // The first child of D is its text, so next is D1. It ends up on although the call that named
    // it returned 0.
    EXPECT_EQ(install_of(child(1)->children->next), "true");
}

TEST_F(Description, OptionTexts)
{
    ASSERT_NE(load("<setup product=\"foo\"><option help=\"old\">\n  Game data\n<lang lang=\"de\">Spieldaten</lang>"
                   "<help lang=\"fr\">aide</help><warn>Careful\nnow</warn></option><option show=\"FALSE\">Hidden</option>"
                   "<option show=\"exit 3\">Shown never</option><option/></setup>"),
              nullptr);
    char name[64];
    // The German lang element replaces the option's own text.
    EXPECT_STREQ(get_option_name(info, child(0), name, sizeof name), "Spieldaten");
    // The only help element is French, so the help attribute serves as fallback.
    EXPECT_STREQ(get_option_help(info, child(0)), "old");
    EXPECT_STREQ(get_option_warn(info, child(0)), "Careful\nnow\n");
    EXPECT_TRUE(get_option_displayed(info, child(0)));
    // The word false is accepted in capitals too. Other text can be a command: "exit 3" fails,
    // which hides the next option.
    EXPECT_FALSE(get_option_displayed(info, child(1)));
    EXPECT_FALSE(get_option_displayed(info, child(2)));
    EXPECT_TRUE(get_option_displayed(info, nullptr));
    // An option without text yields an empty string, even with no buffer to write to.
    EXPECT_STREQ(get_option_name(info, child(3), nullptr, 0), "");
}

TEST_F(Description, RequirementsAndReadiness)
{
    ASSERT_NE(load("<setup product=\"foo\"><require command=\"exit 0\"/><require command=\"exit 1\"/>"
                   "<option install=\"true\" size=\"1M\">A</option></setup>"),
              nullptr);
    // One failing requirement is enough: the first command passes, the second exits 1.
    EXPECT_EQ(CheckRequirements(info), 0);
    std::snprintf(info->install_path, sizeof info->install_path, "%s", tmp.file("inst").c_str());
    std::snprintf(info->symlinks_path, sizeof info->symlinks_path, "%s", tmp.file("inst").c_str());
    // Both paths are equal already, yet the missing selection is reported first, because
    // install_size is still zero.
    EXPECT_STREQ(IsReadyToInstall(info), "Please select at least one option");
    info->install_size = size_tree(info, root()->children);
    // "1M" counts as 1024 * 1024 bytes.
    EXPECT_EQ(info->install_size, 1048576u);
    EXPECT_STREQ(IsReadyToInstall(info), "Binary path and install path must be different");
    std::snprintf(info->symlinks_path, sizeof info->symlinks_path, "%s", tmp.file("bin").c_str());
    // Null means ready; any other result is the message for the user.
    EXPECT_EQ(IsReadyToInstall(info), nullptr);
    info->install_path[0] = '\0';
    EXPECT_STREQ(IsReadyToInstall(info), "No destination directory selected");
    tmp.write("plain-file", "x");
    // The parent of this path is an ordinary file, so no folder could be made there.
    std::snprintf(info->install_path, sizeof info->install_path, "%s", tmp.file("plain-file/x").c_str());
    EXPECT_STREQ(IsReadyToInstall(info), "Install path is not a directory");
}

TEST(SystemDetection, MatchingRules)
{
    install_info info{};
    info.arch = "x86";
    info.libc = "glibc-2.1";
    info.distro = DISTRO_REDHAT;
    info.distro_maj = 6;
    info.distro_min = 2;
    // Null and "any" match everything. Lists are split at blanks, however many, but not at commas,
    // so "x86,ppc" is one unknown word. A bare distribution version is a minimum: this 6.2 system
    // satisfies 6.1 but not 6.3. With "-major" 6.0 matches 6.2, and "-exact" accepts 6.2 alone.
    struct {
        int (*fn)(install_info*, const char*);
        const char* wanted;
        int result;
    } cases[] = {
        {match_arch, nullptr, 1}, {match_arch, "any", 1}, {match_arch, "x86 ppc", 1}, {match_arch, "ppc  x86", 1},
        {match_arch, "x86,ppc", 0}, {match_arch, "ppc", 0}, {match_libc, "glibc-2.1", 1}, {match_libc, "glibc", 0},
        {match_distro, "redhat", 1}, {match_distro, "redhat-6.2", 1}, {match_distro, "redhat-6.1", 1},
        {match_distro, "redhat-6.3", 0}, {match_distro, "redhat-6.0-major", 1}, {match_distro, "redhat-6.2-exact", 1},
        {match_distro, "redhat-6.1-exact", 0}, {match_distro, "suse", 0}, {match_distro, "suse-7.0-newer", 0},
        {match_distro, "linux-2.2", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.fn(&info, c.wanted), c.result) << (c.wanted ? c.wanted : "(none)");
    info.distro = DISTRO_NONE;
    EXPECT_EQ(match_distro(&info, "redhat"), 0);
    EXPECT_EQ(match_distro(&info, "any"), 1);
    info.distro = DISTRO_SUSE;
    // The version is still 6.2 but the distribution now fits, and the "-newer" rule for 7.0 ends
    // the process with status 3. Hence the child; for Red Hat above the same text merely failed to
    // match.
    auto r = vntest::runInChild([&] { match_distro(&info, "suse-7.0-newer"); });
    EXPECT_EQ(r.exitCode, 3);
}

TEST(SystemDetection, Locale)
{
    // Only the language part counts, so fr_CA.ISO-8859-1 matches "fr", and case matters. "none"
    // matches C, POSIX and an unset locale; a null attribute matches whatever the locale is.
    struct {
        const char* locale;  // null: none set
        const char* attr;
        int result;
    } cases[] = {
        {"de_DE", "de", 1}, {"de_DE", "DE", 0}, {"fr_CA.ISO-8859-1", "fr", 1}, {"C", "none", 1},
        {"C", "en", 0}, {nullptr, "none", 1}, {nullptr, "en", 0}, {"de_DE", nullptr, 1}, {"POSIX", "none", 1},
    };
    for (const auto& c : cases) {
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
        unsetenv("LANG");
        if (c.locale)
            setenv("LC_ALL", c.locale, 1);
        DetectLocale();
        EXPECT_EQ(match_locale(c.attr), c.result) << (c.locale ? c.locale : "-") << " " << (c.attr ? c.attr : "-");
    }
    unsetenv("LC_ALL");
}

TEST(SystemDetection, PathsAndSpace)
{
    vntest::TempDir tmp;
    char out[SETUP_PATH_MAX];
    // Climbs to the nearest existing folder: neither x nor y exists, so the result is the
    // temporary folder itself. A relative path is handed back unchanged, and an absolute one can
    // climb as far as "/".
    topmost_valid_path(out, (tmp.path() + "/x/y").c_str());
    EXPECT_EQ(std::string(out), tmp.path());
    topmost_valid_path(out, "relative/path");
    EXPECT_STREQ(out, "relative/path");
    topmost_valid_path(out, tmp.path().c_str());
    EXPECT_EQ(std::string(out), tmp.path());
    topmost_valid_path(out, "/nonexistent-top/a");
    EXPECT_STREQ(out, "/");
    EXPECT_EQ(detect_diskspace("relative"), 0);
    // Space can be asked for before the target exists, since an existing parent is measured
    // instead.
    EXPECT_GT(detect_diskspace((tmp.path() + "/not/yet").c_str()), 0);
}

TEST(SystemDetection, CdromsFromTheEnvironmentAndTheMountTable)
{
    vntest::TempDir tmp;
    install_info* info = new_install_record();
    // New entries go to the front of the list, so after both calls "game" is the head and "data2"
    // is next.
    add_cdrom_entry(info, "data2", "Second disc", "disc2.id");
    add_cdrom_entry(info, "game", "Game disc", "game.id");
    tmp.write("cd2/disc2.id", "");
    tmp.write("cd1/game.id", "");
    unsetenv("SETUP_CDROM");
    setenv("SETUP_CDROM_DATA2", tmp.file("cd2").c_str(), 1);
    // Neither table exists, so discs can be found only through the environment.
    sysdetect_set_tables(tmp.file("no-fstab").c_str(), tmp.file("no-mtab").c_str());
    // The variable's suffix is the disc's id in capitals. The return value counts the discs found.
    EXPECT_EQ(detect_cdrom(info), 1);
    EXPECT_EQ(std::string(info->cdroms_list->next->mounted), tmp.file("cd2"));
    EXPECT_EQ(info->cdroms_list->mounted, nullptr);
    unsetenv("SETUP_CDROM_DATA2");
    setenv("SETUP_CDROM", tmp.file("cd1").c_str(), 1);
    // Still 1, not 2: data2 from the earlier run no longer counts once its variable is gone.
    EXPECT_EQ(detect_cdrom(info), 1);
    EXPECT_EQ(std::string(info->cdroms_list->mounted), tmp.file("cd1"));
    EXPECT_STREQ(get_cdrom(info, "game"), tmp.file("cd1").c_str());
    unsetenv("SETUP_CDROM");

    // The mount table: an iso9660 disc, a supermount one and a floppy.
    tmp.write("mtab", "/dev/null " + tmp.file("cd1") + " iso9660 ro 0 0\n"
                      "none " + tmp.file("cd2") + " supermount fs=iso9660,dev=/dev/null 0 0\n"
                      "/dev/fd0 /media/floppy auto rw 0 0\n"
                      "/dev/sda1 / ext4 rw 0 0\n");
    sysdetect_set_tables(tmp.file("no-fstab").c_str(), tmp.file("mtab").c_str());
    char* points[SETUP_MAX_DRIVES] = {};
    int n = detect_and_mount_cdrom(points);
    // The supermount entry counts because its options name iso9660; the floppy's "auto" and the
    // ext4 disk do not.
    ASSERT_EQ(n, 2);
    EXPECT_EQ(std::string(points[0]), tmp.file("cd1"));
    EXPECT_EQ(std::string(points[1]), tmp.file("cd2"));
    free_mounted_cdrom(n, points);
    // Both variables are unset by now, so both discs come from the mount table, recognised by
    // their id files.
    EXPECT_EQ(detect_cdrom(info), 2);
    EXPECT_EQ(is_fs_mounted("/dev/fd0"), 1);
    EXPECT_EQ(is_fs_mounted("/dev/other"), 0);
    // Drops the table names that point into this test's temporary folder.
    sysdetect_set_tables(nullptr, nullptr);
    delete_install(info);
}

TEST(NetworkProbe, LoopbackListenerAndClosedPort)
{
    int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(0, bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr));
    ASSERT_EQ(0, listen(listener, 4));
    socklen_t len = sizeof addr;
    // The port was left at zero, so the system chose a free one, which is read back here. No
    // accept is needed: the listen queue completes the connections.
    getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
    int open_port = ntohs(addr.sin_port);

    // Binding and closing without ever listening yields a port number where a connection should be
    // refused.
    int closed = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in caddr{};
    caddr.sin_family = AF_INET;
    caddr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(closed, reinterpret_cast<sockaddr*>(&caddr), sizeof caddr);
    len = sizeof caddr;
    getsockname(closed, reinterpret_cast<sockaddr*>(&caddr), &len);
    int closed_port = ntohs(caddr.sin_port);
    close(closed);

    std::string up = "http://127.0.0.1:" + std::to_string(open_port) + "/page.html";
    std::string down = "http://127.0.0.1:" + std::to_string(closed_port) + "/";
    EXPECT_EQ(connect_url(up.c_str()), 0);
    EXPECT_EQ(connect_url(down.c_str()), -1);
    // Only http addresses need a connection; a file URL or plain path succeeds at once.
    EXPECT_EQ(connect_url("file:///nowhere"), 0);
    EXPECT_EQ(connect_url("/local/page.html"), 0);

    struct {
        std::string url;
        char answer;
    } probes[] = {{up, 'y'}, {down, 'n'}, {"FILE://x", 'y'}};
    for (const auto& p : probes) {
        URLLookup* lookup = open_lookup(nullptr, p.url.c_str());
        ASSERT_NE(lookup, nullptr);
        struct pollfd pfd = {lookup->fd, POLLIN, 0};
        // The answer arrives through the descriptor some time later, so wait up to ten seconds for
        // it.
        ASSERT_EQ(poll(&pfd, 1, 10000), 1);
        if (p.answer == 'y') {
            EXPECT_EQ(poll_lookup(lookup), 1) << p.url;
            EXPECT_EQ(poll_lookup(lookup), 0) << "the answer is read once";
        } else {
            char c = 0;
            // Reading the raw byte shows a definite "n", not just the lack of a "y".
            EXPECT_EQ(read(lookup->fd, &c, 1), 1);
            EXPECT_EQ(c, 'n') << p.url;
        }
        close_lookup(lookup);
    }
    close(listener);
}

TEST(UrlLauncher, BrowserCommandAndProgramSearch)
{
    vntest::TempDir tmp;
    // Writes its first two arguments, joined by "|", to a file beside the script, so the test can
    // see exactly what the browser was given.
    tmp.write("bin/fakebrowser", "#!/bin/sh\nprintf '%s|%s' \"$1\" \"$2\" > \"$0.out\"\n");
    chmod(tmp.file("bin/fakebrowser").c_str(), 0755);
    // Holds a blank, a semicolon, quotes and a command substitution. If a shell acted on any of
    // it, one of the two files would appear.
    std::string evil = "http://example.invalid/a b;touch '" + tmp.file("pwned") + "'$(touch " + tmp.file("pwned2") + ")";
    auto r = vntest::runInChild([&] {
        // The system folders stay in PATH so that touch could be found; otherwise the absent files
        // would prove nothing.
        setenv("PATH", (tmp.file("bin") + ":/usr/bin:/bin").c_str(), 1);
        setenv("QUOR_BROWSER", "fakebrowser %s %s", 1);
        // _exit hands the result back as a status without running the test program's own exit
        // handlers in the child.
        _exit(quor_launchURL(evil.c_str()) == 0 ? 0 : 1);
    });
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(vntest::readFile(tmp.file("bin/fakebrowser.out")), evil + "|" + evil);
    EXPECT_NE(access(tmp.file("pwned").c_str(), F_OK), 0);
    EXPECT_NE(access(tmp.file("pwned2").c_str(), F_OK), 0);
    // A browser setting that quotes its placeholders itself gets the same.
    for (const char* setting : {"fakebrowser \"%s\" '%s'", "fakebrowser '%s' \"%s\""}) {
        // Removes the previous output, which would otherwise pass for this round's result.
        unlink(tmp.file("bin/fakebrowser.out").c_str());
        r = vntest::runInChild([&] {
            setenv("PATH", (tmp.file("bin") + ":/usr/bin:/bin").c_str(), 1);
            setenv("QUOR_BROWSER", setting, 1);
            _exit(quor_launchURL(evil.c_str()) == 0 ? 0 : 1);
        });
        EXPECT_EQ(r.exitCode, 0) << setting;
        EXPECT_EQ(vntest::readFile(tmp.file("bin/fakebrowser.out")), evil + "|" + evil) << setting;
    }
    EXPECT_NE(access(tmp.file("pwned").c_str(), F_OK), 0);
    EXPECT_NE(access(tmp.file("pwned2").c_str(), F_OK), 0);

    r = vntest::runInChild([&] {
        setenv("HOME", tmp.path().c_str(), 1);
        // "~" in PATH is expanded through HOME, which leads to the script's folder.
        setenv("PATH", "~/bin", 1);
        int home_found = quor_valid_program("fakebrowser");
        // The empty entry between the two colons means the current folder, so the program is found
        // only after the chdir.
        setenv("PATH", "/nonexistent::/also-not", 1);
        if (chdir(tmp.file("bin").c_str()) != 0)
            _exit(9);
        int cwd_found = quor_valid_program("fakebrowser");
        unsetenv("PATH");
        int none = quor_valid_program("sh");
        setenv("PATH", "/nonexistent", 1);
        unsetenv("DISPLAY");
        unsetenv("QUOR_BROWSER");
        int launched = quor_launchURL("http://x.invalid/");
        // Each check has its own bit: 1 for home, 2 for the current folder, 4 if sh was found
        // without a PATH, 8 for the refused launch. The expected 11 thus proves the third check
        // found nothing.
        _exit(home_found * 1 + cwd_found * 2 + none * 4 + (launched == -1 ? 8 : 0));
    });
    EXPECT_EQ(r.exitCode, 1 + 2 + 8);
}

} // namespace
