#pragma once
// Bombers and mine layers leave the point of their blast the same way.
#include "unit.h"
#include "vornacanvas.h"

#include <algorithm>

// Sends the unit distance canvas units away in the direction of its
// rotation turned by offset degrees, kept on the map; the move's result.
inline bool moveUnitAway(Unit* unit, float distance, int offset)
{
    float x = unit->x();
    float y = unit->y();
    // The remainder keeps the sign of the dividend: a negative direction
    // moves up.
    const int r = (int(unit->rotation()) + offset) % 360;
    if (r >= 45 && r <= 135)
        x += distance;
    if (r >= 225 && r <= 315)
        x -= distance;
    if (r >= 135 && r <= 225)
        y += distance;
    if (r <= 45 || r >= 315)
        y -= distance;
    if (VornaCanvas* c = unit->canvas()) {
        x = std::max(0.0f, std::min(x, float(c->mapWidth() * 48) - 48.0f));
        y = std::max(0.0f, std::min(y, float(c->mapHeight() * 48) - 48.0f));
    }
    return unit->moveTo(x, y, 0, false, true);
}
