/*
 * Shows a box with name, species and team colour for each player of a game. Setting a game or
 * pressing the button runs the same refresh, which creates a box the first time it meets a player
 * and rewrites that box from then on. Values are read only during a refresh, so changes in the
 * game show up at the next one.
 */
#include "kgameplayerdebug.h"

#include "player.h"
#include "speciestheme.h"

#include <KLocalizedString>
#include <libkdegamesprivate/kgame/kgame.h>
#include <libkdegamesprivate/kgame/kplayer.h>

#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

class KGamePlayerDebugPrivate
{
public:
    // Becomes null by itself when the game is destroyed, so a later press of the button does
    // nothing.
    QPointer<KGame> mGame;
    // The boxes are children of the page and die with it.
    QHash<KPlayer*, PlayerGroupBox*> mBoxes;
    QHBoxLayout* mBoxLayout = nullptr;
};

PlayerGroupBox::PlayerGroupBox(QWidget* parent) : QGroupBox(parent)
{
    setObjectName(QStringLiteral("playerbox"));
    QVBoxLayout* layout = new QVBoxLayout(this);
    mSpecies = new QLabel(this);
    mSpecies->setObjectName(QStringLiteral("species"));
    layout->addWidget(mSpecies);
    mTeamColor = new QLabel(this);
    mTeamColor->setObjectName(QStringLiteral("teamColor"));
    layout->addWidget(mTeamColor);
    // These defaults stay visible for a player that has no species theme or is not a Player.
    setSpecies(i18n("Unknown"));
    setTeamColor(QColor(0, 0, 0));
}

void PlayerGroupBox::setSpecies(const QString& identifier)
{
    mSpecies->setText(i18n("Species Identifier: %1", identifier));
}

void PlayerGroupBox::setTeamColor(const QColor& color)
{
    mTeamColor->setText(i18n("Teamcolor (RGB): %1,%2,%3", color.red(), color.green(), color.blue()));
}

KGamePlayerDebug::KGamePlayerDebug(QWidget* parent) : QWidget(parent)
{
    d = new KGamePlayerDebugPrivate;
    QVBoxLayout* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    d->mBoxLayout = new QHBoxLayout();
    layout->addLayout(d->mBoxLayout);
    QPushButton* update = new QPushButton(i18n("Update"), this);
    update->setObjectName(QStringLiteral("updateButton"));
    layout->addWidget(update);
    connect(update, &QPushButton::clicked, this, &KGamePlayerDebug::slotUpdate);
}

KGamePlayerDebug::~KGamePlayerDebug()
{
    delete d;
}

void KGamePlayerDebug::setGame(KGame* game)
{
    d->mGame = game;
    slotUpdate();
}

void KGamePlayerDebug::slotUpdate()
{
    if (!d->mGame)
        return;
    // A copy of the list, so the loop does not depend on the game's own list staying unchanged.
    const QList<KPlayer*> players = *d->mGame->playerList();
    for (KPlayer* player : players) {
        PlayerGroupBox* box = d->mBoxes.value(player);
        if (!box) {
            box = new PlayerGroupBox(this);
            d->mBoxes.insert(player, box);
            // A child widget created after its parent was shown starts hidden, which is the case
            // for a player first met in a later refresh.
            box->show();
            d->mBoxLayout->addWidget(box, 0);
        }
        box->setTitle(player->name());
        // Null for other kinds of KPlayer; their box gets a title but no species or colour.
        Player* p = qobject_cast<Player*>(player);
        if (p && p->speciesTheme()) {
            box->setSpecies(p->speciesTheme()->identifier());
            if (p->teamColor())
                box->setTeamColor(*p->teamColor());
        }
    }
}
