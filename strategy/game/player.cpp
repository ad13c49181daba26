/*
 * Keeps all that belongs to one player and announces its changes through signals. Units enter
 * through addUnit(), which also ties their property handlers to the player, and leave through
 * unitDestroyed(), which updates counts and statistics. Property messages arrive in
 * slotNetworkData() and are offered to the units one by one; changes to certain properties come
 * back through slotUnitPropertyChanged(). The fog bits need initMap() before cells can be changed,
 * and each step that may fog cells again draws a new generation number. quitGame() resets this
 * state and serves construction, destruction and a new game alike.
 */
#include "player.h"

#include "facility.h"
#include "playerio.h"
#include "speciestheme.h"
#include "unit.h"
#include "unitproperties.h"
#include "upgradeproperties.h"
#include "vnbincoder.h"
#include "vndebug.h"
#include "vnprofilingscope.h"
#include "vorna.h"
#include "vornacustompropertyxml.h"
#include "vornaitempropertyhandler.h"
#include "vornamap.h"
#include "vornastatistics.h"

#include <libkdegamesprivate/kgame/kgamemessage.h>
#include <libkdegamesprivate/kgame/kgamepropertyhandler.h>

#include <QBitArray>
#include <QColor>
#include <QHash>
#include <QDomDocument>
#include <QDomElement>
#include <QTextStream>

namespace {
// Fog generations are unique over all players, so a player made where
// another one was deleted never repeats its numbers.
quint64 newFogGeneration()
{
    // The first number handed out is 1, so 0 never stands for a real generation.
    static quint64 last = 0;
    return ++last;
}
} // namespace

class PlayerPrivate
{
public:
    QList<Unit*> mUnits;
    // Where the unit of each id was last found in mUnits. The list also
    // changes behind the player's back (allUnits() hands it out), so an
    // entry is only a hint: it counts while the unit there still has that
    // id, and the list is searched from its start otherwise.
    mutable QHash<unsigned long, int> mUnitPositions;
    // Borrowed: quitGame() forgets the map without deleting it.
    VornaMap* mMap = nullptr;
    // Counts the handler ids given out by registerUnitHandler(). It is stored in save games so
    // that units made after loading don't reuse an id from before.
    int mUnitPropID = 0;
    QBitArray mFogged;
    quint64 mFogGeneration = newFogGeneration();
    // 32 bits on the wire and in save games, whatever the machine's long.
    KGameProperty<quint32> mMinerals;
    KGameProperty<quint32> mOil;
    VornaStatistics* mStatistics = nullptr;
    int mMobilesCount = 0;
    int mFacilitiesCount = 0;
    PlayerIO* mPlayerIO = nullptr;
};

Player::Player() : d(new PlayerPrivate)
{
    // Orders may come at any time; the player does not wait for a turn.
    setAsyncInput(true);
    connect(this, &KPlayer::signalNetworkData, this, &Player::slotNetworkData);
    if (KGamePropertyBase* name = dataHandler()->find(KGamePropertyBase::IdName))
        name->setPolicy(KGamePropertyBase::PolicyClean);
    else
        VN_ERROR() << "can't find name property" << endl;
    // Property ids count within one handler only, so this 258 is unrelated to the 258 of a unit's
    // handler in slotUnitPropertyChanged().
    d->mMinerals.registerData(258, dataHandler(), KGamePropertyBase::PolicyLocal, QStringLiteral("MineralCost"));
    d->mOil.registerData(259, dataHandler(), KGamePropertyBase::PolicyLocal, QStringLiteral("OilCost"));
    d->mPlayerIO = new PlayerIO(this);
    // Runs last because it creates the statistics and sets both stocks, which must be registered
    // by then.
    quitGame(false);
}

Player::~Player()
{
    // Units go while the theme and the private data still exist, since unitDestroyed() uses both.
    quitGame(true);
    // The stocks unregister before the handler goes with KPlayer.
    dataHandler()->clear();
    delete mSpeciesTheme;
    delete d->mPlayerIO;
    delete d;
    d = nullptr;
}

void Player::quitGame(bool destruct)
{
    mOutOfGame = false;
    d->mMobilesCount = 0;
    d->mFacilitiesCount = 0;
    d->mMap = nullptr;
    // A unit takes itself out of its owner's list when it is deleted.
    while (!d->mUnits.isEmpty()) {
        // Taking the unit out before deleting it makes the loop end whether or not the unit
        // removes itself; removing it a second time does nothing.
        Unit* unit = d->mUnits.takeFirst();
        delete unit;
    }
    d->mUnitPositions.clear();
    // Only after the units, because unitDestroyed() records each loss in the statistics.
    delete d->mStatistics;
    d->mStatistics = nullptr;
    if (!destruct) {
        d->mStatistics = new VornaStatistics;
        d->mMinerals.setLocal(0);
        d->mOil.setLocal(0);
        // initMap() keeps bits that are already there, so without this the next game would start
        // with the explored cells of the last one.
        d->mFogged.resize(0);
        d->mFogGeneration = newFogGeneration();
    }
}

void Player::loadTheme(const QString& speciesDir, const QColor& teamColor)
{
    setSpeciesTheme(new SpeciesTheme(speciesDir, teamColor));
}

void Player::setSpeciesTheme(SpeciesTheme* theme)
{
    // Setting the current theme again must not delete it, or the player would keep a dangling
    // pointer.
    if (theme == mSpeciesTheme)
        return;
    delete mSpeciesTheme;
    mSpeciesTheme = theme;
}

// Null as long as no theme is set, so callers have to check before they dereference it.
const QColor* Player::teamColor() const
{
    if (!mSpeciesTheme) {
        VN_ERROR() << "NULL theme" << endl;
        return nullptr;
    }
    return mSpeciesTheme->teamColor();
}

// Null without a theme and for a type the theme doesn't know; both cases are logged.
const UnitProperties* Player::unitProperties(unsigned long unitType) const
{
    if (!mSpeciesTheme) {
        VN_ERROR() << "NULL theme" << endl;
        return nullptr;
    }
    const UnitProperties* prop = mSpeciesTheme->unitProperties(unitType);
    if (!prop) {
        vnError() << "[" << __FILE__ << ":" << __LINE__ << "] " << "NULL unit properties (VERY EVIL BUG!!)" << endl;
        return nullptr;
    }
    return prop;
}

bool Player::advanceFlag() const
{
    return Vorna::mVorna ? Vorna::mVorna->advanceFlag() : false;
}

// With the default id of -1 the unit gets the next free handler id. A unit from a saved game
// passes its stored id, which leaves the counter untouched.
void Player::addUnit(Unit* unit, int dataHandlerId)
{
    if (!unit)
        return;
    d->mUnits.append(unit);
    registerUnitHandler(unit, dataHandlerId);
    if (unit->isMobile())
        d->mMobilesCount++;
    else
        d->mFacilitiesCount++;
}

// The wreck stays out of the list and both counts, so it cannot keep a beaten player in the game.
void Player::addWreck(Unit* unit, int dataHandlerId)
{
    if (unit)
        registerUnitHandler(unit, dataHandlerId);
}

void Player::registerUnitHandler(Unit* unit, int dataHandlerId)
{
    int id = dataHandlerId;
    // With the counter at 0 the first unit gets 1000 and the next one 1001. The ids have to match
    // on all clients, because slotNetworkData() finds the unit by them.
    if (id == -1)
        id = 1000 + d->mUnitPropID++;
    // These slots are looked up by their text at run time; after a renaming the code still
    // compiles, but the connection fails.
    unit->dataHandler()->registerHandler(id, this, SLOT(sendProperty(int, QDataStream&, bool*)),
                                         SLOT(slotUnitPropertyChanged(KGamePropertyBase*)));
}

void Player::unitDestroyed(Unit* unit)
{
    if (!unit) {
        VN_ERROR() << "Cannot remove NULL unit" << endl;
        return;
    }
    // The unit leaves the list first, so that hasMiniMap() below looks only at the remaining ones.
    // The unit itself must still be alive, as its id, kind and properties are read afterwards.
    d->mUnits.removeAll(unit);
    // Hints of later units are now off by one, which is harmless: if a unit moved from place 5 to
    // 4, findUnit() sees another id at 5, or the end of the list, and searches again.
    d->mUnitPositions.remove(unit->id());
    if (unit->isFacility()) {
        d->mStatistics->addLostFacility(unit);
        d->mFacilitiesCount--;
    } else {
        d->mStatistics->addLostMobileUnit(unit);
        d->mMobilesCount--;
    }
    const UnitProperties* prop = unit->unitProperties();
    // The minimap goes off only with the last unit that supports it.
    if (prop && prop->supportMiniMap() && !hasMiniMap()) {
        if (mSpeciesTheme)
            mSpeciesTheme->playSound(SpeciesTheme::SoundReportMinimapDeactivated);
        Q_EMIT signalShowMiniMap(false);
    }
}

Unit* Player::findUnit(unsigned long id) const
{
    const auto hint = d->mUnitPositions.constFind(id);
    if (hint != d->mUnitPositions.constEnd()) {
        const int at = hint.value();
        if (at < d->mUnits.count() && d->mUnits.at(at)->id() == id)
            return d->mUnits.at(at);
    }
    // Reached for an unknown id or an outdated hint. A hit refreshes the hint, so the next lookup
    // of this id is direct; a miss costs a walk over the whole list.
    for (int i = 0; i < d->mUnits.count(); i++) {
        Unit* u = d->mUnits.at(i);
        if (u->id() == id) {
            d->mUnitPositions.insert(id, i);
            return u;
        }
    }
    return nullptr;
}

// This is the live list, not a copy. The counts are kept by addUnit() and unitDestroyed(), so
// changes made through the pointer don't reach them.
QList<Unit*>* Player::allUnits()
{
    return &d->mUnits;
}

int Player::mobilesCount() const
{
    return d->mMobilesCount;
}

int Player::facilitiesCount() const
{
    return d->mFacilitiesCount;
}

bool Player::checkOutOfGame()
{
    // Worked out afresh on each call, whereas isOutOfGame() repeats the last result.
    mOutOfGame = d->mUnits.isEmpty();
    return mOutOfGame;
}

unsigned long Player::minerals() const
{
    return d->mMinerals.value();
}

void Player::setMinerals(unsigned long m)
{
    // Only the low 32 bits are kept, so 4294967296 would be stored as 0. setLocal() changes this
    // client's copy and sends no message.
    d->mMinerals.setLocal(quint32(m));
}

unsigned long Player::oil() const
{
    return d->mOil.value();
}

void Player::setOil(unsigned long o)
{
    d->mOil.setLocal(quint32(o));
}

VornaStatistics* Player::statistics() const
{
    return d->mStatistics;
}

PlayerIO* Player::playerIO() const
{
    return d->mPlayerIO;
}

VornaMap* Player::map() const
{
    return d->mMap;
}

void Player::initMap(VornaMap* map, bool fogged)
{
    // Drawn before the early returns, so that results remembered for the old map are outdated in
    // all three cases.
    d->mFogGeneration = newFogGeneration();
    d->mMap = map;
    if (!map) {
        d->mFogged.resize(0);
        return;
    }
    if (d->mFogged.size() > 0)
        return;
    // One bit per cell, row after row: a map of 100 by 50 cells gets 5000 bits, all set to the
    // given start state.
    d->mFogged = QBitArray(int(map->width() * map->height()), fogged);
}

long Player::fogIndex(int x, int y) const
{
    // Only the linear index is checked, as an unsigned number: a negative
    // one lands outside.
    const long index = long(x) + long(y) * long(d->mMap->width());
    if (index < 0 || index >= long(d->mFogged.size())) {
        VN_ERROR() << "x=" << x << ",y=" << y << " out of range ("
                  << d->mFogged.size() << ")" << endl;
        return -1;
    }
    return index;
}

void Player::fog(int x, int y)
{
    if (!d->mMap)
        return;
    const long index = fogIndex(x, y);
    if (index < 0)
        return;
    d->mFogged.setBit(int(index));
    // The cell may have been visible until now, so anything remembered under the old number has to
    // be worked out again.
    d->mFogGeneration = newFogGeneration();
    Q_EMIT signalFog(x, y);
}

void Player::unfog(int x, int y)
{
    if (!d->mMap)
        return;
    const long index = fogIndex(x, y);
    if (index < 0)
        return;
    // The generation stays as it is, because clearing a bit never hides a cell. The signal follows
    // the change, so its receivers already see the cell unfogged.
    d->mFogged.clearBit(int(index));
    Q_EMIT signalUnfog(x, y);
}

bool Player::isFogged(int x, int y) const
{
    // Without a map nothing has been explored.
    if (!d->mMap)
        return true;
    const long index = fogIndex(x, y);
    // A cell outside the bits counts as fogged, after fogIndex() has logged it.
    if (index < 0)
        return true;
    return d->mFogged.testBit(int(index));
}

Player::FogBits Player::fogBits() const
{
    if (!d->mMap)
        return {};
    // The pointer leads to the player's own bits, so later calls of fog() and unfog() show through
    // it.
    return {&d->mFogged, long(d->mMap->width())};
}

quint64 Player::fogGeneration() const
{
    return d->mFogGeneration;
}

bool Player::hasMiniMap() const
{
    for (Unit* u : d->mUnits) {
        const UnitProperties* prop = u->unitProperties();
        if (prop && prop->supportMiniMap())
            return true;
    }
    return false;
}

void Player::facilityCompleted(Facility* facility)
{
    if (!facility) {
        VN_ERROR() << "NULL facility" << endl;
        return;
    }
    const UnitProperties* prop = facility->unitProperties();
    if (prop && prop->supportMiniMap()) {
        if (mSpeciesTheme)
            mSpeciesTheme->playSound(SpeciesTheme::SoundReportMinimapActivated);
        Q_EMIT signalShowMiniMap(true);
    }
}

bool Player::canBuild(unsigned long unitType) const
{
    const UnitProperties* prop = unitProperties(unitType);
    if (!prop)
        return false;
    // Each required type must be present in the sense of hasUnitWithType(); a type without
    // requirements can be built at once.
    const QList<unsigned long> requirements = prop->requirements();
    for (unsigned long type : requirements) {
        if (!hasUnitWithType(type))
            return false;
    }
    return true;
}

// Needs all required technologies to be researched and all required units to be present. It does
// not ask whether the technology itself is already researched; hasTechnology() tells that.
bool Player::canResearchTech(unsigned long id) const
{
    if (!mSpeciesTheme) {
        VN_ERROR() << "NULL theme" << endl;
        return false;
    }
    const QMap<unsigned long, UpgradeProperties*> technologies = mSpeciesTheme->technologyList();
    const UpgradeProperties* tech = technologies.value(id);
    if (!tech) {
        VN_ERROR() << "no technology " << id << endl;
        return false;
    }
    for (unsigned long required : tech->requiredTechnologies()) {
        const UpgradeProperties* r = technologies.value(required);
        if (!r || !r->isResearched())
            return false;
    }
    for (unsigned long type : tech->requiredUnits()) {
        if (!hasUnitWithType(type))
            return false;
    }
    return true;
}

bool Player::save(QDataStream& stream)
{
    if (!KPlayer::save(stream)) {
        VN_ERROR() << "Couldn't save KPlayer" << endl;
        return false;
    }
    if (mSpeciesTheme) {
        stream << mSpeciesTheme->identifier();
        stream << *mSpeciesTheme->teamColor();
    } else {
        // Placeholders keep the layout of the stream the same without a theme. load() recognises
        // the null string and refuses such a player.
        stream << QString();
        stream << QColor(0, 0, 0);
    }
    stream << qint32(d->mUnitPropID);
    return true;
}

bool Player::load(QDataStream& stream)
{
    if (!KPlayer::load(stream)) {
        VN_ERROR() << "Couldn't load KPlayer" << endl;
        return false;
    }
    QString identifier;
    QColor color;
    // The order must mirror save(): identifier, colour, then the handler id counter.
    stream >> identifier;
    stream >> color;
    if (identifier.isNull()) {
        VN_ERROR() << "NULL species theme identifier" << endl;
        return false;
    }
    loadTheme(SpeciesTheme::speciesDirectory(identifier), color);
    qint32 counter = 0;
    stream >> counter;
    d->mUnitPropID = counter;
    return true;
}

bool Player::saveAsXML(QDomElement& root)
{
    VnProfilingScope scope(SavePlayerToXML);
    // The place in the player list, or -1 if the player isn't in it. The running game's list is
    // preferred over the global one.
    int position = -1;
    if (game())
        position = game()->playerList()->indexOf(this);
    else if (Vorna::mVorna)
        position = Vorna::mVorna->players().indexOf(this);
    root.setAttribute(QStringLiteral("Id"), position);
    root.setAttribute(QStringLiteral("NetworkPriority"), networkPriority());

    QDomDocument doc = root.ownerDocument();
    QDomElement handler = doc.createElement(QStringLiteral("DataHandler"));
    VornaCustomPropertyXML propertyXML;
    if (!propertyXML.saveAsXML(handler, dataHandler())) {
        VN_ERROR() << "Unable to save datahandler of player " << id() << endl;
        return false;
    }
    root.appendChild(handler);

    if (mSpeciesTheme) {
        root.setAttribute(QStringLiteral("SpeciesTheme"), mSpeciesTheme->identifier());
        // The colour is written as one decimal number with full alpha: pure red, 0xFFFF0000,
        // becomes 4294901760.
        root.setAttribute(QStringLiteral("TeamColor"), QString::number(mSpeciesTheme->teamColor()->rgb()));
    } else {
        VN_WARNING() << "NULL speciestheme while saving into XML" << endl;
    }
    root.setAttribute(QStringLiteral("UnitPropId"), QString::number(uint(d->mUnitPropID)));
    saveFogOfWar(root);

    QDomElement statistics = doc.createElement(QStringLiteral("Statistics"));
    d->mStatistics->saveAsXML(statistics);
    root.appendChild(statistics);
    return true;
}

// Reads properties, handler id counter, fog and statistics. The other attributes that saveAsXML()
// writes, such as theme and colour, are not read here. A failure returns at once and keeps what
// was loaded before it.
bool Player::loadFromXML(const QDomElement& root)
{
    const QDomElement handler = root.namedItem(QStringLiteral("DataHandler")).toElement();
    VornaCustomPropertyXML propertyXML;
    if (!propertyXML.loadFromXML(handler, dataHandler())) {
        VN_ERROR(260) << "unable to load player data handler (player=" << id() << ")"
                     << endl;
        return false;
    }
    // A missing attribute leaves the counter alone, while an unreadable one sets it to 0 and fails
    // the load.
    if (root.hasAttribute(QStringLiteral("UnitPropId"))) {
        bool ok = false;
        const uint counter = root.attribute(QStringLiteral("UnitPropId")).toUInt(&ok);
        d->mUnitPropID = ok ? int(counter) : 0;
        if (!ok) {
            VN_ERROR(260) << "Invalid UnitPropId value" << endl;
            return false;
        }
    }
    if (!root.namedItem(QStringLiteral("Fogged")).isNull()) {
        if (!loadFogOfWar(root)) {
            VN_ERROR(260) << "loading fog of war failed" << endl;
            return false;
        }
    }
    const QDomElement statistics = root.namedItem(QStringLiteral("Statistics")).toElement();
    if (!statistics.isNull())
        d->mStatistics->loadFromXML(statistics);
    return true;
}

bool Player::saveFogOfWar(QDomElement& root)
{
    QDomDocument doc = root.ownerDocument();
    QDomElement fogged = doc.createElement(QStringLiteral("Fogged"));
    fogged.appendChild(doc.createTextNode(VnBinCoder::bitArrayToString(d->mFogged)));
    root.appendChild(fogged);
    return true;
}

bool Player::loadFogOfWar(const QDomElement& root)
{
    // Comes first because the failing paths change the bits too, by fogging everything.
    d->mFogGeneration = newFogGeneration();
    const QDomElement fogged = root.namedItem(QStringLiteral("Fogged")).toElement();
    if (fogged.isNull()) {
        VN_ERROR(260) << "No Fogged tag found" << endl;
        d->mFogged.fill(true);
        return false;
    }
    const QString text = fogged.text();
    if (text.isEmpty()) {
        VN_ERROR(260) << "no content for Fogged tag found" << endl;
        d->mFogged.fill(true);
        return false;
    }
    d->mFogged = VnBinCoder::toBinary(text);
    // Without a map there is no size to compare, so the bits are accepted, and a later initMap()
    // keeps them.
    if (!d->mMap || uint(d->mFogged.size()) == d->mMap->width() * d->mMap->height())
        return true;
    VN_ERROR(260) << "fog of war loaded: " << d->mFogged.size()
                 << " map size: " << d->mMap->width() << "x" << d->mMap->height() << endl;
    return false;
}

void Player::writeGameLog(QTextStream& log)
{
    log << "Player: " << id() << Qt::endl;
    // The numbers carry no labels: minerals before oil here, mobile units before facilities on the
    // next line.
    log << minerals() << " " << oil() << Qt::endl;
    log << d->mMobilesCount << " " << d->mFacilitiesCount << Qt::endl;
    for (Unit* u : d->mUnits) {
        log << "Unit: " << u->id() << "  " << u->x() << " " << u->y() << " " << u->z() << "  " << u->rotation()
            << "  " << u->speed() << "  " << u->health() << "  " << u->work() << " " << u->advanceWork() << Qt::endl;
    }
    log << Qt::endl;
}

void Player::slotNetworkData(int msgid, const QByteArray& msg, quint32 sender, KPlayer*)
{
    QDataStream stream(msg);
    const bool isSender = game() ? sender == game()->gameId() : true;
    for (Unit* u : d->mUnits) {
        // KPlayer has taken IdUser off the message id, so it is added again to get the handler id.
        // The first unit whose handler accepts the message ends the search.
        if (u->dataHandler()->processMessage(stream, msgid + KGameMessage::IdUser, isSender))
            return;
    }
    // 70 is a message no unit handles; it is expected and dropped quietly.
    if (msgid != 70)
        VN_WARNING() << "Unknown message " << msgid << endl;
}

void Player::slotUnitPropertyChanged(KGamePropertyBase* prop)
{
    if (!prop) {
        VN_ERROR() << "NULL property" << endl;
        return;
    }
    switch (prop->id()) {
    case 256:
    case 257:
    case 258:
    case 261:
        break;
    default:
        return;
    }
    // The property doesn't know its unit, so the unit is found through the handler that sent the
    // signal. A direct call has no sender and ends in the error below.
    auto* handler = qobject_cast<VornaItemPropertyHandler*>(sender());
    VornaItemProperties* item = handler ? handler->item() : nullptr;
    if (!item) {
        VN_ERROR() << "NULL parent item for property handler" << endl;
        return;
    }
    if (item->rtti() < 200)
        return;
    if (Unit* unit = dynamic_cast<Unit*>(item))
        Q_EMIT signalUnitChanged(unit);
}

bool Player::hasUnitWithType(unsigned long typeId) const
{
    for (Unit* u : d->mUnits) {
        if (u->type() != typeId)
            continue;
        if (u->isMobile())
            return true;
        // A facility still under construction doesn't count, but the search goes on, as another
        // one of the type may be finished.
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
    // Applying an upgrade twice would repeat its effects, so a second report is refused.
    if (tech->isResearched()) {
        VN_ERROR() << "upgrade " << QStringLiteral("0x%1").arg(quintptr(tech), 0, 16) << " already researched!" << endl;
        return;
    }
    // Marked before the production options are refreshed, so that canResearchTech() already counts
    // it as a fulfilled requirement.
    tech->setResearched(true);
    tech->apply(this);
    if (Vorna* game = static_cast<Vorna*>(this->game()))
        game->slotUpdateProductionOptions();
}

