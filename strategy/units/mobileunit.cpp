/*
 * Moves a unit along its waypoints in two phases. advanceMoveInternal() turns the current waypoint
 * into a velocity and a facing, and advanceMoveCheck() then tests the box that velocity leads to
 * and the waypoint's cell, so it must run second. Between calls the phases share the path's age,
 * the count of blocked calls and the count of repeated searches; stopMoving() and newPath() reset
 * what belongs to an ended move or an old path.
 */
#include "mobileunit.h"

#include "player.h"
#include "vndebug.h"
#include "vnitemlist.h"
#include "vnvector3.h"
#include "vorna.h"
#include "vornacanvas.h"
#include "vornacollisions.h"

#include <QDomElement>
#include <algorithm>
#include <cmath>
#include <krandomsequence.h>

namespace {
const int moveArea = 401;

// Null when the unit has no game; both callers then use 0 in place of a draw.
KRandomSequence* gameRandom(const Unit* unit)
{
    Vorna* game = unit->game();
    return game ? game->random() : nullptr;
}

// Limits value to the range -step to step, so step must not be negative: with step 5, 100 becomes
// 5 and -2 stays -2.
int clampStep(int value, int step)
{
    return std::max(-step, std::min(step, value));
}
} // namespace

MobileUnit::MobileUnit(const UnitProperties* prop, Player* owner, VornaCanvas* canvas) : Unit(prop, owner, canvas)
{
    registerData(&mMovingFailed, IdMovingFailed);
    registerData(&mPathRecalculated, IdPathRecalculated);
    registerData(&mPathAge, IdPathAge);
    mMovingFailed.setLocal(0);
    mPathRecalculated.setLocal(0);
    mPathAge.setLocal(0);
    mMovingFailed.setEmittingSignal(false);
    mPathRecalculated.setEmittingSignal(false);
    mPathAge.setEmittingSignal(false);
    setWork(WorkIdle);
    if (game())
        game()->slotUpdateProductionOptions();
    if (prop)
        setParticleSystems(prop->newConstructedParticleSystems(x() + float(width() / 2), y() + float(height() / 2), z()));
    KRandomSequence* random = gameRandom(this);
    // getLong(359) yields 0 to 358, so new units face varied directions.
    const float r = random ? float(random->getLong(359)) : 0.0f;
    // The particle systems turn by the difference to the old rotation, so this must come before
    // setRotation(), after which the difference would be 0.
    rotateParticleSystems(r - rotation(), 0.0f, 0.0f, 1.0f);
    setRotation(r);
    if (prop) {
        setMaxSpeed(prop->speed());
        setAccelerationSpeed(prop->accelerationSpeed());
        setDecelerationSpeed(prop->decelerationSpeed());
    }
}

MobileUnit::~MobileUnit() = default;

void MobileUnit::advanceMoveInternal(unsigned int)
{
    if (maxSpeed() == 0.0f) {
        VN_ERROR(moveArea) << "unit " << id() << ": maxspeed == 0" << endl;
        stopMoving();
        return;
    }
    if (searchPath()) {
        // Returning before newPath() leaves the requested search to a later call, when no enemy
        // holds the unit up.
        if (attackEnemyUnitsInRangeWhileMoving())
            return;
        newPath();
    }
    if (waypointCount() == 0) {
        VN_ERROR(moveArea) << "unit " << id() << ": No waypoints" << endl;
        newPath();
        if (waypointCount() == 0) {
            VN_ERROR(moveArea) << "unit " << id() << ": Still no waypoints. Aborting"
                              << endl;
            stopMoving();
            return;
        }
    }
    // Equal work values mean the move is the order itself. Otherwise it serves another work, and
    // an attacker halts as soon as its target is within weapon range, without driving to the end
    // of the path.
    if (advanceWork() == work()) {
        if (moveAttacking() && target() && attackEnemyUnitsInRangeWhileMoving())
            return;
    } else if (work() == WorkAttack) {
        if (!target()) {
            VN_ERROR() << id() << " is in WorkAttack, but has NULL target!" << endl;
            stopAttacking();
            return;
        }
        const UnitProperties* prop = unitProperties();
        const unsigned long range = target()->isFlying() ? prop->maxAirWeaponRange() : prop->maxLandWeaponRange();
        if (inRange(range, target())) {
            stopMoving();
            return;
        }
    }
    QPoint wp = currentWaypoint();
    // When this is true, checkWaypoint() has already stopped the unit, so no velocity may be set
    // any more.
    if (checkWaypoint(wp))
        return;
    const int cx = int(x() + float(width() / 2));
    const int cy = int(y() + float(height() / 2));
    // Arrival needs an exact match of whole pixels, which the clamped velocity below makes
    // reachable.
    if (cx == wp.x() && cy == wp.y()) {
        waypointDone();
        mWaypointReached = true;
    }
    // The flag is a member so that it outlives the return below: a unit that pauses to shoot
    // handles the reached waypoint in a later call.
    if (mWaypointReached) {
        if (attackEnemyUnitsInRangeWhileMoving())
            return;
        mPathAge.setLocal(mPathAge.value() + 1);
        // The age counts waypoints reached, so a path is searched anew at its fifth waypoint, or
        // earlier when it runs out.
        if (mPathAge.value() > 4 || waypointCount() == 0)
            newPath();
        // The waypoint is read again, since waypointDone() or newPath() has changed the list.
        wp = currentWaypoint();
        if (checkWaypoint(wp))
            return;
        mWaypointReached = false;
    }
    if (slowDownAtDestination()) {
        // This is the braking distance v * v / (2 * a): speed 6 and deceleration 2 give 6 * 3 *
        // 0.5 = 9, so the unit brakes once the larger axis distance is 9 or less.
        const float brake = speed() * (speed() / decelerationSpeed()) * 0.5f;
        const int d = std::max(std::abs(cx - moveDestX()), std::abs(cy - moveDestY()));
        if (brake >= float(d))
            decelerate();
        else
            accelerate();
    } else {
        accelerate();
    }
    int s = int(speed());
    // A unit slower than one pixel per call would otherwise get a velocity of 0 and never arrive.
    if (s < 1)
        s = 1;
    // Each axis is limited on its own. With 7 pixels left and a step of 5 the velocities are 5 and
    // then 2, so the centre lands on the waypoint and does not overshoot it.
    setVelocity(float(clampStep(wp.x() - cx, s)), float(clampStep(wp.y() - cy, s)), 0.0f);
    setMoving(true);
    // The facing is derived from the velocity, so this must follow setVelocity().
    turnTo();
}

// Tests each coordinate alone, paired with 0, to find the axis that is out: a top of -3 gives
// "top==-3". It serves only the log messages and does not stop the unit.
QString MobileUnit::offCanvasProblem(int cornerX, int cornerY, bool bottomRight) const
{
    auto on = [&](int px, int py) { return canvas()->onCanvas(VnVector3(float(px), float(py), 0.0f)); };
    if (!on(0, cornerY))
        return QString::fromLatin1(bottomRight ? "bottom==%1" : "top==%1").arg(cornerY);
    if (!on(cornerX, 0))
        return QString::fromLatin1(bottomRight ? "right==%1" : "left==%1").arg(cornerX);
    VN_ERROR(moveArea) << "internal error: (0," << cornerY << ") and (" << cornerX
                      << ",0) are on canvas, but (" << cornerX << "," << cornerY << ") isn't !" << endl;
    return QStringLiteral("internal");
}

void MobileUnit::advanceMoveCheck()
{
    if (!canvas())
        return;
    const QRect r = boundingRectAdvanced();
    const QRect now = boundingRect();
    auto on = [&](int px, int py) { return canvas()->onCanvas(VnVector3(float(px), float(py), 0.0f)); };
    if (!on(r.left(), r.top())) {
        const QString problem = offCanvasProblem(r.left(), r.top(), false);
        VN_ERROR(moveArea) << "unit " << id() << " not on canvas (topLeftAdvanced): ("
                          << r.left() << ";" << r.top() << ")" << " problem was: " << problem << endl;
        VN_ERROR(moveArea) << "leaving unit a current topleft pos: (" << now.left() << ";"
                          << now.top() << ")" << endl;
        stopMoving();
        setWork(WorkIdle);
        return;
    }
    if (!on(r.right(), r.bottom())) {
        const QString problem = offCanvasProblem(r.right(), r.bottom(), true);
        VN_ERROR(moveArea) << "unit " << id() << " not on canvas (bottomRightAdvanced): ("
                          << r.right() << ";" << r.bottom() << ")" << "  current rightEdge: "
                          << QString::number(x() + float(width()) - 1.0f, 'g', 6)
                          << " ; current bottomEdge:" << QString::number(y() + float(height()) - 1.0f, 'g', 6)
                          << " ; xVelo: " << QString::number(xVelocity(), 'g', 6) << " ; (int)xVelo: "
                          << int(xVelocity()) << " ; yVelo: " << QString::number(yVelocity(), 'g', 6)
                          << " ; (int)yVelo: " << int(yVelocity()) << " problem was: " << problem << endl;
        VN_ERROR(moveArea) << "leaving unit a current bottomright pos: (" << now.right()
                          << ";" << now.bottom() << ")" << endl;
        stopMoving();
        setWork(WorkIdle);
        return;
    }
    if (waypointCount() == 0)
        return;
    const QPoint wp = currentWaypoint();
    // Waypoints are in pixels and cells are 48 wide, so x 120 lies in cell 2.
    if (collisions() && collisions()->cellOccupied(wp.x() / 48, wp.y() / 48, this, false)) {
        mMovingFailed.setLocal(mMovingFailed.value() + 1);
        setVelocity(0.0f, 0.0f, 0.0f);
        setSpeed(0.0f);
        // The unit still counts as moving during its first wait, but no longer after a repeated
        // search.
        setMoving(mPathRecalculated.value() == 0);
        if (mPathRecalculated.value() > 1) {
            stopMoving();
            return;
        }
        // A unit blocked without a break searches again on its 50th and 100th blocked call and
        // gives up on the 101st, when the search count is 2. A single free call resets both
        // counters.
        if (mMovingFailed.value() < 50)
            return;
        newPath();
        mPathAge.setLocal(0);
        mMovingFailed.setLocal(0);
        mPathRecalculated.setLocal(mPathRecalculated.value() + 1);
        return;
    }
    mMovingFailed.setLocal(0);
    mPathRecalculated.setLocal(0);
}

// The point (-1, -1) stands for no usable waypoint. True tells the caller that the unit was
// stopped here and that it must return.
bool MobileUnit::checkWaypoint(const QPoint& point)
{
    if (point != QPoint(-1, -1))
        return false;
    stopMoving();
    if (work() != WorkIdle)
        return true;
    KRandomSequence* random = gameRandom(this);
    // The new facing lies 45 degrees to the left up to 44 to the right of the old one, wrapped at
    // the full circle. Rotation 10 and draw 5 give a = 15 and b = -30, which becomes 330; rotation
    // 350 and draw 80 give 385, which becomes 25.
    const int a = int(rotation()) + (random ? int(random->getLong(90)) : 0);
    int b = a - 45;
    if (b < 0)
        b = a + 315;
    else if (b > 360)
        b = a - 405;
    setWantedRotation(b);
    setWork(WorkTurn);
    return true;
}

// Halts the unit while it shoots but leaves the waypoints alone, so the move can go on once no
// enemy is in range.
bool MobileUnit::attackEnemyUnitsInRangeWhileMoving()
{
    if (!moveAttacking() || !attackEnemyUnitsInRange())
        return false;
    setMoving(false);
    setVelocity(0.0f, 0.0f, 0.0f);
    setSpeed(0.0f);
    return true;
}

// Directions run clockwise in steps of 45 degrees from 0, which is up; 2 is right and 4 is down.
// Only the advance work changes, so the order behind the turn is kept.
void MobileUnit::turnTo(int direction)
{
    if (health() == 0) {
        VN_ERROR() << "unit is already destroyed!" << endl;
        return;
    }
    if (rotation() == float(direction * 45))
        return;
    setWantedRotation(direction * 45);
    setAdvanceWork(WorkTurn);
}

// Only the signs of the velocity matter: (3, -1) is direction 1, or 45 degrees. A unit with no
// velocity keeps its facing.
void MobileUnit::turnTo()
{
    const float vx = xVelocity();
    const float vy = yVelocity();
    int direction;
    if (vx == 0.0f && vy < 0.0f)
        direction = 0;
    else if (vx > 0.0f && vy < 0.0f)
        direction = 1;
    else if (vx > 0.0f && vy == 0.0f)
        direction = 2;
    else if (vx > 0.0f && vy > 0.0f)
        direction = 3;
    else if (vx == 0.0f && vy > 0.0f)
        direction = 4;
    else if (vx < 0.0f && vy > 0.0f)
        direction = 5;
    else if (vx < 0.0f && vy == 0.0f)
        direction = 6;
    else if (vx < 0.0f && vy < 0.0f)
        direction = 7;
    else
        return;
    turnTo(direction);
}

void MobileUnit::advanceFollow(unsigned int advanceCount)
{
    // Following is reconsidered only on every fifth count, which limits how often a path is
    // ordered.
    if (advanceCount % 5 != 0)
        return;
    Unit* t = target();
    if (!t) {
        VN_WARNING() << "cannot follow NULL unit" << endl;
        stopAttacking();
        return;
    }
    if (t->health() == 0) {
        stopAttacking();
        return;
    }
    const float d = std::max(std::fabs(x() - t->x()), std::fabs(y() - t->y()));
    // Within one cell on both axes the unit is close enough: offsets of 40 and 48 give 48 and no
    // move.
    if (d <= 48.0f)
        return;
    if (canvas() && canvas()->allItems()->contains(t)) {
        if (moveTo(t->x(), t->y(), 1, false, true))
            setAdvanceWork(WorkMove);
        else
            setWork(WorkIdle);
    } else {
        stopAttacking();
    }
}

void MobileUnit::stopMoving()
{
    Unit::stopMoving();
    mMovingFailed.setLocal(0);
    mPathRecalculated.setLocal(0);
    mWaypointReached = false;
    // Only units that brake at their destination lose their speed here; for others this method
    // leaves it as it is.
    if (slowDownAtDestination())
        setSpeed(0.0f);
}

void MobileUnit::newPath()
{
    Unit::newPath();
    mPathAge.setLocal(0);
    // Clears the request, or advanceMoveInternal() would search again on its next call.
    setSearchPath(0);
}

QRect MobileUnit::boundingRect() const
{
    if (width() < 48 || height() < 48) {
        VN_WARNING() << "width or height  < VN_TILE_SIZE - not supported!!" << endl;
        return VornaItem::boundingRect();
    }
    // The box is one cell whatever the unit's size. QRect's corners are inclusive, hence 47: x 96
    // covers 96 to 143.
    return QRect(QPoint(int(x()), int(y())), QPoint(int(x()) + 47, int(y()) + 47));
}

bool MobileUnit::saveAsXML(QDomElement& root)
{
    if (!Unit::saveAsXML(root)) {
        VN_ERROR() << "Unit not saved properly" << endl;
        return false;
    }
    root.setAttribute(QStringLiteral("Speed"), double(speed()));
    return true;
}

bool MobileUnit::loadFromXML(const QDomElement& root)
{
    if (!Unit::loadFromXML(root)) {
        VN_ERROR() << "Unit not loaded properly" << endl;
        return false;
    }
    if (root.hasAttribute(QStringLiteral("Speed"))) {
        bool ok = false;
        const float s = root.attribute(QStringLiteral("Speed")).toFloat(&ok);
        // toFloat() accepts texts such as "inf" and "nan", so the finite check is needed too. A
        // bad or absent speed does not fail the load; the current speed stays.
        if (!ok || !std::isfinite(s))
            VN_WARNING() << "Invalid value for Speed attribute" << endl;
        else
            setSpeed(s);
    }
    return true;
}
