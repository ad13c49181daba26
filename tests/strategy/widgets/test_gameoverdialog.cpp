/*
 * Gives two players known statistics, lets the dialog build its result for a game that holds them,
 * and compares the label texts and frame style of the player boxes. The dialog is filled twice
 * with the roles of winner and loser exchanged, so the second pass shows what is rebuilt and what
 * is kept. Box texts are addressed by their position in the label order, so a new row in the
 * dialog shifts the indexes used here.
 */
#include "gameoverdialog.h"

#include "player.h"
#include "vornastatistics.h"

#include <libkdegamesprivate/kgame/kgame.h>

#include <QLabel>
#include <gtest/gtest.h>

namespace {

// Collects the label texts in the order findChildren returns them, which is the order the index
// checks below depend on.
QStringList texts(QWidget* box)
{
    QStringList result;
    for (QLabel* label : box->findChildren<QLabel*>())
        result << label->text();
    return result;
}

// A game that takes no input: the dialog reads only its player list.
class Game : public KGame
{
protected:
    bool playerInput(QDataStream&, KPlayer*) override { return false; }
};

// The static_cast has no runtime check: it relies on the object name "playerbox" being given to
// PlayerBox frames alone.
QList<GameOverDialog::PlayerBox*> boxesOf(QWidget& dialog)
{
    QList<GameOverDialog::PlayerBox*> boxes;
    for (QFrame* f : dialog.findChildren<QFrame*>(QStringLiteral("playerbox")))
        boxes << static_cast<GameOverDialog::PlayerBox*>(f);
    return boxes;
}

} // namespace

TEST(GameOverDialog, WinnerBoxAndStatistics)
{
    Game game;
    Player* first = new Player();
    first->setName(QStringLiteral("Ann"));
    for (int i = 0; i < 3; i++)
        first->statistics()->addProducedMobileUnit();
    for (int i = 0; i < 2; i++)
        first->statistics()->addProducedFacility();
    first->statistics()->increaseShots();
    Player* second = new Player();
    second->setName(QStringLiteral("Bob"));
    second->statistics()->increaseRefinedMinerals(100);
    second->statistics()->addLostMobileUnit();
    second->statistics()->addLostFacility();
    game.addPlayer(first);
    game.addPlayer(second);
    ASSERT_EQ(game.playerList()->count(), 2);

    GameOverDialog dialog;
    // The winner is passed before the loser. The boxes still follow the player list, so the winner
    // Bob is in boxes[1].
    dialog.createStatistics(&game, second, first);
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("winnerLabel"))->text(), QStringLiteral("And the winner is: Bob"));
    QList<GameOverDialog::PlayerBox*> boxes = boxesOf(dialog);
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_EQ(boxes[0]->player(), first);
    EXPECT_EQ(boxes[1]->player(), second);

    EXPECT_EQ(boxes[0]->frameShadow(), QFrame::Sunken);
    EXPECT_EQ(boxes[0]->frameShape(), QFrame::Box);
    // Mobile units and facilities are added up in one row: 3 + 2 gives "Produced Units: 5".
    EXPECT_EQ(texts(boxes[0]),
              (QStringList{QStringLiteral("Ann"), QStringLiteral("Mined Minerals: 0"), QStringLiteral("Mined Oil: 0"),
                           QStringLiteral("Refined Minerals: 0"), QStringLiteral("Refined Oil: 0"),
                           QStringLiteral("Produced Units: 5"), QStringLiteral("Destroyed Units: 0"),
                           QStringLiteral("Own Units Destroyed: 0"), QStringLiteral("Lost Units: 0"),
                           QStringLiteral("Shots: 1"), QStringLiteral("Defeated"),
                           QStringLiteral("Points: %1").arg(first->statistics()->points())}));

    EXPECT_EQ(boxes[1]->frameShadow(), QFrame::Raised);
    const QStringList winner = texts(boxes[1]);
    EXPECT_EQ(winner.at(3), QStringLiteral("Refined Minerals: 100"));
    EXPECT_EQ(winner.at(8), QStringLiteral("Lost Units: 2"));
    EXPECT_EQ(winner.at(10), QStringLiteral("Won"));
    // The winner's row shows 5000 points more than the statistics object holds.
    EXPECT_EQ(winner.at(11), QStringLiteral("Points: %1").arg(second->statistics()->points() + 5000));

    // Again: the same boxes, result and points set anew.
    dialog.createStatistics(&game, first, second);
    boxes = boxesOf(dialog);
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_EQ(texts(boxes[0]).at(10), QStringLiteral("Won"));
    EXPECT_EQ(texts(boxes[1]).at(10), QStringLiteral("Defeated"));
    // Bob lost this time, so his row is back to the plain points: the 5000 from the first call was
    // not kept in his statistics.
    EXPECT_EQ(texts(boxes[1]).at(11), QStringLiteral("Points: %1").arg(second->statistics()->points()));
}
