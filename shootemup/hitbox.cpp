/*
 * Stores the box as position and size, so moving keeps its size.
 */
#include "hitbox.h"

HitBox::HitBox(int l, int t, int w, int h)
    : left(l)
    , top(t)
    , width(w)
    , height(h)
{
}
