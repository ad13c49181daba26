#pragma once
// One player of a game: its species theme, units, fog of war, stocks and
// statistics.
#include <libkdegamesprivate/kgame/kplayer.h>

#include <QBitArray>
#include <QList>

class QColor;
class SpeciesTheme;
class Unit;
class VornaMap;
class VornaStatistics;

class Player : public KPlayer
{
    Q_OBJECT
public:
    Player();
    ~Player() override;

    int rtti() const override { return 1; }

    SpeciesTheme* speciesTheme() const { return mSpeciesTheme; }
    // The player owns its theme from now on.
    void setSpeciesTheme(SpeciesTheme* theme);
    const QColor* teamColor() const;
    bool advanceFlag() const;

    void addUnit(Unit* unit, int dataHandlerId);
    void unitDestroyed(Unit* unit);
    QList<Unit*>* allUnits() { return &mUnits; }
    bool checkOutOfGame();
    bool isOutOfGame() const { return mOutOfGame; }

    // Sizes the fog to the map: every cell starts fogged.
    void initMap(VornaMap* map);
    bool isFogged(int x, int y) const;
    void unfog(int x, int y);

    unsigned long minerals() const { return mMinerals; }
    void setMinerals(unsigned long m) { mMinerals = m; }
    unsigned long oil() const { return mOil; }
    void setOil(unsigned long o) { mOil = o; }
    bool hasUnitWithType(unsigned long typeId) const;
    VornaStatistics* statistics() const { return mStatistics; }
    bool isEnemy(const Player* other) const { return other && other != this; }

Q_SIGNALS:
    // A unit of this player changed (health, work); order buttons follow it.
    void signalUnitChanged(Unit* unit);

private Q_SLOTS:
    void slotUnitPropertyChanged(KGamePropertyBase*) {}
    void slotSendUnitProperty(int, QDataStream&, bool*) {}

private:
    SpeciesTheme* mSpeciesTheme = nullptr;
    QList<Unit*> mUnits;
    int mUnitHandlerCounter = 0;
    bool mOutOfGame = false;
    QBitArray mFog;
    int mMapWidth = 0;
    unsigned long mMinerals = 0;
    unsigned long mOil = 0;
    VornaStatistics* mStatistics;
};
