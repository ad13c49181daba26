/*
 * Supplies the plane geometry for collision tests, aiming and movement, with Vec2 as the value
 * that the shapes take, store and hand back. Circle, Rectangle and Sector each answer contains()
 * for a point, but with their own edge rules: a Circle leaves its rim out, a Rectangle takes its
 * edges in. A Rectangle sorts its corners when it is set, and its contains() relies on that order.
 */
#pragma once
// 2-D math in screen pixels: x to the right, y down. Angles are degrees,
// 0 along +x, 90 down the screen, -90 straight up.
#include <algorithm>
#include <cmath>
#include <iosfwd>

float degreesFromRadians(float x);
float radiansFromDegrees(float x);
float cosOfDegrees(float x);
float sinOfDegrees(float x);
float tanOfDegrees(float x);
float atanInDegrees(float x);
float atan2InDegrees(float y, float x);
float acosInDegrees(float x);
float asinInDegrees(float x);
float wrapAngle(float angle);
float angleDiff(float a, float b);
float absAngleDiff(float a, float b);
bool angleWithinRange(float angle, float first, float second);
float meanAngle(float a, float b);

// The constructor is not explicit, so a lone number converts to Vec2(number, 0) wherever a vector
// is expected. x and y are public, and Rectangle reads them directly.
class Vec2 {
public:
    // Inline: the collision tests of a frame build and measure vectors by
    // the hundred thousand.
    Vec2(float a = 0, float b = 0, bool polar = false) { set(a, b, polar); }
    void set(float a, float b, bool polar = false)
    {
        // In polar form a is the length and b the angle. fromPolar has to build its result from x
        // and y: using the polar constructor there would lead back here without end.
        if (polar) {
            *this = fromPolar(a, b);
        } else {
            x = a;
            y = b;
        }
    }
    static Vec2 fromPolar(float length, float angle);

    float getX() const { return x; }
    float getY() const { return y; }
    void setX(float v) { x = v; }
    void setY(float v) { y = v; }

    // The squares are summed in double, so large components neither overflow nor lose digits
    // before the root; (3, 4) gives 5.
    float length() const { return float(std::sqrt(double(x) * x + double(y) * y)); }
    float direction() const;
    float distanceTo(const Vec2& other) const { return (*this - other).length(); }

    Vec2 operator+(const Vec2& o) const { return Vec2(x + o.x, y + o.y); }
    Vec2 operator-(const Vec2& o) const { return Vec2(x - o.x, y - o.y); }
    Vec2 operator-() const { return Vec2(-x, -y); }
    Vec2 operator*(float f) const { return Vec2(x * f, y * f); }
    // There is no test for f = 0: the result then holds infinities or NaN, and comparisons with
    // NaN fail silently later.
    Vec2 operator/(float f) const { return Vec2(x / f, y / f); }
    // Takes f from both components: Vec2(10, 10) - 3 is (7, 7). Without this overload the 3 would
    // convert to Vec2(3, 0) and give (7, 10), which is how + treats a number.
    Vec2 operator-(float f) const { return Vec2(x - f, y - f); }
    Vec2& operator+=(const Vec2& o);
    Vec2& operator-=(const Vec2& o);
    Vec2& operator*=(float f);
    // Compares exactly, with no tolerance, so two results that differ only by rounding count as
    // different.
    bool operator!=(const Vec2& o) const { return x != o.x || y != o.y; }

    Vec2 scaleTo(float newLength);
    Vec2 rotate(float angle);
    Vec2 lerp(const Vec2& other, float f) const;
    Vec2 toLocal(const Vec2& origin, float angle) const;
    Vec2 toGlobal(const Vec2& origin, float angle) const;
    void print(bool polar = false) const;

    float x, y;
};

std::ostream& operator<<(std::ostream& os, const Vec2& v);

// With radius 0 a circle contains nothing, not even its own centre, because contains() asks for a
// distance strictly below the radius.
class Circle {
public:
    Circle();
    Circle(const Vec2& center, float radius);
    bool set(const Vec2& center, float radius);
    bool setRadius(float radius);
    void setCenter(const Vec2& c) { center = c; }
    const Vec2& getCenter() const { return center; }
    float getRadius() const { return radius; }
    // A point exactly on the circle is outside.
    bool contains(const Vec2& p) const { return radius > center.distanceTo(p); }
    int intersectionPoints(const Circle& other, Vec2& p1, Vec2& p2) const;
    float intersectionArea(const Circle& other) const;
    bool tangentPoints(const Vec2& p, Vec2& t1, Vec2& t2) const;
    void print(std::ostream& os) const;

private:
    Vec2 center;
    float radius;
};

// a*y + b*x + c = 0; a belongs to y, so a vertical line has a = 0.
class Line {
public:
    Line(float a = 666.66f, float b = 666.66f, float c = 666.66f);
    float getA() const { return a; }
    float getB() const { return b; }
    float getC() const { return c; }
    float getYGivenX(float x) const;
    float getXGivenY(float y) const;
    void print(std::ostream& os) const;
    Vec2 intersection(const Line& other) const;
    int circleIntersectionPoints(const Circle& circle, Vec2& p1, Vec2& p2) const;
    Line perpendicularThrough(const Vec2& p) const;
    Vec2 closestPointTo(const Vec2& p) const;
    float distanceTo(const Vec2& p) const;
    bool isBetween(const Vec2& p, const Vec2& end1, const Vec2& end2) const;
    static Line fromTwoPoints(const Vec2& p1, const Vec2& p2);
    static Line fromPointAndAngle(const Vec2& p, float angle);

private:
    // y = 2x + 3 can be held as a = 1, b = -2, c = -3, and x = 5 as a = 0, b = 1, c = -5.
    // Multiplying all three by one nonzero factor leaves the line the same, so equal lines may
    // have different coefficients.
    float a, b, c;
};

std::ostream& operator<<(std::ostream& os, const Line& l);

class Rectangle {
public:
    Rectangle();
    Rectangle(const Vec2& p1, const Vec2& p2) { set(p1, p2); }
    // Takes any two opposite corners in either order: (8, 1) and (2, 5) become topLeft (2, 1) and
    // bottomRight (8, 5). Unsorted corners would make contains() refuse every point.
    void set(const Vec2& p1, const Vec2& p2)
    {
        topLeft = Vec2(std::min(p1.x, p2.x), std::min(p1.y, p2.y));
        bottomRight = Vec2(std::max(p1.x, p2.x), std::max(p1.y, p2.y));
    }
    // Edges count as inside.
    bool contains(const Vec2& p) const
    {
        return topLeft.x <= p.x && p.x <= bottomRight.x && topLeft.y <= p.y && p.y <= bottomRight.y;
    }
    const Vec2& getTopLeft() const { return topLeft; }
    const Vec2& getBottomRight() const { return bottomRight; }
    void print(std::ostream& os) const;

private:
    Vec2 topLeft, bottomRight;
};

class Sector {
public:
    Sector(const Vec2& pos, float firstAngle, float secondAngle, float maxDistance, float minDistance = 0);
    void setPosition(const Vec2& p) { position = p; }
    void setAngles(float first, float second);
    // Stored as given; the caller keeps it no smaller than minDistance, since neither setter
    // compares the two.
    void setMaxDistance(float d) { maxDistance = d; }
    void setMinDistance(float d) { minDistance = d; }
    bool contains(const Vec2& p) const;
    void print(std::ostream& os) const;

private:
    Vec2 position;
    float firstAngle, secondAngle, maxDistance, minDistance;
};

float getLengthGeomSeries(float first, float ratio, float sum);
float sumGeomSeries(float first, float ratio, int n);
float CalcLengthGeomSeries(float first, float ratio);
float firstGeomSeries(float sum, float ratio, int n);
float getFirstInfGeomSeries(float sum, float ratio);
int solveQuadratic(float a, float b, float c, float& root1, float& root2);
