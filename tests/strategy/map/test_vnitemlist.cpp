#include "vnglobal.h"
#include "vnitemlist.h"

#include "harness/childprocess.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

int gArgc = 1;
char gName[] = "vnrender";
char* gArgv[] = {gName, nullptr};

TEST(VnItemList, RegisteredListsGoOnTheNextTurnOfTheEventLoop)
{
    auto r = vntest::runInChild([] {
        QCoreApplication app(gArgc, gArgv);
        static VnGlobalObject<VnItemListHandler> handler(GlobalItemListHandler, true);
        VnGlobal::mVnGlobal->initGlobalObjects();

        new VnItemList();                 // a query result: the handler owns it
        VnItemList cellItems(false);      // an owner's list: never registered
        printf("before=%d ", vnItemListHandler()->registeredCount());
        QCoreApplication::processEvents();
        printf("after=%d", vnItemListHandler()->registeredCount());
        VnGlobal::mVnGlobal->destroyGlobalObjects();
        fflush(stdout);
    });
    ASSERT_TRUE(r.exited) << r.err;
    EXPECT_EQ(r.out, "before=1 after=0");
    // The cell's list outlived the handler and says so when it goes.
    EXPECT_NE(r.err.find("NULL item list handler"), std::string::npos);
}

} // namespace

namespace {

TEST(VnItemList, RegisteringWithoutAHandlerWarns)
{
    auto r = vntest::runInChild([] {
        QCoreApplication app(gArgc, gArgv);
        VnItemList* result = new VnItemList();   // no handler yet: never registered
        delete result;
        fflush(stdout);
    });
    ASSERT_TRUE(r.exited) << r.err;
    // One warning when it registers, one when it goes.
    size_t count = 0;
    for (size_t at = r.err.find("NULL item list handler"); at != std::string::npos;
         at = r.err.find("NULL item list handler", at + 1))
        count++;
    EXPECT_EQ(count, 2u) << r.err;
}

} // namespace
