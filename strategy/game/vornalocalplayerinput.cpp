/*
 * Turns the orders of the local player into byte messages and hands them to the game framework; no
 * unit is changed here. A message starts with its move id, followed by the fields of that order
 * and, for group orders, a counted list of unit ids. Objects travel as ids because pointers mean
 * nothing on another client. The order and width of the fields are the message format, so a change
 * here needs the same change where the message is read.
 */
#include "vornalocalplayerinput.h"

#include "player.h"
#include "playerinputid.h"
#include "unit.h"
#include "unitaction.h"
#include "vndebug.h"
#include "vnstream.h"
#include "vornaweaponproperties.h"

namespace {

// Writes the count, then one id per entry. A null entry is written as 0 rather than skipped, so
// that the count still matches the ids that follow: units 7, null and 9 give 3, 7, 0, 9.
void writeIds(QDataStream& stream, const QList<Unit*>& units)
{
    stream << quint32(units.count());
    for (const Unit* u : units)
        stream << quint32(u ? u->id() : 0);
}

// Gives 0 when either the unit or its owner is missing, so callers can write the field without a
// check of their own.
quint32 ownerId(const Unit* unit)
{
    return unit && unit->owner() ? unit->owner()->id() : 0;
}

quint32 unitId(const Unit* unit)
{
    return unit ? quint32(unit->id()) : 0;
}

} // namespace

VornaLocalPlayerInput::VornaLocalPlayerInput() = default;

VornaLocalPlayerInput::~VornaLocalPlayerInput() = default;

void VornaLocalPlayerInput::attachCommandFrame(VornaCommandFrameBase* frame, QObject* object,
                                               std::function<QList<Unit*>()> selection)
{
    // A second call changes nothing: the first frame, its connection and its selection callback
    // all stay in use.
    if (mCommandFrame) {
        VN_LINE_IN(vnError(), "virtual void VornaLocalPlayerInput::setCommandFrame(VornaCommandFrameBase*)")
                  << "CMDFRAME ALREADY SET!!!" << endl;
        return;
    }
    mCommandFrame = frame;
    mSelection = std::move(selection);
    // The connection is made by signature text, which needs only a QObject here and not the
    // complete frame type. Qt checks the text at run time, so a renamed signal or slot shows up as
    // a warning and not as a compile error.
    if (object) {
        connect(object, SIGNAL(signalAction(const VnSpecificAction&)), this,
                SLOT(slotAction(const VnSpecificAction&)));
    }
}

void VornaLocalPlayerInput::send(const QByteArray& message)
{
    QDataStream stream(message);
    sendInput(stream, true, 0);
}

void VornaLocalPlayerInput::move(QList<Unit*> units, int x, int y, bool attack)
{
    QByteArray b;
    VnDataStream s(&b, QIODevice::WriteOnly);
    // Moving units 7 and 9 to (100, 200) with attack writes MoveMove, 1, 100, 200, 2, 7, 9.
    s << qint32(MoveMove) << qint8(attack ? 1 : 0) << qint32(x) << qint32(y);
    writeIds(s, units);
    send(b);
}

void VornaLocalPlayerInput::moveWithoutAttack(QList<Unit*> units, int x, int y)
{
    move(units, x, y, false);
}

void VornaLocalPlayerInput::moveWithAttack(QList<Unit*> units, int x, int y)
{
    move(units, x, y, true);
}

void VornaLocalPlayerInput::attack(QList<Unit*> units, Unit* target)
{
    QByteArray b;
    VnDataStream s(&b, QIODevice::WriteOnly);
    s << qint32(MoveAttack) << unitId(target);
    writeIds(s, units);
    send(b);
}

void VornaLocalPlayerInput::build(int productionType, Unit* factory, int x, int y)
{
    QByteArray b;
    VnDataStream s(&b, QIODevice::WriteOnly);
    // The factory's id comes before its owner's id here, while repair and refine write the owner
    // first.
    s << qint32(MoveBuild) << qint32(productionType) << unitId(factory) << ownerId(factory) << qint32(x) << qint32(y);
    send(b);
}

void VornaLocalPlayerInput::harvest(Unit* unit, int x, int y)
{
    QByteArray b;
    VnDataStream s(&b, QIODevice::WriteOnly);
    s << qint32(MoveMine) << unitId(unit) << qint32(x) << qint32(y);
    send(b);
}

void VornaLocalPlayerInput::repair(QList<Unit*> units, Unit* repairYard)
{
    QByteArray b;
    VnDataStream s(&b, QIODevice::WriteOnly);
    s << qint32(MoveRepair) << ownerId(repairYard) << unitId(repairYard);
    writeIds(s, units);
    send(b);
}

void VornaLocalPlayerInput::refine(QList<Unit*> units, Unit* refinery)
{
    QByteArray b;
    VnDataStream s(&b, QIODevice::WriteOnly);
    s << qint32(MoveRefine) << ownerId(refinery) << unitId(refinery);
    writeIds(s, units);
    send(b);
}

void VornaLocalPlayerInput::stopUnits(QList<Unit*> units)
{
    // An empty list is refused here, whereas the other group orders send it with a count of 0.
    if (units.isEmpty()) {
        VN_LINE_IN(vnError(), "void VornaLocalPlayerInput::stopUnits(QPtrList<Unit>)") << "No units!" << endl;
        return;
    }
    QByteArray b;
    VnDataStream s(&b, QIODevice::WriteOnly);
    s << qint32(MoveStop);
    writeIds(s, units);
    send(b);
}

void VornaLocalPlayerInput::follow(QList<Unit*> units, Unit* target)
{
    QByteArray b;
    VnDataStream s(&b, QIODevice::WriteOnly);
    s << qint32(MoveFollow) << unitId(target);
    writeIds(s, units);
    send(b);
}

void VornaLocalPlayerInput::dropBomb(Unit* unit, int weaponId, int x, int y)
{
    QByteArray b;
    VnDataStream s(&b, QIODevice::WriteOnly);
    s << qint32(MoveDropBomb) << qint32(x) << qint32(y) << quint32(1) << unitId(unit) << qint32(weaponId);
    send(b);
}

void VornaLocalPlayerInput::layMine(const VnSpecificAction& action)
{
    const char* const signature = "void VornaLocalPlayerInput::layMine(const VnSpecificAction&)";
    // Checked before anything is written: unitId() would turn a null unit into 0, and the weapon
    // is dereferenced below.
    if (!action.unit()) {
        VN_LINE_IN(vnError(), signature) << "NULL unit" << endl;
        return;
    }
    if (!action.weapon()) {
        VN_LINE_IN(vnError(), signature) << "NULL weapon" << endl;
        return;
    }
    QByteArray b;
    VnDataStream s(&b, QIODevice::WriteOnly);
    s << qint32(MoveLayMine) << quint32(1) << unitId(action.unit()) << qint32(action.weapon()->weaponId());
    send(b);
}

void VornaLocalPlayerInput::placeUnit(Player* owner, unsigned long unitType, int x, int y)
{
    QByteArray b;
    VnDataStream s(&b, QIODevice::WriteOnly);
    // Editor messages carry two ids, MoveEditor and then the editor action. A null owner is
    // written as 0.
    s << qint32(MoveEditor) << qint32(MovePlaceUnit) << quint32(owner ? owner->id() : 0) << quint32(unitType)
      << qint32(x) << qint32(y);
    send(b);
}

void VornaLocalPlayerInput::changeHeight(int x, int y, float height)
{
    QByteArray b;
    VnDataStream s(&b, QIODevice::WriteOnly);
    s << qint32(MoveEditor) << qint32(MoveChangeHeight) << quint32(1) << qint32(x) << qint32(y) << height;
    send(b);
}

void VornaLocalPlayerInput::produceAction(const VnSpecificAction& action)
{
    const char* const signature = "virtual void VornaLocalPlayerInput::produceAction(const VnSpecificAction&)";
    if (!action.unit()) {
        VN_LINE_IN(vnError(), signature) << "NULL unit" << endl;
        return;
    }
    if (!action.owner()) {
        VN_LINE_IN(vnError(), signature) << "NULL production owner" << endl;
        return;
    }
    // The two cancel types give MoveStopProduce and every other type gives MoveProduce;
    // slotAction() lets only types from the production range through to this point.
    const bool stop = action.type() == ActionCancelUnitProduction || action.type() == ActionCancelTechResearch;
    QByteArray b;
    VnDataStream s(&b, QIODevice::WriteOnly);
    s << qint32(stop ? MoveStopProduce : MoveProduce) << qint32(action.productionType())
      << quint32(action.owner()->id()) << unitId(action.unit()) << quint32(action.productionId());
    send(b);
}

void VornaLocalPlayerInput::slotAction(const VnSpecificAction& action)
{
    const int type = action.type();
    // Both ends of the range belong to it.
    if (type >= ActionProduceBegin && type <= ActionProduceEnd) {
        produceAction(action);
    } else if (type == ActionStop) {
        // The selection is fetched when the stop action arrives, not when the frame was attached.
        // With no frame there is no callback, and the empty list ends in the error of stopUnits().
        stopUnits(mSelection ? mSelection() : QList<Unit*>());
    } else if (type == ActionLayMine) {
        layMine(action);
    } else {
        Q_EMIT signalAction(action);
    }
}
