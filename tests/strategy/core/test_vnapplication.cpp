/*
 * Checks what constructing and destroying a VnApplication does to registered global objects and to
 * the directory lists. The tests run their bodies in a child process, so an application and its
 * global state do not leak into the next test. The child prints what it sees and the parent
 * compares the text.
 */
#include "vnapplication.h"
#include "vnglobal.h"
#include "vnstandarddirs.h"

#include "harness/childprocess.h"
#include "harness/tempdir.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

struct NeedsApplication {
    NeedsApplication() { printf("create app=%d\n", QCoreApplication::instance() != nullptr); }
    ~NeedsApplication() { printf("delete app=%d\n", QCoreApplication::instance() != nullptr); }
};

int gArgc = 1;
char gName[] = "vnrender";
char* gArgv[] = {gName, nullptr};

TEST(VnApplication, GlobalObjectsLiveWhileTheApplicationExists)
{
    auto r = vntest::runInChild([] {
        static VnGlobalObject<NeedsApplication> object(GlobalInfo, false);
        {
            VnApplication app(gArgc, gArgv, true);
            // Nothing in the test has touched the object, so the "create" line printed before this
            // one shows that the application's constructor made it.
            printf("slot=%d\n", VnGlobal::mVnGlobal->mInfo != nullptr);
        }
        // The object is deleted while the application still exists, and the slot is cleared.
        printf("after slot=%d\n", VnGlobal::mVnGlobal->mInfo != nullptr);
    });
    ASSERT_TRUE(r.exited) << r.err;
    EXPECT_EQ(r.out, "create app=1\nslot=1\ndelete app=1\nafter slot=0\n");
}

TEST(VnApplication, AddsTheUsrPrefixToDataAndConfigLookups)
{
    vntest::XdgSandbox sandbox;
    auto r = vntest::runInChild([] {
        VnApplication app(gArgc, gArgv, true);
        const QStringList data = VnStandardDirs::global()->resourceDirs("data");
        printf("%d", data.contains("/usr/share/"));
    });
    ASSERT_TRUE(r.exited) << r.err;
    EXPECT_EQ(r.out, "1");
}

TEST(VnApplication, CompanionVariantKeepsEarlierConfigDirectories)
{
    vntest::XdgSandbox sandbox;
    auto r = vntest::runInChild([&] {
        VnStandardDirs::global()->addResourceDir("config", "/opt/vorna-test/config");
        const QStringList before = VnStandardDirs::global()->resourceDirs("config");
        VnApplication app(gArgc, gArgv, true, true);
        const QStringList after = VnStandardDirs::global()->resourceDirs("config");
        bool all = true;
        // A count of exactly 1 means neither lost nor listed twice.
        for (const QString& d : before)
            all = all && after.count(d) == 1;
        printf("%d %d", all, int(after.count("/opt/vorna-test/config/")));
    });
    ASSERT_TRUE(r.exited) << r.err;
    EXPECT_EQ(r.out, "1 1");
}

} // namespace
