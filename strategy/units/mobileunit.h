#pragma once
// A unit that moves on land, water or in the air. Each move call picks the
// next waypoint, accelerates or brakes, sets the velocity and facing, then
// checks the cell ahead: a blocked unit waits, searches a new path twice and
// then gives up; a unit about to leave the canvas stops.
#include "unit.h"

#include <QRect>

class MobileUnit : public Unit
{
public:
    enum PropertyIds { IdMovingFailed = 323, IdPathRecalculated = 324, IdPathAge = 325 };

    MobileUnit(const UnitProperties* prop, Player* owner, VornaCanvas* canvas);
    ~MobileUnit() override;

    void advanceMoveInternal(unsigned int advanceCount) override;
    void advanceMoveCheck() override;
    void advanceFollow(unsigned int advanceCount) override;
    void stopMoving() override;
    void newPath() override;
    void turnTo(int direction);
    void turnTo();
    virtual QRect boundingRect() const;
    bool checkWaypoint(const QPoint& point);
    bool attackEnemyUnitsInRangeWhileMoving();

    unsigned int movingFailed() const { return mMovingFailed.value(); }
    unsigned int pathRecalculated() const { return mPathRecalculated.value(); }
    unsigned int pathAge() const { return mPathAge.value(); }
    bool waypointReached() const { return mWaypointReached; }

    bool saveAsXML(QDomElement& root) override;
    bool loadFromXML(const QDomElement& root) override;

private:
    // Where a corner of the advanced box left the canvas, for the messages.
    QString offCanvasProblem(int cornerX, int cornerY, bool bottomRight) const;

    KGameProperty<unsigned int> mMovingFailed;
    KGameProperty<unsigned int> mPathRecalculated;
    KGameProperty<unsigned int> mPathAge;
    bool mWaypointReached = false;
};
