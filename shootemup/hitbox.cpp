#include "hitbox.h"

HitBox::HitBox(int l, int t, int w, int h)
    : left(l)
    , top(t)
    , width(w)
    , height(h)
{
}

Rectangle HitBox::asRectangle() const
{
    return Rectangle(Vec2(float(getLeft()), float(getTop())), Vec2(float(getRight()), float(getBottom())));
}

bool HitBox::collidesWithBox(const HitBox& o) const
{
    if (o.getBottom() < getTop() || getBottom() < o.getTop())
        return false;
    if (o.getRight() < getLeft() || getRight() < o.getLeft())
        return false;
    return true;
}

bool HitBox::collidesWithPath(const Vec2& oldPos, const Vec2& newPos) const
{
    const Rectangle r = asRectangle();
    if (r.contains(newPos) || r.contains(oldPos))
        return true;
    const Vec2 step = (newPos - oldPos) / 4;
    for (int k = 1; k <= 3; ++k)
        if (r.contains(oldPos + step * float(k)))
            return true;
    return false;
}

bool HitBox::collidesWithCircle(const Circle& circle) const
{
    const Rectangle r = asRectangle();
    if (r.contains(circle.getCenter()))
        return true;
    const float l = float(getLeft()), t = float(getTop()), rt = float(getRight()), b = float(getBottom());
    return circle.contains(Vec2(l, t)) || circle.contains(Vec2(rt, b)) || circle.contains(Vec2(l, b))
        || circle.contains(Vec2(rt, t));
}
