/*
 * Turns clicks on the map into orders for the selected units and keeps the cursor and the
 * placement preview in step with them. action() locks an action chosen beforehand, and the next
 * click that succeeds carries it out and releases the lock. Without a lock, actionClicked() picks
 * the order from what lies under the point. The action methods check their own conditions, hand
 * the order to the local player input and return whether they sent one. Cursor and preview read
 * the same lock, so its state links all these paths.
 */
#include "vornabigdisplayinput.h"

#include "harvesterplugin.h"
#include "harvesterproperties.h"
#include "player.h"
#include "playerio.h"
#include "pluginproperties.h"
#include "productionplugin.h"
#include "refineryproperties.h"
#include "unit.h"
#include "unitaction.h"
#include "unitplugin.h"
#include "unitproperties.h"
#include "unitsoundevent.h"
#include "vndebug.h"
#include "vnmouseevent.h"
#include "vnselection.h"
#include "vnspecificaction.h"
#include "vnvector3.h"
#include "vorna.h"
#include "vornabigdisplaybase.h"
#include "vornacanvas.h"
#include "vornacollisions.h"
#include "vnglobal.h"
#include "vornaconfig.h"
#include "vornacursor.h"
#include "vornalocalplayerinput.h"
#include "vornaweaponproperties.h"

#include <KLocalizedString>

namespace {

// The order sounds come from the leader, and only for the local player's
// own units: an order given to a foreign unit is refused by its owner.
void playOrderSound(Unit* leader, Player* localPlayer, int event)
{
    if (leader && leader->owner() == localPlayer)
        leader->playSound(event);
}

bool onMap(const QPoint& p, const VornaCanvas* canvas)
{
    // The map size is in cells and the point in canvas units, 48 to a cell: a map 10 cells wide
    // accepts x from 0 to 479. Callers test this before dividing by 48, since -5 / 48 is 0 in C++
    // and would pass for the first cell.
    return p.x() >= 0 && p.y() >= 0 && p.x() < int(canvas->mapWidth()) * 48 && p.y() < int(canvas->mapHeight()) * 48;
}

// The unit type a factory's first, completed production would place.
const UnitProperties* completedUnitType(Unit* factory, Player* owner, ProductionPlugin** plugin)
{
    // Writes the plugin pointer only once a completed production is found, and a completed id of 0
    // means there is none. The owner must not be null.
    auto* production = factory ? static_cast<ProductionPlugin*>(factory->plugin(UnitPlugin::Production)) : nullptr;
    if (!production || !production->hasProduction() || production->completedProductionId() == 0)
        return nullptr;
    *plugin = production;
    return owner->unitProperties(production->completedProductionId());
}

} // namespace

VornaBigDisplayInput::VornaBigDisplayInput(VornaBigDisplayBase* parent) : VornaBigDisplayInputBase(parent)
{
    // -1 stands for no weapon chosen; action() sets the id and actionDropBomb() puts it back to
    // -1.
    mBombWeaponId = -1;
}

VornaBigDisplayInput::~VornaBigDisplayInput() = default;

VornaBigDisplayInputBase::CanSelectResult VornaBigDisplayInput::canSelect(Unit* unit)
{
    if (!unit)
        return SelectError;
    // Comes before the owner tests, so a unit without health is refused whoever owns it.
    if (unit->health() == 0)
        return NotSelectable;
    if (unit->owner() != localPlayer())
        return SelectableAlone;
    if (unit->isFacility())
        return SelectableAlone;
    // What remains is a living, mobile or at least non-facility unit of the local player;
    // selectAll() accepts only this result.
    return SelectableInGroup;
}

void VornaBigDisplayInput::action(const VnSpecificAction& a)
{
    VN_CHECK_POINTER(localPlayer());
    VN_CHECK_POINTER(selection());
    switch (a.type()) {
    case ActionMove:
    case ActionFollow:
    case ActionHarvest:
    case ActionRepair:
        // updateCursor() leaves the mode alone while an action is locked, so the cursor chosen
        // here stays until the lock is released.
        mCursorMode = CursorMove;
        break;
    case ActionAttack:
        mCursorMode = CursorAttack;
        break;
    case ActionDropBomb:
        mCursorMode = CursorAttack;
        // The locked action keeps only its type, so the weapon has to be remembered separately for
        // the click that drops the bomb.
        mBombWeaponId = a.weapon() ? int(a.weapon()->weaponId()) : -1;
        break;
    case ActionPlace:
        break;
    default:
        VN_ERROR() << "Invalid or unsupported action! type: " << a.type() << endl;
        // Returns before lockAction(), so an unsupported action neither locks anything nor
        // replaces an earlier lock.
        return;
    }
    lockAction(a.type());
}

void VornaBigDisplayInput::actionClicked(const VnMouseEvent& event)
{
    VnSelection* s = selection();
    VN_CHECK_POINTER(selection());
    VornaCanvas* c = canvas();
    VN_CHECK_POINTER(canvas());
    Player* local = localPlayer();
    VN_CHECK_POINTER(localPlayer());
    if (s->isEmpty())
        return;
    const VnVector3& p = event.canvasVector();
    if (!c->onCanvas(p)) {
        VN_ERROR() << QString::number(p.x(), 'g', 6) << "," << QString::number(p.y(), 'g', 6)
                  << " is not on the canvas!" << endl;
        return;
    }
    // May be null; the lookups here then behave as if no unit were at the point.
    VornaCollisions* col = c->collisions();
    if (actionLocked()) {
        bool done = false;
        switch (actionType()) {
        case ActionMove:
            done = actionMoveWithoutAttack(p);
            break;
        case ActionFollow:
            // Following needs a unit. A click on bare ground is ignored and the action stays
            // locked, so the player can click again.
            if (!col || !col->findUnitAt(p))
                return;
            done = actionFollow(p);
            break;
        case ActionHarvest:
            done = actionHarvest(p);
            break;
        case ActionRepair:
            done = actionRepair(p);
            break;
        case ActionAttack:
            // An attack aimed at empty ground becomes a move there that attacks.
            done = col && col->findUnitAt(p) ? actionAttack(p) : actionMoveWithAttack(p);
            break;
        case ActionDropBomb:
            done = actionDropBomb(p);
            break;
        case ActionPlace:
            done = actionBuild(p);
            break;
        default:
            VN_ERROR() << "Unsupported actiontype for locked action: " << actionType()
                      << endl;
            break;
        }
        // A failed action keeps its lock, for example a repair order clicked where no unit stands,
        // and the next click tries the same action again.
        if (done)
            unlockAction();
        return;
    }

    // A unit under fog is treated as absent, so the click acts as one on the ground and does not
    // give the unit away. The point (100, 50) lies in cell (2, 1).
    const bool fogged = local->isFogged(int(p.x()) / 48, int(p.y()) / 48);
    Unit* u = !fogged && col ? col->findUnitAt(p) : nullptr;
    if (u) {
        const bool foreign = u->owner() != local;
        // Foreign units are attacked when the selection can do so; the player's own units only
        // with the control button held. The order of the branches matters: the empty foreign
        // branch keeps foreign units from reaching repair, refine and follow.
        if ((foreign || event.controlButton()) && s->canAttackUnit(u)) {
            actionAttack(p);
        } else if (foreign) {
            // Nothing this selection can do to that unit.
        } else if (u->isFacility() && u->plugin(UnitPlugin::Repair)) {
            actionRepair(p);
        } else if (auto* refinery = static_cast<RefineryProperties*>(u->properties(PluginProperties::Refinery))) {
            if ((refinery->canRefineMinerals() && s->containsMineralHarvester())
                || (refinery->canRefineOil() && s->containsOilHarvester()))
                actionRefine(p);
        } else if (s->containsMobileUnit() && u->isMobile()) {
            actionFollow(p);
        }
        // A click on a visible unit ends here even if no branch gave an order, so it does not turn
        // into a move to that spot.
        return;
    }
    if (!s->containsMobileUnit())
        return;
    // A single selected unit tries to harvest first. actionHarvest() returns false without sending
    // an order if the unit is no harvester or cannot mine that cell, and the click then becomes a
    // move.
    if (s->count() == 1 && actionHarvest(p))
        return;
    // Without a configuration object, moving with attack is the default.
    if (!vnConfig() || vnConfig()->rmbMovesWithAttack())
        actionMoveWithAttack(p);
    else
        actionMoveWithoutAttack(p);
}

bool VornaBigDisplayInput::actionMoveWithoutAttack(const VnVector3& p)
{
    VnSelection* s = selection();
    VN_CHECK_POINTER(selection(), false);
    Player* local = localPlayer();
    VN_CHECK_POINTER(localPlayer(), false);
    VN_CHECK_POINTER(localPlayerInput(), false);
    mLocalPlayerInput->moveWithoutAttack(s->units(), int(p.x()), int(p.y()));
    playOrderSound(s->leader(), local, OrderMove);
    // True means that the order was handed on, which lets actionClicked() release the lock. It
    // says nothing about whether the units can reach the point.
    return true;
}

bool VornaBigDisplayInput::actionMoveWithAttack(const VnVector3& p)
{
    Player* local = localPlayer();
    VN_CHECK_POINTER(localPlayer(), false);
    VnSelection* s = selection();
    VN_CHECK_POINTER(selection(), false);
    VN_CHECK_POINTER(localPlayerInput(), false);
    mLocalPlayerInput->moveWithAttack(s->units(), int(p.x()), int(p.y()));
    playOrderSound(s->leader(), local, OrderAttack);
    return true;
}

bool VornaBigDisplayInput::actionAttack(const VnVector3& p)
{
    Player* local = localPlayer();
    VN_CHECK_POINTER(localPlayer(), false);
    VnSelection* s = selection();
    VN_CHECK_POINTER(selection(), false);
    VornaCanvas* c = canvas();
    VN_CHECK_POINTER(canvas(), false);
    VN_CHECK_POINTER(localPlayerInput(), false);
    // The target is looked up again from the point, as only the position is passed in. Both calls
    // in actionClicked() come after a unit was found at the same point.
    Unit* target = c->collisions() ? c->collisions()->findUnitAt(p) : nullptr;
    mLocalPlayerInput->attack(s->units(), target);
    playOrderSound(s->leader(), local, OrderAttack);
    return true;
}

bool VornaBigDisplayInput::actionFollow(const VnVector3& p)
{
    Player* local = localPlayer();
    VN_CHECK_POINTER(localPlayer(), false);
    VnSelection* s = selection();
    VN_CHECK_POINTER(selection(), false);
    VornaCanvas* c = canvas();
    VN_CHECK_POINTER(canvas(), false);
    VN_CHECK_POINTER(localPlayerInput(), false);
    // As with the attack, actionClicked() has already found a unit at this point before it calls.
    Unit* target = c->collisions() ? c->collisions()->findUnitAt(p) : nullptr;
    mLocalPlayerInput->follow(s->units(), target);
    playOrderSound(s->leader(), local, OrderMove);
    return true;
}

bool VornaBigDisplayInput::actionDropBomb(const VnVector3& p)
{
    Player* local = localPlayer();
    VN_CHECK_POINTER(localPlayer(), false);
    VnSelection* s = selection();
    VN_CHECK_POINTER(selection(), false);
    VN_CHECK_POINTER(localPlayerInput(), false);
    // Only the leader drops a bomb, however many units are selected.
    mLocalPlayerInput->dropBomb(s->leader(), mBombWeaponId, int(p.x()), int(p.y()));
    // The id serves one drop and must be cleared after it was passed on; the next bomb needs a new
    // call of action().
    mBombWeaponId = -1;
    playOrderSound(s->leader(), local, OrderAttack);
    return true;
}

bool VornaBigDisplayInput::actionHarvest(const VnVector3& p)
{
    VornaCanvas* c = canvas();
    VN_CHECK_POINTER(canvas(), false);
    VnSelection* s = selection();
    VN_CHECK_POINTER(selection(), false);
    Unit* leader = s->leader();
    auto* harvester = leader ? static_cast<HarvesterPlugin*>(leader->plugin(UnitPlugin::Harvester)) : nullptr;
    // Fails without a log entry, because actionClicked() also uses this method to find out whether
    // a lone unit can harvest at the point.
    if (!harvester)
        return false;
    if (!harvester->canMine(c->cellAt(p.x(), p.y())))
        return false;
    VN_CHECK_POINTER(localPlayerInput(), false);
    // The order goes to the leader alone, since only its plugin was checked against the cell.
    mLocalPlayerInput->harvest(leader, int(p.x()), int(p.y()));
    return true;
}

bool VornaBigDisplayInput::actionRepair(const VnVector3& p)
{
    VnSelection* s = selection();
    VN_CHECK_POINTER(selection(), false);
    VornaCanvas* c = canvas();
    VN_CHECK_POINTER(canvas(), false);
    Unit* target = c->collisions() ? c->collisions()->findUnitAt(p) : nullptr;
    if (!target)
        return false;
    // Only units below full health are sent: one at 80 of 100 joins the list, one at 100 does not.
    // A unit without properties has no known maximum and is left out.
    QList<Unit*> damaged;
    for (Unit* u : s->units()) {
        const UnitProperties* prop = u->unitProperties();
        if (prop && u->health() < prop->health())
            damaged.append(u);
    }
    VN_CHECK_POINTER(localPlayerInput(), false);
    mLocalPlayerInput->repair(damaged, target);
    return true;
}

bool VornaBigDisplayInput::actionRefine(const VnVector3& p)
{
    VnSelection* s = selection();
    VN_CHECK_POINTER(selection(), false);
    VornaCanvas* c = canvas();
    VN_CHECK_POINTER(canvas(), false);
    Unit* target = c->collisions() ? c->collisions()->findUnitAt(p) : nullptr;
    if (!target)
        return false;
    auto* refinery = static_cast<RefineryProperties*>(target->properties(PluginProperties::Refinery));
    QList<Unit*> fitting;
    if (!refinery) {
        VN_ERROR() << target->id() << " cannot refine" << endl;
    } else {
        // Sends only the harvesters whose resource the refinery takes. If it refines only oil, two
        // oil harvesters and a mineral harvester in the selection give a list of two.
        for (Unit* u : s->units()) {
            auto* harvester = static_cast<HarvesterProperties*>(u->properties(PluginProperties::Harvester));
            if (!harvester)
                continue;
            if ((refinery->canRefineMinerals() && harvester->canMineMinerals())
                || (refinery->canRefineOil() && harvester->canMineOil()))
                fitting.append(u);
        }
    }
    // Also reached when the target is no refinery, since the list was never filled in that case.
    if (fitting.isEmpty()) {
        vnError() << "[vornabigdisplayinput:" << __LINE__ << "] " << "MoveRefine: empty list!!" << endl;
        return false;
    }
    VN_CHECK_POINTER(localPlayerInput(), false);
    mLocalPlayerInput->refine(fitting, target);
    return true;
}

bool VornaBigDisplayInput::actionBuild(const VnVector3& p)
{
    Player* local = localPlayer();
    VN_CHECK_POINTER(localPlayer(), false);
    VnSelection* s = selection();
    VN_CHECK_POINTER(selection(), false);
    VornaCanvas* c = canvas();
    VN_CHECK_POINTER(canvas(), false);
    Unit* factory = s->leader();
    auto* production = factory ? static_cast<ProductionPlugin*>(factory->plugin(UnitPlugin::Production)) : nullptr;
    // Nothing is finished and waiting, so there is nothing to place; the result false keeps the
    // action locked.
    if (!production || !production->hasProduction() || production->completedProductionId() == 0)
        return false;
    const UnitProperties* prop = local->unitProperties(production->completedProductionId());
    if (!prop) {
        VN_ERROR() << "NULL unit properties" << endl;
        return false;
    }
    const QPoint pos(int(p.x()), int(p.y()));
    // onMap() must come first: the short circuit keeps canPlaceUnitAtCell() from being asked about
    // a cell outside the map.
    if (!onMap(pos, c) || !c->canPlaceUnitAtCell(prop, QPoint(pos.x() / 48, pos.y() / 48), production)) {
        if (Vorna* game = Vorna::vorna())
            game->slotAddChatSystemMessage(i18n("You can't place a %1 there", prop->name()));
        // The place action stays locked after a refused cell, so the player can try another one at
        // once.
        return false;
    }
    VN_CHECK_POINTER(localPlayerInput(), false);
    // The build order takes cells, unlike the move orders, which take canvas coordinates: a click
    // at (100, 50) builds at cell (2, 1).
    mLocalPlayerInput->build(production->currentProductionType(), factory, pos.x() / 48, pos.y() / 48);
    return true;
}

void VornaBigDisplayInput::slotMoveSelection(int cellX, int cellY)
{
    VN_CHECK_POINTER(localPlayer());
    VnSelection* s = selection();
    VN_CHECK_POINTER(selection());
    if (s->isEmpty())
        return;
    // Going through the normal click path means that a locked action, or a unit standing at the
    // cell's centre, decides the order just as with a real click.
    actionClicked(cellCentreClick(cellX, cellY));
}

void VornaBigDisplayInput::updateCursor()
{
    VornaCursor* cursor = bigDisplay() ? bigDisplay()->cursor() : nullptr;
    if (!cursor) {
        VN_ERROR() << "NULL cursor!!" << endl;
        return;
    }
    Player* local = localPlayer();
    VN_CHECK_POINTER(localPlayer());
    VnSelection* s = selection();
    VN_CHECK_POINTER(selection());
    VornaCanvas* c = canvas();
    VN_CHECK_POINTER(canvas());

    const VnVector3& v = cursorCanvasVector();
    if (!c->onCanvas(v)) {
        // Off the canvas an unlocked cursor falls back to the default, while a locked action keeps
        // the cursor that action() gave it.
        if (!actionLocked())
            mCursorMode = CursorDefault;
    } else if (!actionLocked()) {
        Unit* leader = s->leader();
        // The leader stands for the whole selection here; without one of the player's own there is
        // no order to hint at.
        if (!leader || leader->owner() != local) {
            mCursorMode = CursorDefault;
        } else {
            const QPoint pos = cursorCanvasPos();
            const int moveOrNot = leader->isMobile() ? CursorMove : CursorDefault;
            Unit* u = nullptr;
            // Fog is tested before the unit lookup, so the cursor looks as it does over empty
            // ground and does not betray a hidden unit.
            if (local->isFogged(pos.x() / 48, pos.y() / 48)) {
                mCursorMode = moveOrNot;
            } else if (!(u = c->collisions() ? c->collisions()->findUnitAt(v) : nullptr)) {
                mCursorMode = moveOrNot;
            } else if (u->owner() == local) {
                mCursorMode = CursorDefault;
            } else {
                const UnitProperties* prop = leader->unitProperties();
                // Weapons are judged by where the target is: a flying unit needs a leader that can
                // shoot at air units, any other one a leader that can shoot at land units.
                const bool canShoot =
                    prop && (u->isFlying() ? prop->canShootAtAirUnits() : prop->canShootAtLandUnits());
                // A leader that cannot shoot at it keeps the mode it had.
                if (canShoot)
                    mCursorMode = CursorAttack;
            }
        }
    }
    // Runs for locked and unlocked modes alike, so a mode set by action() reaches the screen here.
    cursor->setCursor(mCursorMode);
    cursor->setWidgetCursor(bigDisplay());
}

void VornaBigDisplayInput::updatePlacementPreviewData()
{
    Player* local = localPlayer();
    VN_CHECK_POINTER(localPlayer());
    VnSelection* s = selection();
    VN_CHECK_POINTER(selection());
    VornaCanvas* c = canvas();
    VN_CHECK_POINTER(canvas());
    // Clears the old preview before the conditions are tested, so each early return below leaves
    // none on display.
    bigDisplay()->setPlacementPreviewData(nullptr, false);
    if (!actionLocked() || actionType() != ActionPlace || s->isEmpty())
        return;
    Unit* leader = s->leader();
    if (leader->owner() != local)
        return;
    ProductionPlugin* production = nullptr;
    const UnitProperties* prop = completedUnitType(leader, local, &production);
    // A non-null prop implies that completedUnitType() has set production, so the test of prop
    // must stay first. Productions other than units get no preview.
    if (!prop || production->currentProductionType() != ProductionPlugin::ProduceUnit)
        return;
    const QPoint pos = cursorCanvasPos();
    // The same two tests as in actionBuild(), in the same order, so the preview shows as allowed
    // what a click there would accept. Change them together.
    const bool allowed = onMap(pos, c) && c->canPlaceUnitAtCell(prop, QPoint(pos.x() / 48, pos.y() / 48), production);
    bigDisplay()->setPlacementPreviewData(prop, allowed);
}

bool VornaBigDisplayInput::selectAll(const UnitProperties* type, bool replace)
{
    Player* local = localPlayer();
    VN_CHECK_POINTER(localPlayer(), false);
    if (!type || type->isFacility())
        return false;
    QList<Unit*> units;
    const QList<Unit*>* all = local->allUnits();
    if (all) {
        for (Unit* u : *all) {
            // Types are compared by pointer, so the caller has to pass the properties object that
            // the units themselves refer to. canSelect() also drops units without health.
            if (u->unitProperties() == type && canSelect(u) == SelectableInGroup)
                units.append(u);
        }
    }
    // With no match the current selection is left as it is, even if replace was asked for.
    if (units.isEmpty())
        return false;
    selectUnits(units, replace);
    return true;
}
