#include "kgamecelldebug.h"
#include "kgameplayerdebug.h"
#include "mapfixture.h"

#include "cell.h"
#include "player.h"
#include "speciestheme.h"
#include "vornamap.h"

#include "harness/debugcapture.h"

#include <libkdegamesprivate/kgame/kgame.h>

#include <QGroupBox>
#include <QLabel>
#include <QTest>
#include <QLayout>
#include <QPushButton>
#include <QTreeWidget>

namespace {

class Game : public KGame
{
protected:
    bool playerInput(QDataStream&, KPlayer*) override { return false; }
};

QStringList boxTitles(QWidget& page)
{
    QStringList titles;
    QLayout* row = page.layout()->itemAt(0)->layout();
    for (int i = 0; i < row->count(); i++)
        titles << static_cast<QGroupBox*>(row->itemAt(i)->widget())->title();
    return titles;
}

} // namespace

TEST(KGamePlayerDebug, OneBoxPerPlayerInOrder)
{
    KGamePlayerDebug page;
    page.findChild<QPushButton*>(QStringLiteral("updateButton"))->click();
    EXPECT_TRUE(page.findChildren<QGroupBox*>().isEmpty());

    Game game;
    Player* first = new Player();
    first->setName(QStringLiteral("Ann"));
    first->setSpeciesTheme(new SpeciesTheme(QString(), QColor(255, 0, 128)));
    Player* second = new Player();
    second->setName(QStringLiteral("Bob"));
    game.addPlayer(first);
    game.addPlayer(second);
    page.setGame(&game);
    EXPECT_EQ(boxTitles(page), (QStringList{QStringLiteral("Ann"), QStringLiteral("Bob")}));
    QList<QGroupBox*> boxes = page.findChildren<QGroupBox*>();
    EXPECT_EQ(boxes[0]->findChild<QLabel*>(QStringLiteral("teamColor"))->text(),
              QStringLiteral("Teamcolor (RGB): 255,0,128"));
    // No species theme yet: the first texts stay.
    EXPECT_EQ(boxes[1]->findChild<QLabel*>(QStringLiteral("species"))->text(),
              QStringLiteral("Species Identifier: Unknown"));
    EXPECT_EQ(boxes[1]->findChild<QLabel*>(QStringLiteral("teamColor"))->text(),
              QStringLiteral("Teamcolor (RGB): 0,0,0"));

    // A late player stands at the right; names are written again.
    Player* third = new Player();
    third->setName(QStringLiteral("Cy"));
    game.addPlayer(third);
    // A player's name is a clean-policy property: it changes when its
    // message comes back through the game.
    first->setName(QStringLiteral("Ann2"));
    QTest::qWaitFor([&] { return first->name() == QLatin1String("Ann2"); });
    page.findChild<QPushButton*>(QStringLiteral("updateButton"))->click();
    EXPECT_EQ(boxTitles(page), (QStringList{QStringLiteral("Ann2"), QStringLiteral("Bob"), QStringLiteral("Cy")}));
    EXPECT_EQ(page.findChildren<QGroupBox*>().count(), 3);
}

class CellDebugTest : public RegistryTest
{
protected:
    void SetUp() override
    {
        RegistryTest::SetUp();
        mTheme = registerEarth();
    }
    VornaGroundTheme* mTheme = nullptr;
};

TEST_F(CellDebugTest, RowsPerCellAndRefresh)
{
    KGameCellDebug page;
    QTreeWidget* cells = page.findChild<QTreeWidget*>(QStringLiteral("cellView"));
    QTreeWidget* items = page.findChild<QTreeWidget*>(QStringLiteral("itemView"));
    page.findChild<QPushButton*>(QStringLiteral("updateButton"))->click();
    EXPECT_EQ(cells->topLevelItemCount(), 0);
    {
        DebugCapture capture;
        page.setMap(nullptr);
        EXPECT_EQ(capture.linesWith(QStringLiteral("NULL pointer: map")).count(), 1);
    }

    VornaMap map;
    ASSERT_TRUE(map.createNewMap(10, 11, mTheme));
    page.setMap(&map);
    ASSERT_EQ(cells->topLevelItemCount(), 110);
    const QStringList expected = {QStringLiteral("0,0"), QStringLiteral("0,1"), QStringLiteral("0,2")};
    for (int i = 0; i < 3; i++) {
        QTreeWidgetItem* row = cells->topLevelItem(i);
        EXPECT_EQ(row->text(0) + QLatin1Char(',') + row->text(1), expected.at(i));
        EXPECT_EQ(row->text(2), QStringLiteral("GroundType is obsolete"));
        EXPECT_EQ(row->text(5), QStringLiteral("0"));
    }
    EXPECT_EQ(cells->topLevelItem(11)->text(0) + QLatin1Char(',') + cells->topLevelItem(11)->text(1),
              QStringLiteral("1,0"));
    cells->setCurrentItem(cells->topLevelItem(0));
    EXPECT_EQ(items->topLevelItemCount(), 0);

    // A second map call lists every cell twice.
    page.setMap(&map);
    EXPECT_EQ(cells->topLevelItemCount(), 220);
}
