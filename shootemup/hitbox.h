#pragma once
#include "geometry.h"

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
