/*
 * Checks how readCommands turns bytes from a pipe into VnAudioCommand objects. The table cases and
 * the number test feed text in and compare the commands, flattened to strings by describe, and the
 * exact text on standard error. One test sends a line made by toLine back through the reader, and
 * another has a forked writer answer late to show that the reader waits. The last test runs the
 * audio program itself and compares its command list with a stored copy.
 */
#include "commandreader.h"
#include "vnaudiocommand.h"

#include "harness/childprocess.h"
#include "harness/tempdir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A command as "type|species|dataInt|s1|s2", so a table can spell it out.
std::string describe(const VnAudioCommand& c)
{
    // The data strings go out as Latin-1, so an input byte such as \xe9 comes back as that same
    // single byte and can be compared with the input text.
    return std::to_string(c.type) + "|" + c.species.toStdString() + "|" + std::to_string(c.dataInt) + "|" +
           c.dataString1.toLatin1().toStdString() + "|" + c.dataString2.toLatin1().toStdString();
}

struct ReadResult {
    int status = -1;
    std::vector<std::string> commands;
    std::string err;
};

// Feeds the input through a pipe whose writing end is then closed.
ReadResult readThroughPipe(const std::string& input)
{
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    // Nothing reads yet, so the whole input has to fit in the pipe's buffer or this write would
    // block for good. The longest input here is a little over 2 KB.
    EXPECT_EQ(write(fds[1], input.data(), input.size()), ssize_t(input.size()));
    // The reader sees the end of input only when no writing end is left open, and this process
    // holds one.
    close(fds[1]);
    ReadResult result;
    testing::internal::CaptureStderr();
    // The callback owns the command it is given, so it deletes it after taking the description.
    result.status = readCommands(fds[0], [&](VnAudioCommand* c) {
        result.commands.push_back(describe(*c));
        delete c;
    });
    fflush(stderr);
    result.err = testing::internal::GetCapturedStderr();
    close(fds[0]);
    return result;
}

struct ReaderCase {
    const char* name;
    std::string input;
    std::vector<std::string> commands;
    std::string err;
};

// Fields are type, tag, a species when the tag is 1, the data integer and up to two strings. "52 1
// human 3" has tag 1 and gives species "human" and integer 3. An unknown tag such as 2 is reported
// but the command still arrives; a tag that is no number drops the line.
std::vector<ReaderCase> readerCases()
{
    // The prefix "13 0 0 " has 7 characters, so 2041 letters make a line of exactly 2048, not
    // counting the line feed. The next string is one longer.
    const std::string fits = "13 0 0 " + std::string(2048 - 7, 'a');
    const std::string tooLong = "13 0 0 " + std::string(2048 - 7 + 1, 'a');
    // The zero byte case passes its length, 21, because a string built from the bare literal would
    // end at the first zero byte.
    return {
        {"empty line", "\n", {},
         "Could not parse integer - command: \nCould not parse type\nparsing error on command \n"},
        {"no trailing spaces", "2 0 1\n", {"2||1||"}, ""},
        {"data int not a number", "2 0 x  \n", {},
         "Parsed value not an integer - command: x  \nCould not parse dataInt\nparsing error on command 2 0 x  \n"},
        {"leading space", " 2 0 1  \n", {},
         "Could not parse integer - command:  2 0 1  \nCould not parse type\nparsing error on command  2 0 1  \n"},
        {"invalid tag", "10 2 -1  \n", {"10||-1||"}, "Invalid sound/music tag 2\n"},
        {"bad tag", "10 q -1  \n", {},
         "Parsed value not an integer - command: q -1  \nCould not parse sound/music tag\n"
         "parsing error on command 10 q -1  \n"},
        {"species and both strings", "51 1 /th/human/ -1 order_move /s/m_01.ogg\n",
         {"51|/th/human/|-1|order_move|/s/m_01.ogg"}, ""},
        {"missing string fields", "52 1 human 3\n", {"52|human|3||"}, ""},
        {"text after the last field is ignored", "13 0 -1 a b c\n", {"13||-1|a|b"}, ""},
        {"carriage return stays in the last field", "51 1 human 0 move f.wav\r\n", {"51|human|0|move|f.wav\r"}, ""},
        {"encoded space", "13 0 -1 /m/a%20b.ogg \n", {"13||-1|/m/a b.ogg|"}, ""},
        {"encoded species", "1 1 /my%20data/human/ -1  \n", {"1|/my data/human/|-1||"}, ""},
        {"the five codes", "51 1 h -1 a%25b%20c d%0Ae%0Df%5Cg\n", {"51|h|-1|a%b c|d\ne\rf\\g"}, ""},
        {"any other percent stays", "51 1 h -1 move /snd/a%41.wav\n", {"51|h|-1|move|/snd/a%41.wav"}, ""},
        {"2048 characters accepted", fits + "\n", {"13||0|" + std::string(2041, 'a') + "|"}, ""},
        // The tail of the refused line would parse as a command of its own.
        {"2049 characters refused, tail dropped", tooLong + "2 0 1  \n3 0 0  \n", {"3||0||"}, "command too long\n"},
        {"2049 characters then the line feed", tooLong + "\n3 0 0  \n", {"3||0||"}, "command too long\n"},
        {"unfinished last line", "2 0 1  \n3 0 0  ", {"2||1||"}, ""},
        {"latin-1 bytes", "13 0 -1 /m/\xe9t\xe9.ogg \n", {"13||-1|/m/\xe9t\xe9.ogg|"}, ""},
        {"zero byte ends a field's text", std::string("13 0 -1 ab\0cd e%25\0f\n", 21), {"13||-1|ab|e%"}, ""},
    };
}

class ReaderTable : public testing::TestWithParam<ReaderCase>
{
};

TEST_P(ReaderTable, ParsesAndReports)
{
    const ReaderCase& c = GetParam();
    const ReadResult result = readThroughPipe(c.input);
    // Refused lines do not change the status: reaching the end of input gives 0 in every case of
    // the table.
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.commands, c.commands);
    EXPECT_EQ(result.err, c.err);
}

INSTANTIATE_TEST_SUITE_P(Lines, ReaderTable, testing::ValuesIn(readerCases()),
                         [](const testing::TestParamInfo<ReaderCase>& info) {
                             std::string n;
                             // gtest takes only letters, digits and underscores in these names, so
                             // "bad tag" becomes "bad_tag". Case names must still differ after
                             // this change.
                             for (char ch : std::string(info.param.name))
                                 n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return n;
                         });

// Number fields read as QString::toInt reads them, signs, white space other
// than the space and overflow included.
TEST(Reader, NumberFieldsFollowQtsConversion)
{
    // "\xa0" "7" is split in two because a hex escape would otherwise take the 7 as a further
    // digit.
    const char* fields[] = { "0", "-0", "007", "-42", "123456789", "-123456789", "1234567890", "2147483647",
                             "2147483648", "-2147483648", "-2147483649", "99999999999", "+5", "-", "+", "--1",
                             "1-", "1e3", "0x10", "1\t", "\t1", "1\r", "\xa0" "7", "7\xa0", "\t", "\xa0" };
    for (const char* field : fields) {
        bool ok = false;
        // Qt's own result decides which branch applies: "007" must arrive as 7, while "2147483648"
        // overflows an int and must be refused.
        const int value = QString::fromLatin1(field).toInt(&ok);
        const std::string line = std::string("13 0 ") + field + " a b";
        const ReadResult result = readThroughPipe(line + "\n");
        if (ok) {
            EXPECT_EQ(result.commands, std::vector<std::string>{ "13||" + std::to_string(value) + "|a|b" }) << field;
            EXPECT_EQ(result.err, "") << field;
        } else {
            EXPECT_EQ(result.commands, std::vector<std::string>{}) << field;
            EXPECT_EQ(result.err, "Parsed value not an integer - command: " + std::string(field) +
                                      " a b\nCould not parse dataInt\nparsing error on command " + line + "\n")
                << field;
        }
    }
}

TEST(Reader, ClientLinesRoundTrip)
{
    // The space, percent sign and line feed would split or end the line if toLine wrote them as
    // they are.
    const VnAudioCommand sent(AddUnitSound, QStringLiteral("/d a/h%/"), -1, QStringLiteral("move"),
                              QStringLiteral("/d a/s\\x\n.ogg"));
    const ReadResult result = readThroughPipe(sent.toLine().toStdString() + "\n");
    ASSERT_EQ(result.commands.size(), 1u);
    EXPECT_EQ(result.commands[0], describe(sent));
    EXPECT_EQ(result.err, "");
}

TEST(Reader, BlocksWhileThePipeIsOpenAndEmpty)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::vector<std::string> got;
    const pid_t writer = fork();
    if (writer == 0) {
        close(fds[0]);
        // The reader must wait for this line instead of ending early.
        usleep(200 * 1000);
        (void)!write(fds[1], "11 0 -1  \n", 10);
        // _exit leaves out the exit handlers and buffered output the child copied from the test
        // process.
        _exit(0);
    }
    // While the parent kept its own writing end open, the reader would not see the end of input
    // after the child exits.
    close(fds[1]);
    const int status = readCommands(fds[0], [&](VnAudioCommand* c) {
        got.push_back(describe(*c));
        delete c;
    });
    close(fds[0]);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(got, std::vector<std::string>{"11||-1||"});
}

TEST(Program, CommandListIsGolden)
{
    const std::string program = std::string(VN_AUDIOPROCESS);
    const vntest::ChildResult r = vntest::runProgram({program, "--commands"});
    // The exit code is only compared once the program is known to have ended by itself.
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, vntest::readFile(std::string(VN_GOLDEN_DIR) + "/commands.golden"));
}

} // namespace
