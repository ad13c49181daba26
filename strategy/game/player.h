#pragma once
// One player of a game: its species theme, units, fog of war, stocks and
// statistics. Every client holds a copy of every player; the property
// handlers of a player's units are registered with it, so their changes
// travel as messages of their owner.
#include <libkdegamesprivate/kgame/kplayer.h>

#include <QBitArray>
#include <QList>

class Facility;
class KGamePropertyBase;
class PlayerIO;
class PlayerPrivate;
class ProductionPlugin;
class QColor;
class QDomElement;
class QTextStream;
class SpeciesTheme;
class Unit;
class UnitProperties;
class VornaMap;
class VornaStatistics;

class Player : public KPlayer
{
    Q_OBJECT
public:
    Player();
    ~Player() override;

    // Drops the units, map, stocks and statistics; with destruct false the
    // player is ready for a new game.
    void quitGame(bool destruct = false);

    void loadTheme(const QString& speciesDir, const QColor& teamColor);
    SpeciesTheme* speciesTheme() const { return mSpeciesTheme; }
    // The player owns the theme from now on.
    void setSpeciesTheme(SpeciesTheme* theme);
    const QColor* teamColor() const;
    const UnitProperties* unitProperties(unsigned long unitType) const;
    bool advanceFlag() const;

    void addUnit(Unit* unit, int dataHandlerId = -1);
    // A wreck loaded from a saved game: its properties report to this
    // player as they did before its destruction, but it is none of the
    // player's units any more.
    void addWreck(Unit* unit, int dataHandlerId);
    void unitDestroyed(Unit* unit);
    Unit* findUnit(unsigned long id) const;
    QList<Unit*>* allUnits();
    int mobilesCount() const;
    int facilitiesCount() const;
    bool checkOutOfGame();
    bool isOutOfGame() const { return mOutOfGame; }

    unsigned long minerals() const;
    void setMinerals(unsigned long m);
    unsigned long oil() const;
    void setOil(unsigned long o);
    VornaStatistics* statistics() const;
    PlayerIO* playerIO() const;
    VornaMap* map() const;
    // There are no alliances: every other player is an enemy.
    bool isEnemy(const Player* other) const { return other && other != this; }

    // The fog of war: one bit per cell, set while the cell is unexplored. A
    // second initMap keeps bits already there (loaded from a save game).
    void initMap(VornaMap* map, bool fogged = true);
    void fog(int x, int y);
    void unfog(int x, int y);
    bool isFogged(int x, int y) const;
    // The bits behind isFogged() for a loop over many cells: bit
    // x + y * width is set while the cell is fogged. Null bits without a
    // map. They stay valid while the map does; fog() and unfog() change them.
    struct FogBits {
        const QBitArray* bits = nullptr;
        long width = 0;
        // What player->isFogged(x, y) answers (and reports) for the player
        // whose bits these are.
        bool isFogged(const Player* player, int x, int y) const
        {
            const long index = long(x) + long(y) * width;
            if (!bits || index < 0 || index >= long(bits->size()))
                return player->isFogged(x, y);
            return bits->testBit(int(index));
        }
    };
    FogBits fogBits() const;
    // A number that changes whenever a cell may have become fogged again
    // (fog(), a new map or bits, a loaded fog of war) and only then; no two
    // players ever share one. While it stays, cells once unfogged stay so.
    quint64 fogGeneration() const;

    bool hasMiniMap() const;
    void facilityCompleted(Facility* facility);
    bool canBuild(unsigned long unitType) const;
    bool canResearchTech(unsigned long id) const;

    bool load(QDataStream& stream) override;
    bool save(QDataStream& stream) override;
    bool saveAsXML(QDomElement& root);
    bool loadFromXML(const QDomElement& root);
    bool saveFogOfWar(QDomElement& root);
    bool loadFogOfWar(const QDomElement& root);
    void writeGameLog(QTextStream& log);

Q_SIGNALS:
    void signalLoadUnit(unsigned long unitType, unsigned long id, Player* owner);
    void signalUnitChanged(Unit* unit);
    void signalFog(int x, int y);
    void signalUnfog(int x, int y);
    void signalShowMiniMap(bool show);

public Q_SLOTS:
    void slotUnitPropertyChanged(KGamePropertyBase* prop);
    void slotNetworkData(int msgid, const QByteArray& msg, quint32 sender, KPlayer*);

private:
    // The fog index of a cell, or -1 (with the error line) outside the bits.
    long fogIndex(int x, int y) const;
    // The unit's properties report to this player under that handler id
    // (-1: the next free one).
    void registerUnitHandler(Unit* unit, int dataHandlerId);

    PlayerPrivate* d;
    SpeciesTheme* mSpeciesTheme = nullptr;
    bool mOutOfGame = false;

    // What units, facilities and technologies ask of their owner.
public:
    // A mobile unit, or a facility whose construction is complete.
    bool hasUnitWithType(unsigned long typeId) const;
    bool hasTechnology(unsigned long id) const;
    void technologyResearched(ProductionPlugin* plugin, unsigned long id);
};
