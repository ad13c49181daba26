#pragma once
// The window shown when a game ends: the winner, and one box per player with
// its statistics, its result and its points.
#include <QDialog>
#include <QFrame>

class KGame;
class KPlayer;
class Player;
class QLabel;
class GameOverDialogPrivate;

class GameOverDialog : public QDialog
{
    Q_OBJECT
public:
    class PlayerBox : public QFrame
    {
    public:
        PlayerBox(KPlayer* player, QWidget* parent);
        void setWinner(bool won);
        KPlayer* player() const { return mPlayer; }

    private:
        QLabel* mMinedMinerals;
        QLabel* mMinedOil;
        QLabel* mRefinedMinerals;
        QLabel* mRefinedOil;
        QLabel* mProducedUnits;
        QLabel* mShots;
        QLabel* mDestroyedUnits;
        QLabel* mOwnUnitsDestroyed;
        QLabel* mLostUnits;
        QLabel* mResult;
        QLabel* mPoints;
        KPlayer* mPlayer;
    };

    explicit GameOverDialog(QWidget* parent = nullptr, bool modal = false);
    ~GameOverDialog() override;

    void createStatistics(KGame* game, KPlayer* winner, Player* localPlayer);
    PlayerBox* addPlayer(KPlayer* player);

private:
    GameOverDialogPrivate* d;
};
