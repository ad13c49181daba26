#pragma once
// The start-up of a game on every client: the new-game stream becomes the
// loaded playfield, the ground theme and every player's species data load,
// the scenario's players and items are matched to the players that joined,
// and the game starts. Progress goes out as loading-step signals.
#include <QByteArray>
#include <QObject>
#include <QString>

class Player;
class VornaPlayField;

class VornaStarting : public QObject
{
    Q_OBJECT
public:
    explicit VornaStarting(QObject* parent = nullptr);
    ~VornaStarting() override;

    // Invokable: the game object hands the stream over through the
    // meta-object, without linking the start-up.
    Q_INVOKABLE void setNewGameData(const QByteArray& data) { mNewGameData = data; }
    const QByteArray& newGameData() const { return mNewGameData; }
    void setDestPlayField(VornaPlayField* playField) { mDestPlayField = playField; }
    void setLocalPlayer(Player* player) { mPlayer = player; }

    void startNewGame();
    bool loadGame(const QString& fileName);

Q_SIGNALS:
    void signalStartingFailed();
    void signalAssignMap();
    void signalLoadingType(int step);
    void signalLoadingShowProgressBar(bool show);
    void signalLoadingReset();
    void signalLoadingSetAdmin(bool isAdmin);
    void signalLoadingSetLoading(bool isLoading);
    void signalLoadingPlayersCount(int count);
    void signalLoadingPlayer(int current);
    void signalLoadingUnitsCount(int count);
    void signalLoadingUnit(int current);

public Q_SLOTS:
    void slotStart();
    void slotLoadPlayerData(Player* player);

public:
    bool start();
    bool loadTiles();
    bool loadGameData3();
    bool loadPlayerData();
    bool startScenario();
    bool startGame();
    void loadUnitDatas(Player* player);
    bool addLoadGamePlayers(const QString& playersXML);
    // Serves pending events for at most 100 ms.
    void checkEvents();

    // The players.xml and canvas.xml that startScenario handed to the
    // save/load object, with the ids rewritten (for tests and tools).
    const QByteArray& lastPlayersXML() const { return mPlayersXML; }
    const QByteArray& lastCanvasXML() const { return mCanvasXML; }

private:
    QByteArray mNewGameData;
    VornaPlayField* mDestPlayField = nullptr;
    Player* mPlayer = nullptr;
    bool mLoading = false;
    QByteArray mPlayersXML;
    QByteArray mCanvasXML;
};
