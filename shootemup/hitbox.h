#pragma once
#include "geometry.h"

#include <algorithm>

// The integer box through which every collision is tested. Both edges are
// inside: touching boxes collide.
class HitBox {
public:
    HitBox(int left = 0, int top = 0, int width = 0, int height = 0);
    int getLeft() const { return left; }
    int getTop() const { return top; }
    int getRight() const { return left + width; }
    int getBottom() const { return top + height; }
    void setLeft(int v) { left = v; }
    void setTop(int v) { top = v; }
    void setRight(int v) { left = v - width; }
    void setBottom(int v) { top = v - height; }
    void moveX(int d) { left += d; }
    void moveY(int d) { top += d; }

    bool collidesWithBox(const HitBox& other) const;
    // Tests five evenly spaced points of the way, nothing between them.
    bool collidesWithPath(const Vec2& oldPos, const Vec2& newPos) const;
    bool collidesWithCircle(const Circle& circle) const;

private:
    Rectangle asRectangle() const;
    int left, top, width, height;
};

// Inline: every shot is tested against every enemy in each frame.
inline Rectangle HitBox::asRectangle() const
{
    return Rectangle(Vec2(float(getLeft()), float(getTop())), Vec2(float(getRight()), float(getBottom())));
}

inline bool HitBox::collidesWithBox(const HitBox& o) const
{
    if (o.getBottom() < getTop() || getBottom() < o.getTop())
        return false;
    if (o.getRight() < getLeft() || getRight() < o.getLeft())
        return false;
    return true;
}

// A pixel of slack covers the rounding of the sampled points and of the
// distances: a test refused here would have failed anyway.
const float HIT_REJECT_SLACK = 1.0f;

inline bool HitBox::collidesWithPath(const Vec2& oldPos, const Vec2& newPos) const
{
    const Rectangle r = asRectangle();
    // Every shot is tested against every enemy in each frame, and nearly all
    // pairs are far apart: a path whose bounds miss the box cannot touch it.
    if (std::max(oldPos.x, newPos.x) + HIT_REJECT_SLACK < r.getTopLeft().x
        || std::min(oldPos.x, newPos.x) - HIT_REJECT_SLACK > r.getBottomRight().x
        || std::max(oldPos.y, newPos.y) + HIT_REJECT_SLACK < r.getTopLeft().y
        || std::min(oldPos.y, newPos.y) - HIT_REJECT_SLACK > r.getBottomRight().y)
        return false;
    if (r.contains(newPos) || r.contains(oldPos))
        return true;
    const Vec2 step = (newPos - oldPos) / 4;
    for (int k = 1; k <= 3; ++k)
        if (r.contains(oldPos + step * float(k)))
            return true;
    return false;
}

inline bool HitBox::collidesWithCircle(const Circle& circle) const
{
    const Rectangle r = asRectangle();
    // A centre farther from the box than the radius along one axis is
    // neither inside nor near a corner.
    const Vec2& c = circle.getCenter();
    const float reach = circle.getRadius() + HIT_REJECT_SLACK;
    if (c.x + reach < r.getTopLeft().x || c.x - reach > r.getBottomRight().x || c.y + reach < r.getTopLeft().y
        || c.y - reach > r.getBottomRight().y)
        return false;
    if (r.contains(circle.getCenter()))
        return true;
    const float l = float(getLeft()), t = float(getTop()), rt = float(getRight()), b = float(getBottom());
    return circle.contains(Vec2(l, t)) || circle.contains(Vec2(rt, b)) || circle.contains(Vec2(l, b))
        || circle.contains(Vec2(rt, t));
}
