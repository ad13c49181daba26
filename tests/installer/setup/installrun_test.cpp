// The install run's parts on a hand-made install record: menu entries,
// the uninstall registration and the rollback. The home and the system
// folders are temporary ones (the platform detection's home seam and the
// menu entries' root seam).
#include "installrun.h"

#include "file.h"
#include "install.h"
#include "log.h"
#include "md5.h"
#include "menuitems.h"
#include "network.h"
#include "registration.h"
#include "setup_fixture.h"
#include "tree.h"
#include "xmlnode.h"

#include "harness/childprocess.h"

#include <libxml/parser.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <map>

namespace {

// VN_GOLDEN_DIR has to be set when the tests run: getenv gives null otherwise, and a std::string
// cannot be made from null.
std::string golden(const std::string& name)
{
    return vntest::readFile(std::string(std::getenv("VN_GOLDEN_DIR")) + "/" + name);
}

// A name that would run commands if it reached shell text unquoted.
const char hostile_name[] = "glint \"q\" $HOME `id` \\x";

// The code under test keeps state outside the record: the home, the menu root, two flags, the
// environment and the working directory. SetUp gives each test its own values, and TearDown takes
// back those that point into the temporary folder.
class InstallRun : public InstallFixture {
protected:
    void SetUp() override
    {
        InstallFixture::SetUp();
        char cwd[4096];
        old_cwd = getcwd(cwd, sizeof cwd);
        home = tmp.file("home");
        sysroot = tmp.file("sys");
        mkdir(home.c_str(), 0755);
        mkdir(sysroot.c_str(), 0755);
        detect_set_home(home.c_str());
        menuitems_set_root(sysroot.c_str());
        // KDE2DIR and KDEDIR name the first KDE menu folders to be tried, so values from the
        // caller's environment would lead entries out of sysroot.
        for (const char* var : {"KDE2DIR", "KDEDIR", "KDEHOME", "REGVAULT_XML_BASE"})
            unsetenv(var);
        // These are globals that outlive a test; a value left by an earlier one would change what
        // the next one registers.
        uninstall_generated = 0;
        install_updatemenus_script = 0;
    }
    void TearDown() override
    {
        // A failure here is only noted, since an ASSERT would return at once and skip the cleanup
        // below.
        if (chdir(old_cwd.c_str()) != 0)
            ADD_FAILURE();
        if (info->config)
            xmlFreeDoc(info->config);
        info->config = nullptr;
        detect_set_home(nullptr);
        menuitems_set_root(nullptr);
        InstallFixture::TearDown();
    }
    // Parses the XML into the record's description and fills the fields from the root's
    // attributes. Values that a test wants different, such as a name with quotes, have to be set
    // after this call, which overwrites them. A failed parse ends only this function, not the
    // calling test.
    void describe(const std::string& xml)
    {
        if (info->config)
            xmlFreeDoc(info->config);
        info->config = xmlParseDoc(reinterpret_cast<const xmlChar*>(xml.c_str()));
        ASSERT_NE(info->config, nullptr);
        xmlNodePtr root = xmlDocGetRootElement(info->config);
        info->name = xml_prop(root, "product");
        info->desc = xml_prop(root, "desc");
        info->version = xml_prop(root, "version");
        info->update_url = "http://updates.example.invalid/";
        info->arch = "x86";
        info->libc = "glibc-2.1";
    }
    // Every file below a folder, as "relative path: contents", sorted.
    std::string listing(const std::string& dir)
    {
        // tree() describes a file by kind, mode and contents, as in "file 0644 stays". Kind and
        // mode take 5 + 5 characters, so substr(10) leaves the contents, here "stays". Folders are
        // left out, but the empty .keep files are listed.
        std::string out;
        for (const auto& [path, what] : installertest::tree(dir))
            if (what.rfind("file ", 0) == 0)
                out += "== " + path + "\n" + what.substr(10);
        return out;
    }

    std::string old_cwd, home, sysroot;
};

TEST_F(InstallRun, ScriptHeaderQuotesEveryValue)
{
    describe(std::string("<install product='x' desc='d' version='1.2 \"beta\"'>"
                         "<option install='true' tag='base'>Game</option></install>"));
    info->name = hostile_name;
    std::snprintf(info->install_path, sizeof info->install_path, "/opt/a \"b\" $c `d`");
    std::snprintf(info->symlinks_path, sizeof info->symlinks_path, "/usr/local/bin");
    info->distro = DISTRO_DEBIAN;
    add_cdrom_entry(info, "disc", "Disc", "id.txt");
    set_cdrom_mounted(info->cdroms_list, "/media/cd$ROM");
    std::string path = tmp.file("header.sh");
    FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    output_script_header(f, info, nullptr);
    std::fclose(f);
    // The golden file fixes the exact text, and the shell run below fixes what that text means: a
    // $c or `d` left open to the shell would expand or run there.
    EXPECT_EQ(vntest::readFile(path), golden("script-header.sh"));
    // The shell reads every value back exactly.
    auto r = vntest::runProgram({"sh", "-c",
                                 ". \"$0\"; printf '%s|%s|%s|%s|%s' \"$SETUP_PRODUCTNAME\" \"$SETUP_PRODUCTVER\" "
                                 "\"$SETUP_INSTALLPATH\" \"$SETUP_CDROMPATH\" \"$SETUP_OPTIONTAGS\"",
                                 path});
    // sh -c takes the argument after the script as $0, so the script sources the header by that
    // name. The bars show where each value ends.
    EXPECT_EQ(r.out, std::string(hostile_name) + "|1.2 \"beta\"|/opt/a \"b\" $c `d`|/media/cd$ROM|base");
}

struct MenuCase {
    desktop_type kind;
    std::vector<std::string> dirs;  // made writable below the system root
    std::string golden;
    // The return value expected. A 0 does not mean that no entry was written: GNOME writes its
    // files and returns 0.
    int result;
    // The value install_updatemenus_script must have after the call; at registration a 1 brings
    // update-menus into the product's scripts.
    int refresh_script;
};

TEST_F(InstallRun, MenuEntriesOfEachDesktopKind)
{
    const MenuCase cases[] = {
        {DESKTOP_MENUDEBIAN, {"usr/lib/menu", "usr/bin"}, "menu-debian.txt", 1, 1},
        {DESKTOP_REDHAT, {"etc/X11/applnk"}, "menu-redhat.txt", 1, 0},
        {DESKTOP_GNOME, {"usr/share/applications"}, "menu-gnome.txt", 0, 0},
        {DESKTOP_KDE, {"opt/kde2/share/applnk"}, "menu-kde.txt", 0, 1},
        {DESKTOP_CDE, {"etc/dt/appconfig/types/C"}, "menu-cde.txt", 1, 1},
        {DESKTOP_IRIX, {"usr/lib/X11/app-chests"}, "menu-irix.txt", 1, 0},
    };
    for (const MenuCase& c : cases) {
        SCOPED_TRACE(c.golden);
        vntest::TempDir sys;
        menuitems_set_root(sys.path().c_str());
        for (const std::string& d : c.dirs)
            sys.write(d + "/.keep", "");
        // Debian entries are written only if update-menus is there; MenuCandidateRules checks the
        // case without it.
        if (c.kind == DESKTOP_MENUDEBIAN) {
            sys.write("usr/bin/update-menus", "#!/bin/sh\n");
            chmod(sys.file("usr/bin/update-menus").c_str(), 0755);
        }
        // A fresh record for each kind.
        if (info->config)
            xmlFreeDoc(info->config);
        // The fixture's comp and opt belong to the old record and must not be used from here on;
        // ce and oe take their place.
        delete_install(info);
        info = new_install_record();
        component_elem* ce = add_component_entry(info, "Base", "1.2", 1);
        option_elem* oe = add_option_entry(ce, "Game", "base");
        describe("<install product='glint' desc='Glint \"Garden\"' version='1.2'/>");
        info->name = hostile_name;
        std::snprintf(info->install_path, sizeof info->install_path, "/opt/glint");
        info->distro = DISTRO_NONE;
        file_elem* f1 = add_file_entry(info, oe, "/opt/glint/glint", nullptr, 0);
        file_elem* f2 = add_file_entry(info, oe, "/opt/glint/bin/editor", nullptr, 0);
        file_elem* f3 = add_file_entry(info, oe, "/opt/glint/tools/$cheat", nullptr, 0);
        // The four programs cover the optional values: cheat has no description, noicon has
        // neither file nor icon, glint-editor has a display name of its own, and glint leaves that
        // out. Backquotes, quotes and a dollar sign in the values test the quoting of each format.
        add_bin_entry(info, oe, f3, "cheat", nullptr, "Tools", nullptr, "icons/cheat.xpm", "no");
        add_bin_entry(info, oe, nullptr, "noicon", "Never listed", nullptr, nullptr, nullptr, "no");
        add_bin_entry(info, oe, f2, "glint-editor", "Edit `levels`", nullptr, "Glint Editor", "icons/ed.xpm", "no");
        add_bin_entry(info, oe, f1, "glint", "A \"garden\" puzzle", nullptr, nullptr, "glint.xpm", "no");
        install_updatemenus_script = 0;
        EXPECT_EQ(install_menuitems(info, c.kind), c.result);
        EXPECT_EQ(install_updatemenus_script, c.refresh_script);
        EXPECT_EQ(listing(sys.path()), golden(c.golden));
        // Every entry file is recorded for the rollback and the uninstaller.
        int recorded = 0;
        // Only paths below this system root are counted; the three programs under /opt/glint are
        // in the same list.
        for (file_elem* f = oe->file_list; f; f = f->next)
            if (std::string(f->path).rfind(sys.path(), 0) == 0)
                ++recorded;
        int written = 0;
        // The .keep files and update-menus were put there by the test, so they do not count as
        // written entries.
        for (const auto& [path, what] : installertest::tree(sys.path()))
            if (what.rfind("file ", 0) == 0 && path.find(".keep") == std::string::npos && path != "usr/bin/update-menus")
                ++written;
        EXPECT_EQ(recorded, written);
    }
}

TEST_F(InstallRun, MenuCandidateRules)
{
    describe("<install product='glint' desc='Glint' version='1.2'/>");
    std::snprintf(info->install_path, sizeof info->install_path, "/opt/glint");
    file_elem* f = add_file_entry(info, opt, "/opt/glint/glint", nullptr, 0);
    add_bin_entry(info, opt, f, "glint", "Game", nullptr, nullptr, "glint.xpm", "no");

    // Debian without update-menus: nothing, even in a writable folder.
    tmp.write("sys/usr/lib/menu/.keep", "");
    EXPECT_EQ(install_menuitems(info, DESKTOP_MENUDEBIAN), 0);
    EXPECT_FALSE(vntest::pathExists(sysroot + "/usr/lib/menu/glint"));
    EXPECT_EQ(install_menuitems(info, desktop_type(6)), 0);
    EXPECT_EQ(install_menuitems(info, desktop_type(-1)), 0);

    // KDE2DIR and KDEDIR give the first two candidates.
    tmp.write("kde2/share/applnk/.keep", "");
    tmp.write("kde/share/applnk/.keep", "");
    setenv("KDE2DIR", tmp.file("kde2").c_str(), 1);
    setenv("KDEDIR", tmp.file("kde").c_str(), 1);
    // KDE2DIR is tried before KDEDIR, so with both folders there the entry must appear below kde2.
    install_menuitems(info, DESKTOP_KDE);
    EXPECT_TRUE(vntest::pathExists(tmp.file("kde2/share/applnk/Games/glint.kdelnk")));
    chmod(tmp.file("kde2/share/applnk").c_str(), 0755);
    rmdir(tmp.file("kde2/share/applnk/Games").c_str());
    // rmdir takes only empty folders, so the entry goes before Games and .keep before applnk. With
    // applnk gone the KDE2DIR candidate no longer exists, and the next call falls to KDEDIR.
    unlink(tmp.file("kde2/share/applnk/Games/glint.kdelnk").c_str());
    rmdir(tmp.file("kde2/share/applnk/Games").c_str());
    unlink(tmp.file("kde2/share/applnk/.keep").c_str());
    rmdir(tmp.file("kde2/share/applnk").c_str());
    install_menuitems(info, DESKTOP_KDE);
    EXPECT_TRUE(vntest::pathExists(tmp.file("kde/share/applnk/Games/glint.kdelnk")));
    unsetenv("KDE2DIR");
    unsetenv("KDEDIR");

    // With no system folder, the user's own one in the home.
    tmp.write("home/.gnome/apps/.keep", "");
    EXPECT_EQ(install_menuitems(info, DESKTOP_GNOME), 0);
    EXPECT_TRUE(vntest::pathExists(home + "/.gnome/apps/Games/glint.desktop"));

    // The vfolder way: no section folder, and the vfolder folder is made.
    tmp.write("sys/etc/gnome-vfs-2.0/.keep", "");
    tmp.write("sys/usr/share/applications/.keep", "");
    install_menuitems(info, DESKTOP_GNOME);
    EXPECT_TRUE(vntest::pathExists(sysroot + "/usr/share/applications/glint.desktop"));
    EXPECT_TRUE(vntest::pathExists(home + "/.gnome2/vfolders/applications"));

    // The description's desktop command gives the command line.
    xmlSetProp(xmlDocGetRootElement(info->config), reinterpret_cast<const xmlChar*>("desktop"),
               reinterpret_cast<const xmlChar*>("printf 'run-from %s\\nsecond line\\n'"));
    tmp.write("sys/usr/lib/X11/app-chests/.keep", "");
    // The install path fills the %s of the command, and only the first line it prints is used. The
    // closing quote right after /opt/glint in the search below shows that "second line" was
    // dropped.
    install_menuitems(info, DESKTOP_IRIX);
    EXPECT_NE(vntest::readFile(sysroot + "/usr/lib/X11/app-chests/00glint.chest").find("f.checkexec \"run-from /opt/glint\""),
              std::string::npos);
}

TEST_F(InstallRun, TheDesktopCommandRunsOnceForEachCall)
{
    // Its first line is the command of every entry the call writes, however
    // many programs get one; each call runs it again, also one that writes
    // no entry.
    const std::string log = tmp.file("desktop-calls.log");
    describe("<install product='glint' desc='Glint' version='1.2'/>");
    // The echo goes to the log and only the printf reaches the output that is read as the command,
    // so counting does not disturb the entries.
    xmlSetProp(xmlDocGetRootElement(info->config), reinterpret_cast<const xmlChar*>("desktop"),
               reinterpret_cast<const xmlChar*>(("echo call >> '" + log + "'; printf 'run-from %s\\n'").c_str()));
    std::snprintf(info->install_path, sizeof info->install_path, "/opt/glint");
    for (const char* name : {"glint", "editor", "viewer"}) {
        file_elem* f = add_file_entry(info, opt, (std::string("/opt/glint/") + name).c_str(), nullptr, 0);
        add_bin_entry(info, opt, f, name, "Game", nullptr, nullptr, "glint.xpm", "no");
    }
    tmp.write("sys/usr/share/applications/.keep", "");
    tmp.write("sys/opt/kde2/share/applnk/.keep", "");
    // CDE has no folder prepared here, so it writes nothing and its entry is empty, yet the
    // command still runs.
    const struct {
        desktop_type kind;
        std::string entry;  // one of the entries written; empty: none
    } calls[] = {
        {DESKTOP_GNOME, sysroot + "/usr/share/applications/Games/viewer.desktop"},
        {DESKTOP_KDE, sysroot + "/opt/kde2/share/applnk/Games/editor.kdelnk"},
        {DESKTOP_CDE, ""},
    };
    std::string runs;
    for (const auto& call : calls) {
        install_menuitems(info, call.kind);
        // The log is compared as a running total: "call" once after GNOME, twice after KDE and
        // three times after CDE.
        runs += "call\n";
        EXPECT_EQ(vntest::readFile(log), runs) << call.kind;
        if (!call.entry.empty()) {
            EXPECT_NE(vntest::readFile(call.entry).find("Exec=run-from /opt/glint\n"), std::string::npos)
                << vntest::readFile(call.entry);
        }
    }
}

// A medium folder with the uninstaller that registration installs.
void make_medium(const vntest::TempDir& tmp)
{
    // The path has to match the record: x86 is the arch that describe() sets. The script prints
    // 1.6.1, and later tests set older and newer versions against it.
    tmp.write("medium/setup.data/bin/Linux/x86/uninstall", "#!/bin/sh\necho 1.6.1\n");
    chmod(tmp.file("medium/setup.data/bin/Linux/x86/uninstall").c_str(), 0755);
    // Used only when a description names it in preuninstall, and looked up from the working
    // directory, hence the chdir into the medium in the tests.
    tmp.write("medium/preun.sh", "echo removing\n");
}

// Runs a registration from start to end and reads the result back in three ways: through the quor
// calls, in the XML files on disk, and from the files placed in the home. A second registration
// then checks that the product's entry is extended, not replaced.
TEST_F(InstallRun, RegistrationRecordsEverything)
{
    make_medium(tmp);
    ASSERT_EQ(0, chdir(tmp.file("medium").c_str()));
    describe("<install product='glint' desc='Glint' version='1.2' preuninstall='preun.sh'>"
             "<remove_msg>Thanks for playing</remove_msg><option install='true' tag='base'>Game</option></install>");
    std::snprintf(info->prefix, sizeof info->prefix, "games");
    // What the copy engine would have made: a file, a link, a folder.
    file_create_hierarchy(info, (install + "/data/x").c_str());
    // The call above makes only the parents of data/x, so data becomes an entry and x does not.
    // The stream has to be closed before the registration, which records the checksum of
    // level.map.
    stream* out = file_open(info, (install + "/data/level.map").c_str(), "w");
    ASSERT_NE(out, nullptr);
    file_write(info, "level\n", 6, out);
    file_close(info, out);
    file_symlink(info, "level.map", (install + "/data/current.map").c_str());
    install_updatemenus_script = 1;
    generate_uninstall(info);
    EXPECT_EQ(uninstall_generated, 1);
    // The record must not keep a product after the registration: the second generate_uninstall
    // below starts from the name again.
    EXPECT_EQ(info->product, nullptr);

    product_t* p = quor_openproduct("glint");
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(quor_getinfo_product(p)->prefix, "games");
    product_component_t* c = quor_find_component(p, "Default");
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(quor_isdefault_component(c));
    EXPECT_STREQ(quor_getmessage_component(c), "Thanks for playing\n");
    product_option_t* o = quor_find_option(c, "Base");
    ASSERT_NE(o, nullptr);
    std::map<std::string, std::string> entries;
    // Each entry becomes its type, followed by the checksum when there is one; a null checksum
    // adds nothing, which is how the link and the folder show up without one.
    for (product_file_t* f = quor_getfirst_file(o); f; f = quor_getnext_file(f)) {
        const unsigned char* md5 = quor_getmd5_file(f);
        entries[quor_getpath_file(f)] =
            std::to_string(quor_gettype_file(f)) + (md5 ? std::string(" ") + get_md5(md5) : std::string());
    }
    // Links carry no checksum; files the one of their bytes.
    EXPECT_EQ(entries, (std::map<std::string, std::string>{
                           {install + "/data", std::to_string(QUOR_FILE_DIRECTORY)},
                           {install + "/data/level.map",
                            std::to_string(QUOR_FILE_REGULAR) + " f55700efc94b8238d8e4d08d82d0c846"},
                           {install + "/data/current.map", std::to_string(QUOR_FILE_SYMLINK)},
                       }));
    // The document stores paths relative to the install folder, while quor_getpath_file above gave
    // them in full.
    std::string document = vntest::readFile(install + "/.manifest/glint.xml");
    EXPECT_NE(document.find(">data/level.map</file>"), std::string::npos) << document;
    std::string scripts = vntest::readFile(install + "/.manifest/glint.xml");
    EXPECT_NE(scripts.find("update-menus"), std::string::npos) << scripts;
    EXPECT_NE(scripts.find(">preun<"), std::string::npos) << scripts;
    // The stored script is the medium's preun.sh with the variable header in front, so the SETUP_
    // values are there when it runs later.
    std::string preun = vntest::readFile(install + "/.manifest/scripts/preun.sh");
    EXPECT_NE(preun.find("SETUP_PRODUCTNAME=\"glint\"\n"), std::string::npos) << preun;
    EXPECT_NE(preun.find("echo removing\n"), std::string::npos) << preun;
    quor_closeproduct(p);
    EXPECT_TRUE(vntest::pathExists(install + "/uninstall"));
    EXPECT_TRUE(vntest::pathExists(home + "/.quor/installed/bin/Linux/x86/uninstall"));
    EXPECT_TRUE(vntest::pathExists(home + "/.quor/installed/glint.xml"));

    // A second run of the same product (more options) joins the entry.
    current_option = add_option_entry(comp, "Extra", "extra");
    out = file_open(info, (install + "/extra.txt").c_str(), "w");
    file_close(info, out);
    install_updatemenus_script = 0;
    generate_uninstall(info);
    p = quor_openproduct("glint");
    ASSERT_NE(p, nullptr);
    EXPECT_NE(quor_find_option(quor_find_component(p, "Default"), "Extra"), nullptr);
    EXPECT_NE(quor_find_option(quor_find_component(p, "Default"), "Base"), nullptr);
    quor_closeproduct(p);
}

// The abort handler takes no argument, so the record to roll back is passed through this variable,
// which must be set before the handler can run.
install_info* abort_info = nullptr;
void rollback_for_test() { uninstall(abort_info); }

TEST_F(InstallRun, FailedSaveIsFatalAndRollsBack)
{
    make_medium(tmp);
    ASSERT_EQ(0, chdir(tmp.file("medium").c_str()));
    describe("<install product='glint' desc='Glint' version='1.2'><option install='true'>Game</option></install>");
    // The document's folder is taken by a file, so the save cannot succeed.
    tmp.write("install/.manifest", "not a folder");
    stream* out = file_open(info, (install + "/game.dat").c_str(), "w");
    ASSERT_NE(out, nullptr);
    file_write(info, "x", 1, out);
    file_close(info, out);
    // The rollback does nothing while installed_bytes is 0, so the written byte has to be counted.
    info->installed_bytes = 1;
    // The fatal save error ends the process, after the abort handler has run. In a child that ends
    // only the child, while the changes on disk stay for the checks below.
    auto r = vntest::runInChild([&] {
        log_init(LOG_WARNING);
        abort_info = info;
        set_abort_handler(rollback_for_test);
        generate_uninstall(info);
    });
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_NE(r.out.find("Could not save the product information: " + install + "/.manifest/glint.xml\n"),
              std::string::npos)
        << r.out;
    EXPECT_FALSE(vntest::pathExists(install + "/game.dat"));
    EXPECT_FALSE(vntest::pathExists(install + "/uninstall"));
    EXPECT_FALSE(vntest::pathExists(home + "/.quor/installed/glint.xml"));
    EXPECT_EQ(quor_openproduct("glint"), nullptr);
}

// A registration in a child whose abort path is the rollback, after
// prepare has done what the copy would have done.
vntest::ChildResult register_in_child(install_info* info, const std::function<void()>& prepare)
{
    // The child changes its own copy of the record, so callers can use the same info for several
    // cases. The handler is set before prepare, so that a fatal error there is rolled back too.
    // Exit code 3 means a fatal error, 9 that write_installed could not open its file.
    return vntest::runInChild([&] {
        log_init(LOG_WARNING);
        abort_info = info;
        set_abort_handler(rollback_for_test);
        prepare();
        generate_uninstall(info);
    });
}

// One file written into the install folder as the copy engine would.
void write_installed(install_info* info, const std::string& path)
{
    stream* out = file_open(info, path.c_str(), "w");
    if (!out)
        _exit(9);
    file_write(info, "x", 1, out);
    file_close(info, out);
    info->installed_bytes += 1;
}

TEST_F(InstallRun, FailedRegistrationLeavesTheDiskAsBefore)
{
    // The save fails (a file stands where the document's folder belongs)
    // after the registration made folders in the home, installed the shared
    // uninstaller and its catalogue and wrote the uninstall script. All of
    // it goes; what stood in the home before comes back as it was.
    make_medium(tmp);
    // The medium has the catalogue under fr, the child runs with LANG fr_FR, and the home of the
    // second case already holds one under fr_FR that must survive.
    tmp.write("medium/setup.data/locale/fr/LC_MESSAGES/quor-uninstall.mo", "new catalogue");
    ASSERT_EQ(0, chdir(tmp.file("medium").c_str()));
    describe("<install product='glint' desc='Glint' version='1.2' preuninstall='preun.sh'>"
             "<option install='true'>Game</option></install>");
    struct {
        const char* what;
        std::function<void(const vntest::TempDir&)> before;
    } cases[] = {
        {"empty home", [](const vntest::TempDir& d) { d.write("home/.keep", ""); }},
        {"home with an older uninstaller and another product",
         [](const vntest::TempDir& d) {
             // This one reports 1.5.9, older than the medium's 1.6.1. Whatever the registration
             // does to it, the rollback must leave the old contents and mode 0755.
             d.write("home/.quor/installed/bin/Linux/x86/uninstall", "#!/bin/sh\necho 1.5.9\n");
             chmod(d.file("home/.quor/installed/bin/Linux/x86/uninstall").c_str(), 0755);
             d.write("home/.quor/installed/locale/fr_FR/LC_MESSAGES/quor-uninstall.mo", "old catalogue");
             ASSERT_EQ(0, symlink("/opt/other/.manifest/other.xml", d.file("home/.quor/installed/other.xml").c_str()));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        vntest::TempDir disk;
        c.before(disk);
        disk.write("install/.manifest", "not a folder");
        detect_set_home(disk.file("home").c_str());
        std::snprintf(info->install_path, sizeof info->install_path, "%s", disk.file("install").c_str());
        // Taken after the case's files and the blocking .manifest file are in place, so equality
        // at the end means that nothing was added, lost or changed, modes included.
        const auto before = installertest::tree(disk.path());
        auto r = register_in_child(info, [&] {
            setenv("LANG", "fr_FR", 1);
            write_installed(info, disk.file("install/game.dat"));
        });
        EXPECT_EQ(r.exitCode, 3) << r.out << r.err;
        EXPECT_NE(r.out.find("Could not save the product information: " + disk.file("install/.manifest/glint.xml")),
                  std::string::npos)
            << r.out;
        EXPECT_EQ(installertest::tree(disk.path()), before);
    }
}

TEST_F(InstallRun, FailedRegistrationKeepsTheEarlierRecord)
{
    // A product installed before gets more options; the run's save fails
    // (the document outgrows the file size limit) after a newer shared
    // uninstaller replaced the one the first run installed.
    make_medium(tmp);
    ASSERT_EQ(0, chdir(tmp.file("medium").c_str()));
    describe("<install product='glint' desc='Glint' version='1.2' preuninstall='preun.sh'>"
             "<option install='true'>Game</option></install>");
    mkdir(install.c_str(), 0755);
    // The first run, in a child of its own: its record is not this run's.
    auto first = vntest::runInChild([&] {
        write_installed(info, install + "/game.dat");
        generate_uninstall(info);
    });
    ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
    ASSERT_TRUE(vntest::pathExists(install + "/.manifest/glint.xml"));
    tmp.write("medium/setup.data/bin/Linux/x86/uninstall", "#!/bin/sh\necho 1.6.2\n");
    // The snapshots are taken after the medium got its 1.6.2 uninstaller but before the second
    // run, so the home still holds 1.6.1, as the check below confirms.
    const auto home_before = installertest::tree(home);
    const auto install_before = installertest::tree(install);
    ASSERT_EQ(home_before.at(".quor/installed/bin/Linux/x86/uninstall"), "file 0755 #!/bin/sh\necho 1.6.1\n");

    auto r = register_in_child(info, [&] {
        // Files over 16384 bytes can no longer be written. The 300 paths below take 36 to 38
        // characters each, and about 55 bytes per entry are enough to pass the limit, so the
        // document does not fit while the one-byte files do.
        struct rlimit limit = {16384, 16384};
        // Passing the limit raises SIGXFSZ, which would kill the child; when ignored, the write
        // fails with an error that the save can report.
        signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &limit);
        // This record knows nothing of game.dat, which the first run's child wrote, so the
        // rollback takes only the files of Extra and leaves that one alone.
        current_option = add_option_entry(comp, "Extra", "extra");
        for (int i = 0; i < 300; ++i)
            write_installed(info, install + "/extra/level-" + std::to_string(i) + "-with-a-longer-name.map");
    });
    EXPECT_EQ(r.exitCode, 3) << r.out << r.err;
    EXPECT_NE(r.out.find("Could not save the product information"), std::string::npos) << r.out;
    EXPECT_EQ(installertest::tree(home), home_before);
    EXPECT_EQ(installertest::tree(install), install_before);
}

TEST_F(InstallRun, ProductLinkThatCannotBeMadeEndsTheRun)
{
    // Without its link in the home the product would be installed but
    // unknown to the uninstaller and to later installations.
    make_medium(tmp);
    ASSERT_EQ(0, chdir(tmp.file("medium").c_str()));
    describe("<install product='glint' desc='Glint' version='1.2'><option install='true'>Game</option></install>");
    // The three cases block the link at different depths: home itself is missing, .quor is a file
    // so no folder can be made in it, and glint.xml is a folder with a file inside, which a link
    // cannot replace.
    struct {
        const char* what;
        std::function<void(const vntest::TempDir&)> before;
    } cases[] = {
        {"no home folder", [](const vntest::TempDir&) {}},
        {"a file where the database folder belongs", [](const vntest::TempDir& d) { d.write("home/.quor", "x"); }},
        {"a folder at the link's place",
         [](const vntest::TempDir& d) { d.write("home/.quor/installed/glint.xml/keep", "x"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        vntest::TempDir disk;
        c.before(disk);
        mkdir(disk.file("install").c_str(), 0755);
        detect_set_home(disk.file("home").c_str());
        std::snprintf(info->install_path, sizeof info->install_path, "%s", disk.file("install").c_str());
        const std::string link = disk.file("home/.quor/installed/./glint.xml");
        const auto before = installertest::tree(disk.path());
        auto r = register_in_child(info, [&] { write_installed(info, disk.file("install/game.dat")); });
        EXPECT_EQ(r.exitCode, 3) << r.out << r.err;
        // Two messages come out: one on stderr about the failed link, and the fatal one on stdout
        // from the log.
        EXPECT_NE(r.err.find("Could not create symlink : " + link + "\n"), std::string::npos) << r.err;
        EXPECT_NE(r.out.find("Could not link the product information into the home folder: " + link + "\n"),
                  std::string::npos)
            << r.out;
        EXPECT_EQ(installertest::tree(disk.path()), before) << r.out << r.err;
    }
}

// Follows a rollback through scripts, files, folders and packages. The expected output shows the
// order: gone.txt, the last file written, is reported before maps, since folders come after files
// and maps only after maps/north inside it.
TEST_F(InstallRun, RollbackRemovesNewestFirst)
{
    describe("<install product='glint' desc='Glint' version='1.2' preuninstall='pre.sh' postuninstall='post.sh'>"
             "<option install='true'>Game</option></install>");
    ASSERT_EQ(0, chdir(tmp.path().c_str()));
    std::string trace = tmp.file("trace.txt");
    tmp.write("pre.sh", "echo product-pre >> '" + trace + "'\n");
    tmp.write("post.sh", "echo product-post >> '" + trace + "'\n");
    dir_create_hierarchy(info, (install + "/maps/north").c_str(), 0755);
    for (const char* name : {"maps/north/one.map", "maps/two.map", "gone.txt"}) {
        stream* out = file_open(info, (install + "/" + name).c_str(), "w");
        ASSERT_NE(out, nullptr) << name;
        file_close(info, out);
    }
    // A registered file that is already missing gives a warning and does not stop the rollback.
    unlink((install + "/gone.txt").c_str());
    // Not registered, so it is left, and maps cannot be removed because of it; maps/north becomes
    // empty and goes.
    tmp.write("install/maps/not-ours.txt", "stays");
    tmp.write("install/uninstall", "#!/bin/sh\n");
    add_script_entry(info, opt, ("echo option-pre >> '" + trace + "'").c_str(), 0);
    add_script_entry(info, opt, ("echo option-post >> '" + trace + "'").c_str(), 1);
    add_rpm_entry(info, opt, "libfoo", "1.0", 2, 1);

    // Nothing written yet: the rollback leaves everything alone.
    uninstall(info);
    EXPECT_TRUE(vntest::pathExists(install + "/maps/two.map"));

    // From here on bytes count as written, so the next call does the work. The trace checked below
    // has each script once, so the first call ran none.
    info->installed_bytes = 10;
    auto r = vntest::runInChild([&] {
        log_init(LOG_WARNING);
        uninstall(info);
    });
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "Unable to remove 'gone.txt'\nUnable to remove 'maps'\n"
                     "The 'libfoo' RPM was installed or upgraded (version 1.0, release 2)\n");
    EXPECT_EQ(vntest::readFile(trace), "product-pre\noption-pre\noption-post\nproduct-post\n");
    // The uninstall script of an earlier installation stays, also when this
    // run's registration began but did not get to rewrite it.
    EXPECT_TRUE(vntest::pathExists(install + "/uninstall"));
    uninstall_generated = 1;
    uninstall(info);
    EXPECT_EQ(installertest::tree(install),
              (std::map<std::string, std::string>{{"maps", "dir 0755"},
                                                  {"maps/not-ours.txt", "file 0644 stays"},
                                                  {"uninstall", "file 0644 #!/bin/sh\n"}}));
}

TEST_F(InstallRun, RollbackOpensFoldersClosedToTheirOwner)
{
    // A folder that an archive made 0500 still has its files removed; run
    // as a plain user, so that modes count (the super-user hands the tree
    // to "nobody" and becomes it).
    describe("<install product='glint' desc='Glint' version='1.2'><option install='true'>Game</option></install>");
    dir_create_hierarchy(info, (install + "/closed/inner").c_str(), 0755);
    stream* out = file_open(info, (install + "/closed/inner/file.txt").c_str(), "w");
    ASSERT_NE(out, nullptr);
    file_close(info, out);
    // The file is written first, since a plain user could not create it in a 0500 folder. Without
    // write permission unlink fails as well, so the rollback has to change the mode before it
    // removes file.txt.
    chmod((install + "/closed/inner").c_str(), 0500);
    chmod((install + "/closed").c_str(), 0555);
    info->installed_bytes = 1;
    const uid_t nobody = 65534;
    if (geteuid() == 0) {
        ASSERT_EQ(vntest::runProgram({"chown", "-R", "65534:65534", tmp.path()}).exitCode, 0);
    }
    auto r = vntest::runInChild([&] {
        // The group goes first: after setuid the process would no longer be allowed to change it.
        // Code 9 tells a failed switch from a failed rollback.
        if (geteuid() == 0 && (setgid(nobody) != 0 || setuid(nobody) != 0))
            _exit(9);
        log_init(LOG_WARNING);
        uninstall(info);
    });
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(vntest::pathExists(install + "/closed"));
}

TEST_F(InstallRun, BrowserLaunch)
{
    // The launchers are passed as plain function pointers, so the lambdas cannot capture; a static
    // can be reached without that.
    static std::string launched;
    auto launcher_ok = [](const char* url) {
        launched = url;
        return 0;
    };
    auto launcher_fails = [](const char* url) {
        launched = url;
        return -1;
    };
    describe("<install product='glint' desc='Glint' version='1.2'/>");
    EXPECT_EQ(launch_browser(info, launcher_ok), -1);  // no web site, no probe

    tmp.write("site/index.html", "<p>hi</p>");
    tmp.write("local.html", "<p>local</p>");
    ASSERT_EQ(0, chdir(tmp.path().c_str()));
    struct {
        std::string url;
        int (*launcher)(const char*);
        int result;
        std::string opened;
        std::string warning;
    } cases[] = {
        {"file://" + tmp.file("site/index.html"), launcher_ok, 0, "file://" + tmp.file("site/index.html"), ""},
        {"file://" + tmp.file("site/index.html"), launcher_fails, -1, "file://" + tmp.file("site/index.html"),
         "Please visit file://" + tmp.file("site/index.html") + "\n"},
        {"http://127.0.0.1:1/", launcher_ok, 0, "file://" + tmp.file("local.html"), ""},
    };
    // The site file exists, so its address is opened, and a failing launcher turns that into a
    // message and -1. On port 1 of the local machine no server is expected, so the lookup fails
    // and local.html is opened instead.
    for (const auto& c : cases) {
        describe("<install product='glint' desc='Glint' version='1.2' url='" + c.url + "' localurl='local.html'/>");
        info->lookup = open_lookup(info, c.url.c_str());
        ASSERT_NE(info->lookup, nullptr);
        // The lookup reports on a descriptor. Up to 5 seconds are allowed for its answer, so that
        // launch_browser finds a result and not a lookup still under way.
        struct pollfd p = {info->lookup->fd, POLLIN, 0};
        poll(&p, 1, 5000);
        launched.clear();
        auto r = vntest::runInChild([&] {
            log_init(LOG_WARNING);
            int rc = launch_browser(info, c.launcher);
            // launched is set in the child's memory, so the child has to print it; the warning
            // comes first because it is written before launch_browser returns.
            std::printf("[%d %s]", rc, launched.c_str());
        });
        EXPECT_EQ(r.out, c.warning + "[" + std::to_string(c.result) + " " + c.opened + "]") << c.url;
        close_lookup(info->lookup);
        info->lookup = nullptr;
    }
}

TEST_F(InstallRun, StartingTheProgram)
{
    describe("<install product='glint' desc='Glint' version='1.2'/>");
    std::string out = tmp.file("started.txt");
    // Prints each argument followed by a bar, so the borders of the arguments are visible. Without
    // arguments printf still prints the format once, which gives a single bar.
    tmp.write("bin/glint", "#!/bin/sh\nprintf '%s|' \"$@\" > '" + out + "'\n");
    chmod(tmp.file("bin/glint").c_str(), 0755);
    mkdir(install.c_str(), 0755);
    // The quoted "two words" must arrive as one argument, so the quotes in args group words as in
    // a shell. With an empty symlinks_path nothing is started.
    struct {
        const char* args;
        const char* symlinks_path;
        std::string started;  // "none" when nothing runs
    } cases[] = {
        {"-level 2 \"two words\"", "bin", "-level|2|two words|"},
        {"", "bin", "|"},  // the command line ends with the space: no argument
        {"-x", "", "none"},
    };
    for (const auto& c : cases) {
        // The file of the case before would otherwise hide that nothing was started in the last
        // one.
        unlink(out.c_str());
        info->args = c.args;
        info->installed_symlink = "glint";
        std::snprintf(info->symlinks_path, sizeof info->symlinks_path, "%s",
                      c.symlinks_path[0] ? tmp.file(c.symlinks_path).c_str() : "");
        std::snprintf(info->play_binary, sizeof info->play_binary, "%s", tmp.file("bin/glint").c_str());
        // SETUP_EXIT comes back whether or not a program was started. The output is read right
        // after, so the program has to be finished when the call returns.
        EXPECT_EQ(launch_game(info), SETUP_EXIT);
        EXPECT_EQ(vntest::pathExists(out) ? vntest::readFile(out) : std::string("none"), c.started) << c.args;
    }
}

} // namespace
