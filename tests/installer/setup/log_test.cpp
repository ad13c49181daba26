/*
 * Runs the logger in child processes and compares what is printed, what is stored and the exit
 * code. A child keeps its current log apart from other tests and lets a fatal message end its
 * process without ending the test run. The last test needs no child: it creates its own log,
 * passes it to each call and destroys it.
 */
#include "log.h"

#include "harness/childprocess.h"
#include "harness/tempdir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Empty when there is no current log; the texts are copied out of the entries.
std::vector<std::string> stored()
{
    std::vector<std::string> out;
    if (install_log* log = log_current())
        for (log_entry* e = log->entry; e; e = e->next)
            out.emplace_back(e->text);
    return out;
}

TEST(Log, LevelsDecideWhatIsPrintedButEverythingIsStored)
{
    auto r = vntest::runInChild([] {
        log_init(LOG_NORMAL);
        log_quiet("quiet %d", 1);
        log_warning("warn %s", "x");
        log_normal("normal");
        log_debug("debug");
        auto lines = stored();
        printf("[%zu]", lines.size());
        log_exit();
    });
    EXPECT_EQ(r.out, "warn x\nnormal\n[4]");
}

TEST(Log, FatalVerbosityPrintsOnlyFatal)
{
    auto r = vntest::runInChild([] {
        log_init(LOG_FATAL);
        log_warning("warn");
        // log_fatal ends the process itself: nothing else in this child asks for exit code 3.
        log_fatal("fatal %s", "end");
    });
    EXPECT_EQ(r.out, "fatal end\n");
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.exitCode, 3);
}

TEST(Log, TrailingLineFeedGivesAnEmptyLine)
{
    auto r = vntest::runInChild([] {
        log_init(LOG_QUIET);
        log_quiet("Creating directory: %s\n", "/x");
    });
    EXPECT_EQ(r.out, "Creating directory: /x\n\n");
}

TEST(Log, ControlCharactersNeverReachTheTerminal)
{
    // Member names of a damaged archive: escapes, bells, carriage returns
    // and UTF-8 encoded upper controls; UTF-8 text and tabs stay.
    auto r = vntest::runInChild([] {
        log_init(LOG_NORMAL);
        // Each control byte becomes one '?': 7F, C2 and 9B give three in a row. The literal is
        // split after \x07 and \x9b because a hex escape would swallow the 'c' or '31' behind it.
        log_warning("Tar: '%s' is unknown", "a\x1b[2Jb\x07" "c\rd\x7f\xc2\x9b" "31me\tf\xc3\xbc\xe5\x90\x8d");
        printf("[%s]", stored()[0].c_str());
        printf("[%s]", printable("x\x01y").c_str());
    });
    const std::string shown = "Tar: 'a?[2Jb?c?d???31me\tf\xc3\xbc\xe5\x90\x8d' is unknown\n";
    EXPECT_EQ(r.out, shown + "[" + shown + "][x?y]");
}

TEST(Log, LongMessagesAreCut)
{
    auto r = vntest::runInChild([] {
        log_init(LOG_NORMAL);
        std::string text(9000, 'a');
        log_normal("%s", text.c_str());
        auto lines = stored();
        // The count goes to standard error to keep standard output for the message alone. The cut
        // also drops the usual closing line feed.
        fprintf(stderr, "%zu", lines.at(0).size());
    });
    EXPECT_EQ(r.out, std::string(8191, 'a'));
    EXPECT_EQ(r.err, "8191");
}

TEST(Log, NothingHappensWithoutALog)
{
    auto r = vntest::runInChild([] {
        log_normal("hidden");
        log_warning("hidden");
        if (log_current())
            fprintf(stderr, "log exists");
    });
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
}

TEST(Log, WriteLogWritesEveryStoredLine)
{
    vntest::TempDir dir;
    install_log* log = create_log(LOG_FATAL);
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(0, print_log(log, LOG_DEBUG, "one %d\n", 1));
    EXPECT_EQ(0, print_log(log, LOG_WARNING, "two\n"));
    EXPECT_EQ(0, write_log(log, dir.file("out.log").c_str()));
    EXPECT_EQ(vntest::readFile(dir.file("out.log")), "one 1\ntwo\n");
    EXPECT_EQ(-1, write_log(log, dir.file("missing/out.log").c_str()));
    destroy_log(log);
    // A null log counts as success, unlike a file that cannot be created.
    EXPECT_EQ(0, write_log(nullptr, dir.file("none.log").c_str()));
    EXPECT_EQ(0, print_log(nullptr, LOG_FATAL, "x"));
}

} // namespace
