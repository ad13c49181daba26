#include "player.h"

#include "speciestheme.h"
#include "facility.h"
#include "unit.h"
#include "upgradeproperties.h"
#include "vndebug.h"
#include "vorna.h"
#include "vornaitempropertyhandler.h"
#include "vornamap.h"
#include "vornastatistics.h"

Player::Player() : mStatistics(new VornaStatistics) {}

Player::~Player()
{
    delete mStatistics;
    delete mSpeciesTheme;
}

void Player::setSpeciesTheme(SpeciesTheme* theme)
{
    delete mSpeciesTheme;
    mSpeciesTheme = theme;
}

const QColor* Player::teamColor() const
{
    return mSpeciesTheme ? mSpeciesTheme->teamColor() : nullptr;
}

bool Player::advanceFlag() const
{
    return Vorna::mVorna ? Vorna::mVorna->advanceFlag() : false;
}

void Player::addUnit(Unit* unit, int dataHandlerId)
{
    if (!unit)
        return;
    mUnits.append(unit);
    // Handler ids of a player's units start at 1000.
    const int id = dataHandlerId == -1 ? 1000 + mUnitHandlerCounter++ : dataHandlerId;
    unit->dataHandler()->registerHandler(id, this, SLOT(slotSendUnitProperty(int, QDataStream&, bool*)),
                                         SLOT(slotUnitPropertyChanged(KGamePropertyBase*)));
    if (unit->isFacility())
        mStatistics->addProducedFacility();
    else
        mStatistics->addProducedMobileUnit();
}

void Player::unitDestroyed(Unit* unit)
{
    if (!mUnits.removeAll(unit))
        return;
    if (unit->isFacility())
        mStatistics->addLostFacility();
    else
        mStatistics->addLostMobileUnit();
}

bool Player::checkOutOfGame()
{
    mOutOfGame = mUnits.isEmpty();
    return mOutOfGame;
}

void Player::initMap(VornaMap* map)
{
    mMapWidth = map ? int(map->width()) : 0;
    mFog = QBitArray(map ? int(map->width() * map->height()) : 0, true);
}

bool Player::isFogged(int x, int y) const
{
    const long bit = long(x) + long(y) * mMapWidth;
    if (x < 0 || y < 0 || bit >= mFog.size()) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "x=" << x << ",y=" << y << " out of range (" << mFog.size() << ")"
                  << endl;
        return true;
    }
    return mFog.testBit(int(bit));
}

void Player::unfog(int x, int y)
{
    const long bit = long(x) + long(y) * mMapWidth;
    if (x < 0 || y < 0 || bit >= mFog.size())
        return;
    mFog.clearBit(int(bit));
}

bool Player::hasUnitWithType(unsigned long typeId) const
{
    for (Unit* u : mUnits) {
        if (u->type() != typeId)
            continue;
        if (u->isMobile())
            return true;
        if (u->isFacility() && static_cast<Facility*>(u)->isConstructionComplete())
            return true;
    }
    return false;
}

bool Player::hasTechnology(unsigned long id) const
{
    if (!mSpeciesTheme)
        return false;
    const UpgradeProperties* tech = mSpeciesTheme->technologyList().value(id, nullptr);
    return tech && tech->isResearched();
}

void Player::technologyResearched(ProductionPlugin*, unsigned long id)
{
    if (!mSpeciesTheme)
        return;
    UpgradeProperties* tech = mSpeciesTheme->technology(id);
    if (!tech)
        return;
    if (tech->isResearched()) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "upgrade " << QStringLiteral("0x%1").arg(quintptr(tech), 0, 16) << " already researched!" << endl;
        return;
    }
    tech->setResearched(true);
    tech->apply(this);
    if (Vorna* game = static_cast<Vorna*>(this->game()))
        game->slotUpdateProductionOptions();
}

void Player::facilityCompleted(Facility* facility)
{
    if (!facility) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "NULL facility" << endl;
        return;
    }
    if (facility->unitProperties() && facility->unitProperties()->supportMiniMap() && mSpeciesTheme)
        mSpeciesTheme->playSound(0);
}
