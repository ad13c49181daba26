// setup with the full-screen dialog front end, as a user meets it: the
// demo program with a temporary home under tmux (80x25), driven by keys.
#include "tmux.h"

#include "harness/childprocess.h"
#include "harness/tempdir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

std::string setup_bin() { return std::getenv("SETUP_BIN"); }
std::string uninstall_bin() { return std::getenv("UNINSTALL_BIN"); }
std::string medium() { return std::string(std::getenv("VN_DATA_DIR")) + "/installer/medium"; }

std::string joined(const std::vector<std::string>& rows)
{
    std::string out;
    for (const std::string& row : rows)
        out += row + "\n";
    return out;
}

// Options Opt01 ... OptNN, each off and each with the same file.
std::string numbered_options(int count)
{
    std::string out;
    char name[8];
    for (int i = 1; i <= count; ++i) {
        std::snprintf(name, sizeof name, "Opt%02d", i);
        out += std::string("  <option install=\"false\">\n    ") + name + "\n    <files>theme.txt</files>\n  </option>\n";
    }
    return out;
}

class DialogFront : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = tmp.file("home");
        tmp.write("home/bin/.keep", "");
        tmp.write("sys/usr/share/applications/.keep", "");
    }
    std::vector<std::string> env() const
    {
        return {"VN_DEMO_HOME=" + home, "VN_DEMO_ROOT=" + tmp.file("sys"), "HOME=" + home, "LANG=C",
                "SETUP_LIBC=glibc-2.1", "PATH=" + std::string(std::getenv("PATH"))};
    }
    // setup in a tmux terminal of 80x25 (unless given); everything it
    // writes is recorded. With a pid file, setup's process id goes there.
    std::unique_ptr<installertest::TmuxSession> start(const std::string& args, const std::string& dir,
                                                      const std::vector<std::string>& more_env = {},
                                                      int columns = 80, int rows = 25,
                                                      const std::string& pidfile = "")
    {
        std::string cmd = "cd '" + dir + "' && ";
        if (!pidfile.empty())
            cmd += "sh -c 'echo $$ > \"$0\"; exec \"$@\"' '" + pidfile + "' ";
        cmd += "env ";
        for (const std::string& e : env())
            cmd += "'" + e + "' ";
        for (const std::string& e : more_env)
            cmd += "'" + e + "' ";
        cmd += "'" + setup_bin() + "' " + args + "; echo \"EXIT=$?\"; sleep 600";
        auto t = std::make_unique<installertest::TmuxSession>(cmd, columns, rows);
        t->record(tmp.file("stream"));
        return t;
    }
    std::string stream() const { return vntest::readFile(tmp.file("stream")); }
    // tmux hands what the terminal shows to the recorder on its own time:
    // the screen can show a line the recorded stream does not hold yet.
    // Whether the stream comes to hold the text.
    bool streamShows(const std::string& text) const
    {
        for (int i = 0; i < 200; ++i) {
            if (stream().find(text) != std::string::npos)
                return true;
            usleep(50 * 1000);
        }
        return false;
    }
    // The whole stream of a run the screen showed ending ("EXIT=").
    std::string streamToTheEnd() const
    {
        EXPECT_TRUE(streamShows("EXIT=")) << "the recorded stream never came to the end of the run";
        return stream();
    }
    // A copy of the sample medium with a description of the test's own.
    std::string own_medium(const std::string& description)
    {
        std::string dir = tmp.file("medium");
        vntest::runProgram({"cp", "-r", medium(), dir});
        tmp.write("medium/setup.data/setup.xml", description);
        return dir;
    }
    // From the welcome box past the install path (taken as offered) to the
    // option list.
    static void to_the_options(installertest::TmuxSession& t)
    {
        ASSERT_TRUE(t.waitFor("You are running a x86 machine")) << t.screen();
        t.key("Enter");
        ASSERT_TRUE(t.waitFor("Please enter the installation path")) << t.screen();
        t.key("Enter");
    }
    // The sample medium installed with options from the command line: past
    // the welcome box to the question that ends the run.
    std::unique_ptr<installertest::TmuxSession> to_the_last_question(const std::string& options)
    {
        auto t = start("-i '" + home + "/games/glint' -b '" + home + "/bin' " + options, medium());
        EXPECT_TRUE(t->waitFor("You are running a x86 machine")) << t->screen();
        t->key("Enter");
        EXPECT_TRUE(t->waitFor("Would you like to start now?")) << t->screen();
        return t;
    }
    std::string installed_products()
    {
        return vntest::runProgram({uninstall_bin(), "-l"}, env()).out;
    }

    vntest::TempDir tmp;
    std::string home;
};

TEST_F(DialogFront, InstallsTheSampleMedium)
{
    auto t = start("", medium());
    ASSERT_TRUE(t->waitFor("You are running a x86 machine with glibc-2.1")) << t->screen();
    EXPECT_TRUE(t->waitFor("Glint Garden Installation")) << t->screen();
    t->key("Enter");
    // The licence in the text box, then the question.
    ASSERT_TRUE(t->waitFor("License Agreement")) << t->screen();
    EXPECT_TRUE(t->waitFor("This sample product exists to exercise the installer.")) << t->screen();
    t->key("Enter");
    ASSERT_TRUE(t->waitFor("Do you agree with the license?")) << t->screen();
    t->type("y", false);
    ASSERT_TRUE(t->waitFor("Would you like to read the README.txt file ?")) << t->screen();
    t->type("n", false);
    ASSERT_TRUE(t->waitFor("Please enter the installation path")) << t->screen();
    EXPECT_TRUE(t->waitFor(home + "/games/glint")) << t->screen();
    t->key("Enter");
    ASSERT_TRUE(t->waitFor("Please enter the path in which to create the")) << t->screen();
    t->key("C-u");
    t->type(home + "/bin");
    // The options: the Base component, then its options as a radio list.
    ASSERT_TRUE(t->waitFor("Please choose the options to install")) << t->screen();
    EXPECT_TRUE(t->waitFor("[ ] Component  Music")) << t->screen();
    t->key("Space");
    ASSERT_TRUE(t->waitFor("[X] Component  Base")) << t->screen();
    t->key("Enter");
    ASSERT_TRUE(t->waitFor("(X)   Sound pack")) << t->screen();
    t->key("Enter");
    ASSERT_TRUE(t->waitFor("Do you want to install startup menu entries?")) << t->screen();
    t->type("n", false);
    ASSERT_TRUE(t->waitFor("Would you like to start now?")) << t->screen();
    t->type("n", false);
    ASSERT_TRUE(t->waitFor("EXIT=0")) << t->screen();
    EXPECT_TRUE(t->waitFor("Installation complete!")) << t->screen();

    // The gauge was drawn during the copy.
    std::string s = streamToTheEnd();
    EXPECT_NE(s.find(" Installing... "), std::string::npos);
    EXPECT_NE(s.find("100%"), std::string::npos);
    EXPECT_TRUE(vntest::pathExists(home + "/games/glint/glint"));
    EXPECT_TRUE(vntest::pathExists(home + "/games/glint/sound/effects/wind.snd"));
    EXPECT_TRUE(vntest::pathExists(home + "/bin/glint"));
    EXPECT_NE(installed_products().find("installed in " + home + "/games/glint"), std::string::npos)
        << installed_products();
}

TEST_F(DialogFront, ResizingTheTerminalAtEveryBoxKeepsTheAnswers)
{
    // At each box the terminal grows from 100x30 to 120x40 and shrinks
    // back, then shrinks to 7 rows, too few for any box, and grows back:
    // the box is drawn again centred on the new screen each time, keeps
    // what the user did in it, and the installation goes on.
    auto t = start("", medium(), {}, 100, 30);
    auto resize_at = [&](const std::string& title) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        std::pair<int, int> at = t->where(title);
        ASSERT_GE(at.first, 0) << t->screen();
        t->clearHistory();
        t->resize(120, 40);
        ASSERT_TRUE(t->waitSettled()) << title << "\n" << t->screen();
        // Further right; further down too, unless it fills the screen.
        std::pair<int, int> grown = t->where(title);
        EXPECT_GE(grown.first, at.first) << t->screen();
        EXPECT_GT(grown.second, at.second) << t->screen();
        t->resize(100, 30);
        ASSERT_TRUE(t->waitAt(title, at)) << title << "\n" << t->screen();
        t->resize(100, 7);
        ASSERT_TRUE(t->waitSettled()) << title << "\n" << t->screen();
        t->clearHistory();
        t->resize(100, 30);
        ASSERT_TRUE(t->waitAt(title, at)) << title << "\n" << t->screen();
    };
    struct Step {
        std::string shown;                // the box is there
        std::vector<std::string> before;  // keys, then text typed, before the resize
        std::string typed;
        const char* title;                // what the box is found by
        std::string kept;                 // still shown after the resize
        std::vector<std::string> after;   // keys, then text typed and Enter, after it
        std::string typed_after;
    } steps[] = {
        {"You are running a x86 machine", {}, "", "You are running a x86 machine", "", {"Enter"}, ""},
        {"This sample product exists", {}, "", " License Agreement ", "This sample product exists", {"Enter"}, ""},
        {"Do you agree with the license?", {}, "", " Request ", "", {"y"}, ""},
        {"Would you like to read the README.txt file ?", {}, "", " Request ", "", {"n"}, ""},
        {"Please enter the installation path", {"C-u"}, home + "/opt/glint", " Installation path ",
         home + "/opt/glint", {"Enter"}, ""},
        {"Please enter the path in which to create the", {}, "", " Symlink path ", "", {"C-u"}, home + "/bin"},
        {"[ ] Component  Music", {"Space"}, "", " Installation of Glint Garden ", "[X] Component  Base",
         {"Enter"}, ""},
        {"(X)   Sound pack", {}, "", " Installation of Glint Garden ", "(X)   Sound pack", {"Enter"}, ""},
        {"Do you want to install startup menu entries?", {}, "", " Request ", "", {"n"}, ""},
        {"Would you like to start now?", {}, "", " Request ", "", {"n"}, ""},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.shown);
        ASSERT_TRUE(t->waitFor(step.shown)) << t->screen();
        t->press(step.before);
        t->type(step.typed, false);
        if (!step.kept.empty()) {
            ASSERT_TRUE(t->waitFor(step.kept)) << t->screen();
        }
        ASSERT_NO_FATAL_FAILURE(resize_at(step.title));
        if (!step.kept.empty()) {
            EXPECT_TRUE(t->waitFor(step.kept)) << t->screen();
        }
        t->press(step.after);
        if (!step.typed_after.empty())
            t->type(step.typed_after);
    }
    ASSERT_TRUE(t->waitFor("EXIT=0")) << t->screen();
    EXPECT_EQ(streamToTheEnd().find("Install aborted"), std::string::npos);
    EXPECT_TRUE(vntest::pathExists(home + "/opt/glint/glint"));
    EXPECT_TRUE(vntest::pathExists(home + "/opt/glint/sound/effects/wind.snd"));
    EXPECT_TRUE(vntest::pathExists(home + "/bin/glint"));
}

TEST_F(DialogFront, AProductMenuIsDrawnAgainAfterAResize)
{
    std::string dir = own_medium(R"(<?xml version="1.0"?>
<install product="m" desc="Meta" version="1" meta="yes">
  <option>One</option>
  <option install="true">Two</option>
  <option>Three</option>
</install>
)");
    auto t = start("", dir, {}, 100, 30);
    ASSERT_TRUE(t->waitFor("You are running a x86 machine")) << t->screen();
    t->key("Enter");
    ASSERT_TRUE(t->waitFor("Please pick a product to install")) << t->screen();
    t->key("Down");
    std::pair<int, int> at = t->where(" Choose the product ");
    t->resize(120, 40);
    ASSERT_TRUE(t->waitSettled()) << t->screen();
    std::pair<int, int> grown = t->where(" Choose the product ");
    EXPECT_GT(grown.first, at.first) << t->screen();
    EXPECT_GT(grown.second, at.second) << t->screen();
    t->key("Escape");
    ASSERT_TRUE(t->waitFor("EXIT=3")) << t->screen();
}

TEST_F(DialogFront, OptionsFromTheCommandLineOpenTheGaugeOnTheFirstUpdate)
{
    std::string inst = home + "/games/glint";
    auto t = start("-i '" + inst + "' -b '" + home + "/bin' -o 'Glint Garden game'", medium());
    ASSERT_TRUE(t->waitFor("You are running a x86 machine")) << t->screen();
    // The welcome box is wide enough for the whole system line, whatever
    // the distribution's name, down to its version.
    bool whole = false;
    for (const std::string& row : t->rows())
        whole = whole || std::regex_search(row, std::regex("x Operating System: .* [0-9]+\\.[0-9]+ +x"));
    EXPECT_TRUE(whole) << t->screen();
    t->key("Enter");
    ASSERT_TRUE(t->waitFor("Would you like to start now?")) << t->screen();
    t->type("n", false);
    ASSERT_TRUE(t->waitFor("EXIT=0")) << t->screen();
    // The closing box stands alone, not over the question it answers.
    std::string visible = joined(t->rows());
    EXPECT_NE(visible.find(" Finished "), std::string::npos) << visible;
    EXPECT_EQ(visible.find(" Request "), std::string::npos) << visible;
    EXPECT_TRUE(streamShows(" Installing... "));
    EXPECT_TRUE(vntest::pathExists(inst + "/glint"));
    EXPECT_FALSE(vntest::pathExists(inst + "/music"));
    EXPECT_NE(installed_products().find("glint"), std::string::npos);
}

TEST_F(DialogFront, AnUnknownOptionFromTheCommandLineIsAWarningThatDoesNotWait)
{
    // The sample medium as the user names it: after the welcome box the
    // run goes through to its last question without another key.
    std::string inst = home + "/games/glint";
    auto t = to_the_last_question("-o 'Glint Garden game' -o nosuch");
    EXPECT_TRUE(streamShows("Could not enable option: nosuch"));
    EXPECT_TRUE(vntest::pathExists(inst + "/glint"));
    t->type("n", false);
    ASSERT_TRUE(t->waitFor("EXIT=0")) << t->screen();

    // A product with nothing to start ends without any key, and its gauge
    // shows the warning while the copy goes on.
    std::string dir = own_medium("<install product='p' desc='P' version='1' nobinaries='yes'>"
                                 "<option install='true'>Main<files>theme.txt</files><script>sleep 2</script>"
                                 "</option></install>");
    std::string other = tmp.file("p");
    t = start("-i '" + other + "' -o Main -o nosuch", dir);
    ASSERT_TRUE(t->waitFor("You are running a x86 machine")) << t->screen();
    t->key("Enter");
    ASSERT_TRUE(t->waitFor("Could not enable option: nosuch")) << t->screen();
    ASSERT_TRUE(t->waitFor(" Installing... ")) << t->screen();
    std::string shown = joined(t->rows());
    EXPECT_NE(shown.find("Could not enable option: nosuch"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("<  OK  >"), std::string::npos) << shown;
    ASSERT_TRUE(t->waitFor("EXIT=0")) << t->screen();
    EXPECT_TRUE(vntest::pathExists(other + "/theme.txt"));
}

TEST_F(DialogFront, WelcomeBoxWrapsItsSystemLineOnANarrowTerminal)
{
    std::string inst = home + "/games/glint";
    auto t = start("-i '" + inst + "' -b '" + home + "/bin' -o 'Glint Garden game'", medium(), {}, 40);
    ASSERT_TRUE(t->waitFor("You are running a x86")) << t->screen();
    // The box's text, its rows joined: the whole system line down to the
    // distribution's version is there.
    std::string text;
    for (const std::string& row : t->rows()) {
        size_t left = row.find("x "), right = row.rfind(" x");
        if (left != std::string::npos && right != std::string::npos && right > left)
            text += row.substr(left + 2, right - left - 2) + " ";
    }
    EXPECT_TRUE(std::regex_search(text, std::regex("Operating System: .* [0-9]+\\.[0-9]+ "))) << t->screen();
    for (const std::string& row : t->rows())
        EXPECT_LE(row.size(), 40u) << row;
    t->key("Enter");
    ASSERT_TRUE(t->waitFor("Would you like to start now?")) << t->screen();
    t->type("n", false);
    ASSERT_TRUE(t->waitFor("EXIT=0")) << t->screen();
}

TEST_F(DialogFront, LicenceInUtf8ShowsItsCharacters)
{
    std::string dir = tmp.file("medium");
    vntest::runProgram({"cp", "-r", medium(), dir});
    const std::string licence = "Lizenz f\xc3\xbcr Gl\xc3\xbc" "ck \xe2\x80\x94 Gr\xc3\xbc\xc3\x9f" "e aus K\xc3\xb6ln";
    const std::string second = "\xe5\x90\x8d\xe5\x89\x8d: \xc3\x86sir \xe2\x82\xac 12";
    tmp.write("medium/LICENSE.txt", licence + "\n" + second + "\n");
    std::string inst = home + "/games/glint";
    auto t = start("-i '" + inst + "' -b '" + home + "/bin'", dir, {"LC_ALL=C.UTF-8"});
    ASSERT_TRUE(t->waitFor("You are running a x86 machine")) << t->screen();
    t->key("Enter");
    ASSERT_TRUE(t->waitFor("License Agreement")) << t->screen();
    // Each line whole, its characters as written, in the box's frame.
    std::vector<std::string> rows = t->rows();
    std::string shown = joined(rows);
    EXPECT_NE(shown.find("\xe2\x94\x82 " + licence + " "), std::string::npos) << shown;
    EXPECT_NE(shown.find("\xe2\x94\x82 " + second + " "), std::string::npos) << shown;
    EXPECT_EQ(shown.find("M-"), std::string::npos) << shown;
    t->key("Enter");
    ASSERT_TRUE(t->waitFor("Do you agree with the license?")) << t->screen();
    t->type("n", false);
    ASSERT_TRUE(t->waitFor("EXIT=3")) << t->screen();
}

TEST_F(DialogFront, StartingTheProgramLeavesAClearedTerminal)
{
    std::string inst = home + "/games/glint";
    auto t = to_the_last_question("-o 'Glint Garden game'");
    t->type("y", false);
    ASSERT_TRUE(t->waitFor("EXIT=0")) << t->screen();
    // The program's garden stands on a blank terminal: nothing of the
    // boxes or the back title is left around it.
    std::string visible = joined(t->rows());
    EXPECT_NE(visible.find("* . * . *\n. * . * .\nEXIT=0"), std::string::npos) << visible;
    EXPECT_EQ(visible.find("Installation"), std::string::npos) << visible;
    EXPECT_EQ(visible.find("start now"), std::string::npos) << visible;
    for (const char* frame : {"\u2500", "\u2502", "qqqq", "<  Yes  >"})
        EXPECT_EQ(visible.find(frame), std::string::npos) << frame << "\n" << visible;
}

TEST_F(DialogFront, RefusedOptionLicenceRestoresTheList)
{
    std::string dir = own_medium(R"(<?xml version="1.0"?>
<install product="glint" desc="Glint Garden" version="1.2" path="~/games">
  <option install="true">
    Glint guide
    <help>The guide.</help>
    <files>docs</files>
  </option>
  <option install="false">
    Extra maps
    <help>More maps.</help>
    <eula>LICENSE.txt</eula>
    <files>maps.tar.gz</files>
  </option>
</install>
)");
    auto t = start("", dir);
    ASSERT_NO_FATAL_FAILURE(to_the_options(*t));
    ASSERT_TRUE(t->waitFor("[X]   Glint guide")) << t->screen();
    EXPECT_TRUE(t->waitFor("[ ]   Extra maps")) << t->screen();
    // The guide off, the maps on: the maps' licence comes.
    t->key("Space");
    t->key("Down");
    t->key("Space");
    ASSERT_TRUE(t->waitFor("[X]   Extra maps")) << t->screen();
    EXPECT_TRUE(t->waitFor("[ ]   Glint guide")) << t->screen();
    t->key("Enter");
    ASSERT_TRUE(t->waitFor("License Agreement")) << t->screen();
    t->key("Enter");
    ASSERT_TRUE(t->waitFor("Do you agree with the license?")) << t->screen();
    t->type("n", false);
    // The list again, as the description gives it, the refused option off.
    ASSERT_TRUE(t->waitFor("[X]   Glint guide")) << t->screen();
    EXPECT_TRUE(t->waitFor("[ ]   Extra maps")) << t->screen();
    t->key("Enter");
    ASSERT_TRUE(t->waitFor("EXIT=0")) << t->screen();
    EXPECT_TRUE(vntest::pathExists(home + "/games/glint/docs/guide.txt"));
    EXPECT_FALSE(vntest::pathExists(home + "/games/glint/maps"));
}

TEST_F(DialogFront, WarningDuringTheCopyShowsInsideTheGauge)
{
    std::string dir = own_medium(R"(<?xml version="1.0"?>
<install product="glint" desc="Glint Garden" version="1.2" path="~/games">
  <option install="true">
    Glint guide
    <files>docs</files>
    <files>missing.txt</files>
    <script>sleep 3</script>
  </option>
</install>
)");
    auto t = start("", dir);
    ASSERT_NO_FATAL_FAILURE(to_the_options(*t));
    ASSERT_TRUE(t->waitFor("[X]   Glint guide")) << t->screen();
    t->key("Enter");
    // While the script runs, the gauge (64 columns from column 8) shows
    // the warning inside its frame.
    ASSERT_TRUE(t->waitFor("Unable to find file 'missing.txt'")) << t->screen();
    std::vector<std::string> rows = t->rows();
    bool inside = false;
    for (const std::string& row : rows)
        if (row.find("Unable to find file 'missing.txt'") == 10 && row[8] == 'x' && row.size() > 71 && row[71] == 'x')
            inside = true;
    std::string shown = joined(rows);
    EXPECT_TRUE(inside) << shown;
    EXPECT_NE(shown.find(" Installing... "), std::string::npos) << shown;
    ASSERT_TRUE(t->waitFor("EXIT=0")) << t->screen();
    EXPECT_TRUE(vntest::pathExists(home + "/games/glint/docs/guide.txt"));
}

TEST_F(DialogFront, OptionListHoldsSixteenEntries)
{
    // An exclusive group and 19 options: the group and the first 15
    // options are offered; the group starts on and opens a radio list.
    std::string dir = own_medium(R"(<?xml version="1.0"?>
<install product="glint" desc="Glint Garden" version="1.2" path="~/games">
  <exclusive>
    Colour
    <help>Pick a colour.</help>
    <option install="true">
      Red
      <files>docs</files>
    </option>
    <option>
      Blue
      <files>notes.txt.gz</files>
    </option>
  </exclusive>
)" + numbered_options(19) + R"(</install>
)");
    auto t = start("", dir);
    ASSERT_NO_FATAL_FAILURE(to_the_options(*t));
    ASSERT_TRUE(t->waitFor("[ ]   Opt15")) << t->screen();
    std::vector<std::string> rows = t->rows();
    std::string shown = joined(rows);
    EXPECT_NE(shown.find("[X]   Colour"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("Opt16"), std::string::npos) << shown;
    // The list is nine tenths of 80 columns wide.
    int button_rows = 0;
    for (const std::string& row : rows)
        if (row.find("<  OK  >") != std::string::npos) {
            ++button_rows;
            EXPECT_EQ(row.find_first_not_of(' '), 3u) << row;
            EXPECT_EQ(row.find_last_not_of(' '), 74u) << row;
        }
    EXPECT_EQ(button_rows, 1) << shown;
    t->key("Enter");
    ASSERT_TRUE(t->waitFor("(X)   Red")) << t->screen();
    EXPECT_TRUE(t->waitFor("( )   Blue")) << t->screen();
    t->key("Enter");
    ASSERT_TRUE(t->waitFor("EXIT=0")) << t->screen();
    EXPECT_TRUE(vntest::pathExists(home + "/games/glint/docs/guide.txt"));
    EXPECT_FALSE(vntest::pathExists(home + "/games/glint/notes.txt"));
}

TEST_F(DialogFront, ProductMenuPreselectsTheLastOneToInstall)
{
    std::string dir = own_medium(R"(<?xml version="1.0"?>
<install product="m" desc="Meta" version="1" meta="yes">
  <option install="true">One<help>The first.</help></option>
  <option install="true">Two<help>The second.</help></option>
  <option>Three<help>The third.</help></option>
</install>
)");
    auto t = start("", dir);
    ASSERT_TRUE(t->waitFor("You are running a x86 machine")) << t->screen();
    t->key("Enter");
    ASSERT_TRUE(t->waitFor("Please pick a product to install")) << t->screen();
    // The highlighted entry shows its help on the last row.
    ASSERT_TRUE(t->waitFor(" The second.")) << t->screen();
    EXPECT_NE(t->rows().back().find("The second."), std::string::npos) << t->screen();
    t->key("Down");
    ASSERT_TRUE(t->waitFor(" The third.")) << t->screen();
    // Cancel ends the installation.
    t->key("Tab");
    t->key("Enter");
    ASSERT_TRUE(t->waitFor("EXIT=3")) << t->screen();
}

TEST_F(DialogFront, ExpressClassAsksNothingMore)
{
    // The link folder is one the user may write to, whoever runs the test.
    std::string dir = own_medium(R"(<?xml version="1.0"?>
<install product="glint" desc="Glint Garden" version="1.2" path="~/games" binarypath=")" + home + R"(/bin" express="yes">
  <option install="true">
    Glint guide
    <files>docs</files>
  </option>
  <option>
    Theme
    <files>theme.txt</files>
  </option>
</install>
)");
    auto t = start("", dir);
    ASSERT_TRUE(t->waitFor("You are running a x86 machine")) << t->screen();
    t->key("Enter");
    ASSERT_TRUE(t->waitFor("Please select the class of installation")) << t->screen();
    EXPECT_TRUE(t->waitFor("(X) Recommended")) << t->screen();
    EXPECT_TRUE(t->waitFor("( ) Expert")) << t->screen();
    EXPECT_TRUE(t->waitFor(" Express installation using detected defaults")) << t->screen();
    t->key("Enter");
    ASSERT_TRUE(t->waitFor("EXIT=0")) << t->screen();
    EXPECT_EQ(t->screen().find("Please enter the installation path"), std::string::npos);
    EXPECT_TRUE(vntest::pathExists(home + "/games/glint/docs/guide.txt"));
    EXPECT_FALSE(vntest::pathExists(home + "/games/glint/theme.txt"));
}

TEST_F(DialogFront, WebSiteStepAsksAndLaunchesTheBrowser)
{
    std::string dir = own_medium("<install product='w' desc='Web Game' version='1' nobinaries='yes' "
                                 "url='file:///web/index.html' website_text='See the garden online.'>"
                                 "<option install='true'>Main<files>theme.txt</files></option></install>");
    std::string launched = tmp.file("launched.txt");
    tmp.write("browser.sh", "#!/bin/sh\nprintf '%s' \"$1\" > '" + launched + "'\n");
    chmod(tmp.file("browser.sh").c_str(), 0755);
    auto t = start("-i '" + tmp.file("inst") + "' -o Main", dir, {"QUOR_BROWSER=" + tmp.file("browser.sh") + " %s"});
    ASSERT_TRUE(t->waitFor("You are running a x86 machine")) << t->screen();
    t->key("Enter");
    ASSERT_TRUE(t->waitFor("Would you like to launch a Web browser?")) << t->screen();
    t->type("y", false);
    ASSERT_TRUE(t->waitFor("EXIT=0")) << t->screen();
    EXPECT_TRUE(t->waitFor("Installation complete!")) << t->screen();
    EXPECT_EQ(vntest::readFile(launched), "file:///web/index.html");
    // The dialog front end shows no thank-you text.
    EXPECT_EQ(streamToTheEnd().find("See the garden online."), std::string::npos);
}

TEST_F(DialogFront, ControlCInABoxAbortsTheInstallation)
{
    auto t = start("", medium());
    ASSERT_TRUE(t->waitFor("You are running a x86 machine")) << t->screen();
    t->key("Enter");
    ASSERT_TRUE(t->waitFor("License Agreement")) << t->screen();
    t->key("C-c");
    ASSERT_TRUE(t->waitFor("EXIT=3")) << t->screen();
    EXPECT_TRUE(streamShows("Install aborted - cleaning up files"));
    // The message stays in view: the box beneath it is not drawn again.
    std::string visible = joined(t->rows());
    EXPECT_NE(visible.find("Install aborted - cleaning up files"), std::string::npos) << visible;
    EXPECT_EQ(visible.find("This sample product"), std::string::npos) << visible;
    EXPECT_FALSE(vntest::pathExists(home + "/games/glint"));
}

TEST_F(DialogFront, SignalWhileABoxWaitsEndsTheRunAtOnce)
{
    struct Case {
        const char* what;
        std::vector<const char*> keys;  // to reach the box
        const char* waiting;            // what the box shows
        int signal;
    } cases[] = {
        {"SIGTERM in the licence's text box", {"Enter"}, "This sample product exists", SIGTERM},
        {"SIGHUP at the licence question", {"Enter", "Enter"}, "Do you agree with the license?", SIGHUP},
        {"SIGINT in the installation path's input box", {"Enter", "Enter", "y", "n"},
         "Please enter the installation path", SIGINT},
        {"SIGTERM in the option list", {"Enter", "Enter", "y", "n", "Enter", "Enter"},
         "Please choose the options to install", SIGTERM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string pidfile = tmp.file("setup.pid");
        unlink(pidfile.c_str());
        unlink(tmp.file("stream").c_str());
        auto t = start("", medium(), {}, 80, 25, pidfile);
        ASSERT_TRUE(t->waitFor("You are running a x86 machine")) << t->screen();
        const char* waits[] = {"License Agreement", "Do you agree with the license?", "README.txt file ?",
                               "Please enter the installation path", "Please enter the path in which",
                               "Please choose the options"};
        for (size_t i = 0; i < c.keys.size(); ++i) {
            if (std::string(c.keys[i]) == "Enter")
                t->key("Enter");
            else
                t->type(c.keys[i], false);
            ASSERT_TRUE(t->waitFor(waits[i])) << t->screen();
        }
        ASSERT_TRUE(t->waitFor(c.waiting)) << t->screen();
        pid_t pid = pid_t(std::atol(vntest::readFile(pidfile).c_str()));
        ASSERT_GT(pid, 0);
        kill(pid, c.signal);
        // No key is sent: the run ends by itself, as after Ctrl-C.
        ASSERT_TRUE(t->waitFor("EXIT=3")) << t->screen();
        EXPECT_TRUE(streamShows("Install aborted - cleaning up files"));
        EXPECT_FALSE(vntest::pathExists(home + "/games/glint"));
    }
}

TEST_F(DialogFront, ASignalAtTheLastBoxLeavesTheInstallationStanding)
{
    // At "Would you like to start now?" the installation is complete: a
    // signal ends the run as leaving the box unanswered does (status 0),
    // the screen is left as the end of a run leaves it, and a line below
    // says that the installation stays.
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        const std::string pidfile = tmp.file("setup.pid"), inst = home + "/games/glint";
        unlink(pidfile.c_str());
        unlink(tmp.file("stream").c_str());
        auto t = start("-i '" + inst + "' -b '" + home + "/bin' -o 'Glint Garden game'", medium(), {}, 80, 25,
                       pidfile);
        ASSERT_TRUE(t->waitFor("You are running a x86 machine")) << t->screen();
        t->key("Enter");
        ASSERT_TRUE(t->waitFor("Would you like to start now?")) << t->screen();
        pid_t pid = pid_t(std::atol(vntest::readFile(pidfile).c_str()));
        ASSERT_GT(pid, 0);
        kill(pid, sig);
        ASSERT_TRUE(t->waitFor("EXIT=0")) << t->screen();
        EXPECT_TRUE(t->waitFor("Interrupted: the installation is complete and stays as it is.")) << t->screen();
        EXPECT_EQ(streamToTheEnd().find("Install aborted"), std::string::npos);
        EXPECT_TRUE(vntest::pathExists(inst + "/glint"));
        EXPECT_NE(installed_products().find("glint: installed in " + inst), std::string::npos)
            << installed_products();
        EXPECT_EQ(vntest::runProgram({uninstall_bin(), "glint"}, env()).exitCode, 0);
    }
}

TEST_F(DialogFront, FatalErrorStaysInTheAbortBox)
{
    // Without a home folder the product cannot be made known to the
    // uninstaller: the run ends, and the box that stays says why, with no
    // stray text of the database library on the screen and the shell's
    // next line below the box.
    std::string dir = own_medium("<install product='p' desc='P' version='1' nobinaries='yes'>"
                                 "<option install='true'>Main<files>a.txt</files></option></install>");
    tmp.write("medium/a.txt", "a");
    home = tmp.file("no-such-home");
    auto t = start("-i '" + tmp.file("p") + "' -o Main", dir);
    ASSERT_TRUE(t->waitFor("You are running a x86 machine")) << t->screen();
    t->key("Enter");
    ASSERT_TRUE(t->waitFor("EXIT=3")) << t->screen();
    std::vector<std::string> rows = t->rows();
    std::string visible = joined(rows);
    EXPECT_NE(visible.find("Could not link the product information into the home folder:"), std::string::npos)
        << visible;
    EXPECT_NE(visible.find("Install aborted - cleaning up files"), std::string::npos) << visible;
    EXPECT_EQ(visible.find("symlink"), std::string::npos) << visible;
    size_t aborted_row = 0, exit_row = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].find("Install aborted") != std::string::npos)
            aborted_row = i;
        if (rows[i].rfind("EXIT=3", 0) == 0)
            exit_row = i;
    }
    EXPECT_GT(exit_row, aborted_row) << visible;
    EXPECT_FALSE(vntest::pathExists(tmp.file("p")));
    EXPECT_FALSE(vntest::pathExists(home));
}

TEST_F(DialogFront, ConsoleWhenAskedFor)
{
    struct Case {
        const char* args;
        std::vector<std::string> env;
    } cases[] = {{"-n", {"PAGER=cat"}}, {"", {"SETUP_NO_DIALOG=", "PAGER=cat"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        auto t = start(c.args, medium(), c.env);
        ASSERT_TRUE(t->waitFor("----====== Glint Garden installation program ======----")) << t->screen();
        ASSERT_TRUE(t->waitFor("Do you agree with the license? [Y/n]")) << t->screen();
        t->type("n");
        EXPECT_TRUE(t->waitFor("EXIT=")) << t->screen();
    }
}

} // namespace
