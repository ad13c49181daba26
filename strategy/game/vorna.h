#pragma once
// The game object: its players, its one canvas and the advance calls.
#include <libkdegamesprivate/kgame/kgame.h>

#include <QList>

class Player;
class Unit;
class VornaCanvas;

class Vorna : public KGame
{
    Q_OBJECT
public:
    explicit Vorna(QObject* parent = nullptr);
    ~Vorna() override;

    static Vorna* mVorna;

    void createCanvas();
    VornaCanvas* canvasNonConst() const { return mCanvas; }
    bool gameMode() const { return mGameMode; }
    void setGameMode(bool mode) { mGameMode = mode; }
    bool advanceFlag() const { return mAdvanceFlag; }
    unsigned int advanceCount() const { return mAdvanceCount; }

    // The players in the order they joined.
    void addPlayer(Player* player);
    QList<Player*> players() const { return mPlayers; }
    Player* findPlayer(unsigned int id) const;
    Unit* findUnit(unsigned long id, Player* player) const;
    void killPlayer(Player* player);
    Player* localPlayer() const { return mLocalPlayer; }
    void setLocalPlayer(Player* player) { mLocalPlayer = player; }
    int gameSpeed() const { return mGameSpeed; }

    // One advance call: flips the flag, then emits signalAdvance with the
    // count before it moves on (0 .. 19).
    void advance();

Q_SIGNALS:
    void signalAdvance(unsigned int advanceCount, bool advanceFlag);
    void signalPlayerKilled(Player* player);
    void signalUpdateProductionOptions();

public Q_SLOTS:
    void slotUpdateProductionOptions() { Q_EMIT signalUpdateProductionOptions(); }
    void slotSetGameSpeed(int speed) { mGameSpeed = speed; }

protected:
    bool playerInput(QDataStream& msg, KPlayer* player) override;

private:
    VornaCanvas* mCanvas = nullptr;
    bool mGameMode = true;
    bool mAdvanceFlag = true;
    unsigned int mAdvanceCount = 0;
    QList<Player*> mPlayers;
    Player* mLocalPlayer = nullptr;
    QList<Player*> mKilling;
    int mGameSpeed = 5;
};
