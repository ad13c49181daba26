/*
 * Builds the dialog in two stages: the constructor lays out a page with an empty winner label and
 * an empty row, then createStatistics() names the winner and adds a box for each entry of the
 * game's player list. A box reads its counters once, while it is being built, so
 * createStatistics() belongs after the last change to the statistics. Result and points stay blank
 * until setWinner() runs, which reads the points afresh. A hash keeps it to one box per player.
 */
#include "gameoverdialog.h"

#include "player.h"
#include "vornastatistics.h"

#include <KLocalizedString>
#include <libkdegamesprivate/kgame/kgame.h>
#include <libkdegamesprivate/kgame/kplayer.h>

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const int spacingHint = 6;
const int marginHint = 11;
} // namespace

class GameOverDialogPrivate
{
public:
    KGame* mGame = nullptr;
    QLabel* mWinnerLabel = nullptr;
    QHBoxLayout* mBoxLayout = nullptr;
    QWidget* mPage = nullptr;
    // Looks boxes up; the page owns them.
    QHash<KPlayer*, GameOverDialog::PlayerBox*> mBoxes;
};

GameOverDialog::GameOverDialog(QWidget* parent, bool modal) : QDialog(parent)
{
    d = new GameOverDialogPrivate;
    setObjectName(QStringLiteral("gameoverdialog"));
    setWindowTitle(i18n("Game Over"));
    setModal(modal);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    QVBoxLayout* outer = new QVBoxLayout(this);
    d->mPage = new QWidget(this);
    outer->addWidget(d->mPage);
    QFrame* separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    outer->addWidget(separator);
    QDialogButtonBox* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    outer->addWidget(buttons);

    QVBoxLayout* page = new QVBoxLayout(d->mPage);
    page->setContentsMargins(spacingHint, spacingHint, spacingHint, spacingHint);
    page->setSpacing(marginHint);
    d->mWinnerLabel = new QLabel(d->mPage);
    d->mWinnerLabel->setObjectName(QStringLiteral("winnerLabel"));
    page->addWidget(d->mWinnerLabel);
    d->mBoxLayout = new QHBoxLayout();
    page->addLayout(d->mBoxLayout);
}

GameOverDialog::~GameOverDialog()
{
    // Frees the private struct alone; the page and its boxes are child widgets, which Qt deletes
    // with the dialog.
    delete d;
}

// With a null winner the name stays blank and the players are marked as defeated. With a null game
// just the winner label is set and no box is added.
void GameOverDialog::createStatistics(KGame* game, KPlayer* winner, Player*)
{
    d->mGame = game;
    d->mWinnerLabel->setText(i18n("And the winner is: %1", winner ? winner->name() : QString()));
    if (!game)
        return;
    // Takes a copy of the list, so the loop doesn't depend on the game's own list staying
    // unchanged.
    const QList<KPlayer*> players = *game->playerList();
    for (KPlayer* player : players) {
        PlayerBox* box = addPlayer(player);
        if (player == winner) {
            // The raised edge sets the winner apart; the other boxes keep the sunken frame from
            // their constructor.
            box->setFrameStyle(QFrame::Box | QFrame::Raised);
            box->setWinner(true);
        } else {
            box->setWinner(false);
        }
    }
}

// A second call for the same player returns the existing box, with the counters it was built with.
GameOverDialog::PlayerBox* GameOverDialog::addPlayer(KPlayer* player)
{
    PlayerBox* box = d->mBoxes.value(player);
    if (box)
        return box;
    box = new PlayerBox(player, d->mPage);
    d->mBoxLayout->addWidget(box);
    box->show();
    d->mBoxes.insert(player, box);
    return box;
}

GameOverDialog::PlayerBox::PlayerBox(KPlayer* player, QWidget* parent) : QFrame(parent), mPlayer(player)
{
    setObjectName(QStringLiteral("playerbox"));
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    setFrameStyle(QFrame::Box | QFrame::Sunken);
    setLineWidth(1);
    QVBoxLayout* layout = new QVBoxLayout(this);
    layout->setContentsMargins(spacingHint, spacingHint, spacingHint, spacingHint);
    layout->setSpacing(marginHint);
    const auto add = [&](const QString& text) {
        QLabel* label = new QLabel(text, this);
        layout->addWidget(label);
        return label;
    };
    add(player ? player->name() : QString());
    // Only the game's own players carry statistics.
    Player* p = qobject_cast<Player*>(player);
    // Zero counters for a player that isn't a Player or has no statistics, so the labels below
    // need no null checks. A local is enough, as the labels keep text and not the object.
    VornaStatistics empty;
    const VornaStatistics* s = p && p->statistics() ? p->statistics() : &empty;
    const auto number = [](quint64 n) { return QString::number(n); };
    mMinedMinerals = add(i18n("Mined Minerals: %1", number(s->minedMinerals())));
    mMinedOil = add(i18n("Mined Oil: %1", number(s->minedOil())));
    mRefinedMinerals = add(i18n("Refined Minerals: %1", number(s->refinedMinerals())));
    mRefinedOil = add(i18n("Refined Oil: %1", number(s->refinedOil())));
    // Mobile units and facilities are counted apart but shown as one sum: 12 and 3 read as 15. The
    // destroyed and lost rows do the same.
    mProducedUnits = add(i18n("Produced Units: %1", number(s->producedMobileUnits() + s->producedFacilities())));
    mDestroyedUnits = add(i18n("Destroyed Units: %1", number(s->destroyedMobileUnits() + s->destroyedFacilities())));
    mOwnUnitsDestroyed =
        add(i18n("Own Units Destroyed: %1", number(s->destroyedOwnMobileUnits() + s->destroyedOwnFacilities())));
    mLostUnits = add(i18n("Lost Units: %1", number(s->lostMobileUnits() + s->lostFacilities())));
    mShots = add(i18n("Shots: %1", number(s->shots())));
    // Added empty to hold its place in the column; setWinner() fills in this label and the next.
    mResult = add(QString());
    mResult->setObjectName(QStringLiteral("result"));
    mPoints = add(QString());
    mPoints->setObjectName(QStringLiteral("points"));
}

// The winner's bonus goes into a local sum and not into the statistics, so repeated calls don't
// pile it up: 100 points and a bonus of 50 would show 150 each time.
void GameOverDialog::PlayerBox::setWinner(bool won)
{
    mResult->setText(won ? i18n("Won") : i18n("Defeated"));
    Player* p = qobject_cast<Player*>(mPlayer);
    qint64 points = p && p->statistics() ? p->statistics()->points() : 0;
    if (won)
        points += VornaStatistics::winnerPoints();
    mPoints->setText(i18n("Points: %1", QString::number(points)));
}
