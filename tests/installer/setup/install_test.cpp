/*
 * Checks how paths and entries get into the install record. Each test works on the record that the
 * fixture makes, calls the add and expand functions directly, then reads the record's fields and
 * lists back. Calls that print a warning or end the program run in a child process, whose output
 * and exit code are compared, so the test itself goes on. The home folder is set for the process
 * as a whole and must be reset after use.
 */
#include "install.h"

#include "install_ui.h"
#include "setup_fixture.h"

#include "harness/childprocess.h"

#include <unistd.h>

namespace {

using InstallRecord = InstallFixture;

// A path is cut only where the root ends at a slash: /opt/gamedata/x begins with /opt/game too,
// but its next character is d, so it stays. The root itself also comes back unchanged.
TEST_F(InstallRecord, RemoveRootNeedsAWholeFolder)
{
    std::snprintf(info->install_path, sizeof info->install_path, "/opt/game");
    struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"/opt/game/bin/x", "bin/x"},
        {"/opt/game", "/opt/game"},
        {"/opt/gamedata/x", "/opt/gamedata/x"},
        {"/usr/bin/x", "/usr/bin/x"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(remove_root(info, c.in), c.out) << c.in;
    // The root folder itself leaves no entry; only bin below it is listed.
    add_dir_entry(info, opt, "/opt/game");
    add_dir_entry(info, opt, "/opt/game/bin");
    EXPECT_EQ(dirs(), (std::vector<std::string>{"bin"}));
}

TEST_F(InstallRecord, ExpandHome)
{
    detect_set_home("/home/tester");
    char buf[SETUP_PATH_MAX];
    expand_home(info, "~/games", buf);
    EXPECT_STREQ(buf, "/home/tester/games");
    expand_home(info, "~", buf);
    EXPECT_STREQ(buf, "/home/tester");
    expand_home(info, "~root/x", buf);
    EXPECT_STREQ(buf, "/root/x");
    expand_home(info, "/plain/path", buf);
    EXPECT_STREQ(buf, "/plain/path");
    // An unknown user expands to an empty home, so ~no-such-user-here/x becomes /x, with a
    // warning.
    auto r = vntest::runInChild([&] {
        log_init(LOG_WARNING);
        char b[SETUP_PATH_MAX];
        expand_home(info, "~no-such-user-here/x", b);
        printf("[%s]", b);
    });
    EXPECT_EQ(r.out, "Couldn't find home directory for no-such-user-here\n[/x]");
    detect_set_home(nullptr);
}

TEST_F(InstallRecord, PlayBinaryRules)
{
    std::snprintf(info->symlinks_path, sizeof info->symlinks_path, "/usr/local/bin");
    // Without a play value the first symlink becomes the program to play; later ones leave it.
    add_bin_entry(info, opt, nullptr, "first", nullptr, nullptr, nullptr, nullptr, nullptr);
    add_bin_entry(info, opt, nullptr, "second", nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_STREQ(info->installed_symlink, "first");
    EXPECT_STREQ(info->play_binary, "/usr/local/bin/first");
    EXPECT_STREQ(opt->bin_list->desc, "");

    struct Case {
        const char* symlink;
        const char* play;
        const char* message;
    } fatal[] = {
        {"third", "yes", "There can be only one binary with a 'play' attribute"},
        {nullptr, "yes", "You must use a 'symlink' attribute with 'play'"},
        {"x", "maybe", "The only valid values for the 'play' attribute are yes, gui and no"},
    };
    // The record already has a play binary, first, which is what makes the first case fatal.
    for (const Case& c : fatal) {
        auto r = vntest::runInChild([&] {
            log_init(LOG_NORMAL);
            add_bin_entry(info, opt, nullptr, c.symlink, nullptr, nullptr, nullptr, nullptr, c.play);
        });
        EXPECT_EQ(r.exitCode, 3);
        EXPECT_EQ(r.out, std::string(c.message) + "\n");
    }
    add_bin_entry(info, opt, nullptr, "never", nullptr, nullptr, nullptr, nullptr, "no");
    EXPECT_STREQ(info->installed_symlink, "first");
}

TEST_F(InstallRecord, GuiPlayNeedsAGraphicalFrontEnd)
{
    add_bin_entry(info, opt, nullptr, "gui", nullptr, nullptr, nullptr, nullptr, "gui");
    EXPECT_STREQ(info->installed_symlink, "gui");
    EXPECT_STREQ(info->play_binary, "");
}

TEST_F(InstallRecord, ListsRunNewestFirst)
{
    component_elem* second = add_component_entry(info, "Extra", "2", 0);
    EXPECT_EQ(info->components_list, second);
    EXPECT_EQ(second->next, comp);
    add_rpm_entry(info, opt, "pkg", "1.0", 2, 1);
    add_script_entry(info, opt, "echo pre", 0);
    add_script_entry(info, opt, "echo post", 1);
    EXPECT_STREQ(opt->rpm_list->name, "pkg");
    EXPECT_STREQ(opt->pre_script_list->script, "echo pre");
    EXPECT_STREQ(opt->post_script_list->script, "echo post");
    cdrom_elem* cd = add_cdrom_entry(info, "disc1", "First disc", "id.txt");
    set_cdrom_mounted(cd, "/media/cd");
    EXPECT_STREQ(info->cdroms_list->mounted, "/media/cd");
    set_cdrom_mounted(nullptr, "/x");

    // Without a component the call ends the process with code 3, and the message goes to stderr.
    auto r = vntest::runInChild([&] { add_option_entry(nullptr, "o", nullptr); });
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.err, "Could not find default component. Make sure to define components for all entries.\n");
}

} // namespace
