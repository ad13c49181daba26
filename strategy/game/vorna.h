#pragma once
// The game object: the players (through the network game framework), the one
// canvas, the lock-step advance loop with its message delayer, the game and
// network logs, and the game-wide operations the views, scripts and units
// call. One exists per game program; everything reaches it through vorna().
#include <libkdegamesprivate/kgame/kgame.h>

#include <QColor>
#include <QList>

class KGamePropertyBase;
class QDomDocument;
class QDomElement;
class QTextStream;
class Player;
class ProductionPlugin;
class Unit;
class VnAdvance;
class VnMessageDelayer;
class VornaCanvas;
class VornaMap;
class VornaPlayField;
class VornaSaveLoad;
class VornaStarting;

class Vorna : public KGame
{
    Q_OBJECT

public:
    enum LoadingStatus {
        StatusNotLoaded = 1,
        StatusLoading = 2,
        StatusLoaded = 3,
        StatusBadMagic = 6,
        StatusBadCookie = 7,
        StatusBadVersion = 8,
        StatusGameDataError = 9
    };

    enum GameMessageId {
        IdChangeSpecies = 1,
        IdChangePlayField = 2,
        IdChangeTeamColor = 4,
        IdNewGame = 5,
        IdNewEditor = 6,
        IdStartGameClicked = 7,
        IdGameIsStarted = 25,
        IdNewMap = 31,
        IdModifyMinerals = 40,
        IdModifyOil = 41,
        IdKillPlayer = 42,
        IdAdvance = 50
    };

    explicit Vorna(QObject* parent = nullptr);
    ~Vorna() override;

    static void initVorna();
    static void deleteVorna();
    static Vorna* vorna() { return mVorna; }
    // The first game object made becomes the process's one game object.
    static Vorna* mVorna;

    void createCanvas();
    VornaCanvas* canvas() const;
    VornaCanvas* canvasNonConst() const;
    VornaPlayField* playField() const;
    void setPlayField(VornaPlayField* playField);
    // The playfield's map, given by whoever sets the playfield: it asks this
    // game for its mode and advance calls until the game goes or another map
    // takes its place, and new players' fog covers it.
    void installMapHooks(VornaMap* map);
    Player* localPlayer() const;
    void setLocalPlayer(Player* player);
    void setStartingObject(VornaStarting* starting);

    // 1 in game mode, 0 in editor mode; the players' fog follows it.
    bool gameMode() const;
    void setGameMode(bool mode);

    int gameSpeed() const;
    bool gamePaused() const;

    quint16 port() const { return KGameNetwork::port(); }
    QString hostName() const { return KGameNetwork::hostName(); }
    bool isAdmin() const { return KGameNetwork::isAdmin(); }
    bool addPlayer(KPlayer* player) { return KGame::addPlayer(player); }
    // Adds a player on this client at once, without the round trip through
    // the message server: for the save/load object, the start-up of a saved
    // game and tools that build a game without a network.
    using KGame::systemAddPlayer;

    // The players in the order of the framework's player list.
    QList<Player*> players() const;
    Player* findPlayer(quint32 id) const;
    Unit* findUnit(unsigned long id, Player* player) const;
    QList<QColor> availableTeamColors() const;
    void killPlayer(Player* player);
    bool buildProducedUnit(ProductionPlugin* factory, unsigned long unitType, int cellX, int cellY);
    void initFogOfWar(VornaStarting* starting);

    void startGame();
    void quitGame();

    bool loadXMLDoc(QDomDocument* doc, const QString& xml);

    // Saving goes through VornaSaveLoad, which sits in the files target above
    // this one; these three are defined there (vornasavetofile.cpp), so only
    // programs that link the files target can call them.
    void initSaveLoad(VornaSaveLoad* saveLoad);
    bool saveToFile(const QString& fileName);
    bool savePlayFieldToFile(const QString& fileName);

    // The advance loop.
    bool advanceFlag() const;
    unsigned int advanceCount() const;
    unsigned int advanceCallsCount() const;
    unsigned int delayedMessageCount() const;
    int delayedAdvanceMessageCount() const;
    bool isDelayerLocked() const;
    bool isAdvanceTimerActive() const;
    VnAdvance* advanceScheduler() const;
    // One advance call outside the advance messages, for tools and tests
    // that drive a world without a network.
    void advance();

    // The binary savegame header.
    int loadingStatus() const;
    bool load(QDataStream& stream, bool reset = true) override;
    bool save(QDataStream& stream, bool saveplayers = true) override;

    // The logs.
    void makeGameLog();
    void writeGameLog(QTextStream& log);
    void saveGameLogs(const QString& prefix);
    int gameLogCount() const;
    int netLogCount() const;

    void networkTransmission(QDataStream& stream, int msgid, quint32 receiver, quint32 sender,
                             quint32 clientID) override;
    void lock() override;
    void unlock() override;

    KPlayer* createPlayer(int rtti, int io, bool isVirtual) override;

Q_SIGNALS:
    void signalStartGameClicked();
    void signalStartNewGame();
    void signalAdvance(unsigned int advanceCount, bool advanceFlag);
    void signalLoadPlayerData(Player* player);
    void signalLoadingPlayersCount(int count);
    void signalLoadingPlayer(int current);
    void signalLoadingType(int type);
    void signalEditorNewMap(const QByteArray& buffer);
    void signalPlayFieldChanged(const QString& playfield);
    void signalSpeciesChanged(Player* player);
    void signalTeamColorChanged(Player* player);
    void signalInitFogOfWar();
    void signalGameStarted();
    void signalUpdateProduction(Unit* factory);
    void signalUpdateProductionOptions();
    void signalChangeTexMap(int x, int y, unsigned int textureCount, unsigned int* textures, unsigned char* alpha);
    void signalAddChatSystemMessage(const QString& fromName, const QString& text);
    void signalLoadExternalStuff(QDataStream& stream);
    void signalSaveExternalStuff(QDataStream& stream);
    void signalLoadExternalStuffFromXML(const QDomElement& root);
    void signalSaveExternalStuffAsXML(QDomElement& root);
    void signalPlayerKilled(Player* player);

public Q_SLOTS:
    void slotSetGameSpeed(int speed);
    void slotTogglePause();
    void slotAdvanceComputerPlayers(unsigned int advanceCount, bool advanceFlag);
    void slotUpdateProductionOptions();
    void slotAddChatSystemMessage(const QString& fromName, const QString& text);
    void slotAddChatSystemMessage(const QString& text);

protected Q_SLOTS:
    void slotNetworkData(int msgid, const QByteArray& buffer, quint32 receiver, quint32 sender);
    void slotSendAdvance();
    void slotReplacePlayerIO(KPlayer* player, bool* remove);
    void slotPlayerJoinedGame(KPlayer* player);
    void slotPlayerLeftGame(KPlayer* player);
    void slotProcessDelayed();
    void slotPropertyChanged(KGamePropertyBase* property);

public Q_SLOTS:
    // Public so the advance scheduler can put it on a single-shot timer.
    void slotReceiveAdvance();

protected Q_SLOTS:
    void slotDebugOutput(const QString& area, const char* data, int level);

protected:
    bool playerInput(QDataStream& msg, KPlayer* player) override;
    bool loadgame(QDataStream& stream, bool network, bool reset) override;
    bool savegame(QDataStream& stream, bool network, bool saveplayers) override;
    // The framework's part of savegame. Today's framework never reports a
    // failure; a game whose framework data cannot be written must still
    // leave the end marker out, so tests stand in for such a framework here.
    virtual bool saveFrameworkGame(QDataStream& stream, bool network, bool saveplayers);

private:
    void removeAllPlayers();
    bool senderMayDebug(int msgid, quint32 playerId) const;

    class VornaPrivate;
    VornaPrivate* d;
};
