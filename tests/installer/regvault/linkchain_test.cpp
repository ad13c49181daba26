// Chains of symbolic links as setup and uninstall meet them in install
// folders: each link on the way is judged by its owner, the running user
// (an ordinary one: the super-user hands the tree to "nobody" and becomes
// it) and the administrator counting as the user, another account not.
#include "linkchain.h"

#include "harness/childprocess.h"
#include "harness/tempdir.h"
#include "shootemup/players.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

struct Link {
    const char* at;      // below the test's folder
    const char* target;  // the link's text; "@" stands for the test's folder
    char owner;          // 'u' the running user, 'a' the administrator, 'o' another account
};

struct ChainCase {
    const char* label;
    Link links[3];
    const char* path;  // judged, below the test's folder
    bool follow_last;
    bool users;
    const char* foreign;  // where the first link not the user's stands
    bool exists;
    const char* resolved;
    int links_followed;
};

TEST(LinkChain, EveryLinkOnTheWayIsJudgedByItsOwner)
{
    const bool root = geteuid() == 0;
    const bool others = root && players::unavailable().empty();
    const uid_t user = root ? players::first : geteuid();
    const ChainCase cases[] = {
        {"a plain file", {}, "dir/plain", true, true, "", true, "dir/plain", 0},
        {"the user's link to a file", {{"own", "dir/plain", 'u'}}, "own", true, true, "", true, "dir/plain", 1},
        {"the user's link, relative with '..'", {{"dir/up", "../dir/./plain", 'u'}}, "dir/up", true, true, "", true,
         "dir/plain", 1},
        {"the user's link to the user's link", {{"one", "@/two", 'u'}, {"two", "dir/plain", 'u'}}, "one", true, true,
         "", true, "dir/plain", 2},
        {"the administrator's link in the user's folder", {{"admins", "dir/plain", 'a'}}, "admins", true, true, "",
         true, "dir/plain", 1},
        {"the user's link to the administrator's", {{"one", "two", 'u'}, {"two", "dir/plain", 'a'}}, "one", true,
         true, "", true, "dir/plain", 2},
        {"another account's link", {{"planted", "dir/plain", 'o'}}, "planted", true, false, "planted", true,
         "planted", 0},
        {"the user's link to another account's", {{"one", "two", 'u'}, {"two", "dir/plain", 'o'}}, "one", true, false,
         "two", true, "two", 1},
        {"the administrator's link to another account's", {{"one", "two", 'a'}, {"two", "dir/plain", 'o'}}, "one",
         true, false, "two", true, "two", 1},
        {"another account's folder link on the way", {{"linked", "dir", 'o'}}, "linked/plain", true, false, "linked",
         true, "linked", 0},
        {"another account's link in the folder a user's link leads to",
         {{"mine", "dir", 'u'}, {"dir/deeper", "@/dir", 'o'}},
         "mine/deeper/plain", true, false, "dir/deeper", true, "dir/deeper", 1},
        {"another account's link as the last part, not followed", {{"planted", "dir/plain", 'o'}}, "planted", false,
         true, "", true, "planted", 0},
        {"the user's link as the last part, not followed", {{"own", "dir/plain", 'u'}}, "own", false, true, "", true,
         "own", 0},
        {"a missing part", {}, "dir/none/more/../x", true, true, "", false, "dir/none/x", 0},
        {"the user's link to nothing", {{"dangling", "dir/none", 'u'}}, "dangling/x", true, true, "", false,
         "dir/none/x", 1},
        {"a loop of the user's links", {{"loop1", "loop2", 'u'}, {"loop2", "loop1", 'u'}}, "loop1", true, true, "",
         false, "", 41},
    };
    for (const ChainCase& c : cases) {
        SCOPED_TRACE(c.label);
        bool needs_others = false;
        for (const Link& l : c.links)
            needs_others = needs_others || (l.at && l.owner != 'u');
        if (needs_others && !others) {
            std::printf("skipped: %s: links of the administrator or another account need the super-user and two "
                        "free user numbers\n",
                        c.label);
            continue;
        }
        vntest::TempDir tmp;
        tmp.write("dir/plain", "plain\n");
        // The test's folder as the system names it (no link on the way).
        char real[4096];
        ASSERT_NE(realpath(tmp.path().c_str(), real), nullptr);
        const std::string top = real;
        for (const Link& l : c.links) {
            if (!l.at)
                continue;
            std::string target = l.target;
            if (target[0] == '@')
                target = top + target.substr(1);
            const std::string at = top + "/" + l.at;
            ASSERT_EQ(0, symlink(target.c_str(), at.c_str())) << at;
            const uid_t owner = l.owner == 'u' ? user : l.owner == 'a' ? 0 : players::second;
            if (root) {
                ASSERT_EQ(0, lchown(at.c_str(), owner, owner)) << at;
            }
        }
        if (root) {
            chmod(tmp.path().c_str(), 0755);
        }
        auto r = vntest::runInChild([&] {
            if (root && !players::become(players::first, players::firstGroup, false))
                _exit(9);
            const link_chain chain = judge_links(top + "/" + c.path, c.follow_last);
            std::printf("users %d\nforeign %s\nexists %d\nresolved %s\nlinks %d\n", chain.users,
                        chain.foreign.c_str(), chain.exists, chain.resolved.c_str(), chain.links);
            std::fflush(stdout);
            _exit(0);
        });
        ASSERT_EQ(r.exitCode, 0) << r.err;
        // A loop ends wherever the count ran out.
        const size_t from = r.out.find("resolved ") + 9;
        const std::string got_resolved = r.out.substr(from, r.out.find('\n', from) - from);
        const std::string resolved = *c.resolved ? top + "/" + c.resolved : got_resolved;
        EXPECT_EQ(r.out, "users " + std::to_string(c.users) + "\nforeign " + (*c.foreign ? top + "/" + c.foreign : "") +
                             "\nexists " + std::to_string(c.exists) + "\nresolved " + resolved + "\nlinks " +
                             std::to_string(c.links_followed) + "\n");
    }
}

TEST(LinkChain, AWayWithoutLinksIsToldAtOnce)
{
    // One call answers for the common way, a folder reached through no link
    // at all; any link on the way, whoever made it, leaves the answer to
    // judge_links.
    vntest::TempDir tmp;
    tmp.write("dir/sub/plain", "plain\n");
    symlink("dir", tmp.file("linked").c_str());
    const struct {
        const char* path;
        bool without;
    } cases[] = {
        {"dir", true},         {"dir/sub", true},      {"dir/sub/..", true},   {"linked", false},
        {"linked/sub", false}, {"dir/none", false},    {"dir/sub/plain", false},
    };
    // The test's folder as the system names it (no link on the way).
    char real[4096];
    ASSERT_NE(realpath(tmp.path().c_str(), real), nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string path = std::string(real) + "/" + c.path;
        EXPECT_EQ(folder_without_links(path), c.without);
        // Where the answer is yes, the judge finds no link either.
        if (c.without) {
            EXPECT_EQ(judge_links(path, true).links, 0);
        }
    }
}

} // namespace
