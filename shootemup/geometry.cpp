/*
 * Plane geometry in single precision, with angles in degrees at every interface. The angle
 * functions wrap the maths library and deal with its edge cases; vectors build on them, and
 * circles, lines and sectors build on vectors. A Line is kept as a * y + b * x + c = 0, so a
 * belongs to y, and a == 0 means a vertical line, which most Line methods must treat apart.
 * Methods that look for points return how many there are, or whether there are any, and callers
 * should test that before using the points.
 */
#include "geometry.h"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace {
const double PI = 3.141592653589793;
}

float degreesFromRadians(float x) { return float(x * 180.0 / PI); }
float radiansFromDegrees(float x) { return float(x * PI / 180.0); }
float cosOfDegrees(float x) { return float(std::cos(radiansFromDegrees(x))); }
float sinOfDegrees(float x) { return float(std::sin(radiansFromDegrees(x))); }
float tanOfDegrees(float x) { return float(std::tan(radiansFromDegrees(x))); }
float atanInDegrees(float x) { return degreesFromRadians(float(std::atan(x))); }

// A vector with both parts under 0.001 is mostly rounding noise, so it gets the fixed direction 0.
float atan2InDegrees(float y, float x)
{
    if (std::fabs(y) < 0.001f && std::fabs(x) < 0.001f)
        return 0;
    return degreesFromRadians(float(std::atan2(y, x)));
}

// Rounding can push a cosine slightly over 1, where std::acos gives NaN; such input takes the
// angle of the nearest limit.
float acosInDegrees(float x)
{
    if (x >= 1)
        return 0;
    if (x <= -1)
        return 180;
    return degreesFromRadians(float(std::acos(x)));
}

float asinInDegrees(float x)
{
    if (x >= 1)
        return 90;
    if (x <= -1)
        return -90;
    return degreesFromRadians(float(std::asin(x)));
}

// Brings an angle into -180 to 180 by whole turns: 190 becomes -170. Both ends are kept as they
// are, so one direction can appear as 180 or as -180.
float wrapAngle(float angle)
{
    // Taking 360 from infinity leaves infinity, so the loop below would not end.
    if (!std::isfinite(angle))
        return angle;
    while (angle > 180)
        angle -= 360;
    while (angle < -180)
        angle += 360;
    return angle;
}

// The signed short way from b to a: 170 and -170 differ by 340, which wraps to -20.
float angleDiff(float a, float b) { return wrapAngle(a - b); }
float absAngleDiff(float a, float b) { return std::fabs(wrapAngle(a - b)); }

// The range runs from first upwards to second. One turn at most is added to each angle, so none
// may lie below -360. Equal bounds give the full circle.
bool angleWithinRange(float angle, float first, float second)
{
    if (angle < 0)
        angle += 360;
    if (first < 0)
        first += 360;
    if (second < 0)
        second += 360;
    if (first < second)
        return first < angle && angle < second;
    // The range crosses 0 here: -30 to 30 has become 330 to 30, and an angle of 10 passes by the
    // first test, 350 by the second.
    return angle <= second || angle >= first;
}

// Averages the two directions as unit vectors, so 170 and -170 meet at 180 (or -180) and not at 0.
// Opposite angles cancel out, and atan2InDegrees then gives 0.
float meanAngle(float a, float b)
{
    return wrapAngle(atan2InDegrees((sinOfDegrees(a) + sinOfDegrees(b)) / 2,
                                    (cosOfDegrees(a) + cosOfDegrees(b)) / 2));
}

Vec2 Vec2::fromPolar(float length, float angle)
{
    return Vec2(length * cosOfDegrees(angle), length * sinOfDegrees(angle));
}

float Vec2::direction() const { return atan2InDegrees(y, x); }

Vec2& Vec2::operator+=(const Vec2& o)
{
    x += o.x;
    y += o.y;
    return *this;
}

Vec2& Vec2::operator-=(const Vec2& o)
{
    x -= o.x;
    y -= o.y;
    return *this;
}

Vec2& Vec2::operator*=(float f)
{
    x *= f;
    y *= f;
    return *this;
}

// Changes this vector and returns a copy. One of length 0.001 or less has no usable direction and
// stays as it is, so the result need not have newLength.
Vec2 Vec2::scaleTo(float newLength)
{
    const float len = length();
    if (len > 0.001f)
        *this *= newLength / len;
    return *this;
}

Vec2 Vec2::rotate(float angle)
{
    *this = fromPolar(length(), direction() + angle);
    return *this;
}

Vec2 Vec2::lerp(const Vec2& other, float f) const { return *this * (1 - f) + other * f; }

// Shifts first, then turns back; toGlobal undoes this in the reverse order. With origin (10, 0)
// and angle 90, the point (10, 5) becomes (5, 0).
Vec2 Vec2::toLocal(const Vec2& origin, float angle) const
{
    Vec2 v = *this - origin;
    return v.rotate(-angle);
}

Vec2 Vec2::toGlobal(const Vec2& origin, float angle) const
{
    // rotate changes its own object, so it works on a copy.
    Vec2 v = *this;
    v.rotate(angle);
    return v + origin;
}

void Vec2::print(bool polar) const
{
    if (polar)
        std::cout << "( r: " << length() << ", phi: " << direction() << "  )";
    else
        std::cout << *this << std::endl;
}

std::ostream& operator<<(std::ostream& os, const Vec2& v)
{
    return os << "( " << v.x << ", " << v.y << " )";
}

Circle::Circle()
    : center(-1000, -1000)
    , radius(0)
{
}

Circle::Circle(const Vec2& c, float r) { set(c, r); }

bool Circle::set(const Vec2& c, float r)
{
    center = c;
    return setRadius(r);
}

// Zero, a negative value or NaN makes the radius 0 and returns false; set has moved the centre by
// then all the same.
bool Circle::setRadius(float r)
{
    if (r > 0) {
        radius = r;
        return true;
    }
    radius = 0;
    return false;
}

// a is the distance from this centre to the line through both points, h the distance of each point
// from the line of centres. Radii 5 and 5 at distance 6 give a = 3 and h = 4.
int Circle::intersectionPoints(const Circle& other, Vec2& p1, Vec2& p2) const
{
    const float d = center.distanceTo(other.center);
    // Circles with one centre count as having no points, even when equal; the division by d below
    // needs d above 0.
    if (d <= 0) {
        p1 = p2 = center;
        return 0;
    }
    const float a = (d * d + radius * radius - other.radius * other.radius) / (2 * d);
    const float h2 = radius * radius - a * a;
    const float h = h2 > 0 ? std::sqrt(h2) : 0;
    const Vec2 unit = (other.center - center) / d;
    const Vec2 base = center + unit * a;
    const Vec2 perp(-unit.y, unit.x);
    p1 = base + perp * h;
    p2 = base - perp * h;
    if (h2 < 0)
        return 0;
    if (h2 == 0)
        return 1;
    return 2;
}

float Circle::intersectionArea(const Circle& other) const
{
    const float d = center.distanceTo(other.center);
    if (d > radius + other.radius)
        return 0;
    // The smaller circle lies wholly inside the larger, so its full area is shared.
    if (d <= std::fabs(radius - other.radius)) {
        const float r = std::min(radius, other.radius);
        return 3.1415927f * r * r;
    }
    Vec2 p1, p2;
    if (intersectionPoints(other, p1, p2) != 2)
        return 0;
    const Vec2 m = (p1 + p2) / 2;
    const float h = p1.distanceTo(p2) / 2;
    float area = 0;
    for (const Circle* c : {this, &other}) {
        const float r = c->radius;
        // h / r can round to just over 1, where asin would give NaN.
        area += r * (r * std::asin(std::min(1.0f, h / r))) - h * m.distanceTo(c->center);
    }
    return area;
}

// Centre, touching point and p form a right triangle: radius 3 and distance 5 give tangents of
// length 4. When p is inside, t1 and t2 are left untouched.
bool Circle::tangentPoints(const Vec2& p, Vec2& t1, Vec2& t2) const
{
    if (contains(p))
        return false;
    const float dist = p.distanceTo(center);
    const float len = std::sqrt(std::max(0.0f, dist * dist - radius * radius));
    const float angle = dist > 0 ? degreesFromRadians(std::asin(std::min(1.0f, radius / dist))) : 0;
    const float dir = (center - p).direction();
    t1 = Vec2::fromPolar(len, dir + angle) + p;
    t2 = Vec2::fromPolar(len, dir - angle) + p;
    return true;
}

void Circle::print(std::ostream& os) const { os << "c:" << center << ", r:" << radius; }

Line::Line(float a_, float b_, float c_)
    : a(a_)
    , b(b_)
    , c(c_)
{
}

// A vertical line has no single y, so this reports it and returns 0, which looks like any other
// result.
float Line::getYGivenX(float x) const
{
    if (a == 0) {
        std::cerr << "(Line::getYGivenX) Cannot calculate Y coordinate: " << *this << std::endl;
        return 0;
    }
    return -(b * x + c) / a;
}

float Line::getXGivenY(float y) const
{
    if (b == 0) {
        std::cerr << "(Line::getXGivenY) Cannot calculate X coordinate\n";
        return 0;
    }
    return -(a * y + c) / b;
}

void Line::print(std::ostream& os) const
{
    if (a == 0) {
        os << "x = " << -c / b;
        return;
    }
    os << "y = ";
    if (b != 0)
        os << -b / a << "x ";
    if (c != 0)
        os << (c > 0 ? "- " : "+ ") << std::fabs(c / a);
}

std::ostream& operator<<(std::ostream& os, const Line& l)
{
    l.print(os);
    return os;
}

// The y must come from a line that is not vertical, hence the two cases first. The lines must not
// be parallel, as the last formula would divide by 0.
Vec2 Line::intersection(const Line& o) const
{
    if (a == 0) {
        const float x = -c / b;
        return Vec2(x, o.getYGivenX(x));
    }
    if (o.a == 0) {
        const float x = -o.c / o.b;
        return Vec2(x, getYGivenX(x));
    }
    const float x = (o.c * a - o.a * c) / (o.a * b - o.b * a);
    return Vec2(x, getYGivenX(x));
}

// Puts the line into the circle's equation and solves for the free coordinate. With no solution p1
// and p2 are still written, but only the count of 0 has meaning.
int Line::circleIntersectionPoints(const Circle& circle, Vec2& p1, Vec2& p2) const
{
    const Vec2 m = circle.getCenter();
    const float r = circle.getRadius();
    float s1 = 0, s2 = 0;
    if (std::fabs(a) < 0.001f) {
        // Vertical: x is fixed, solve for y.
        const float x = -c / b;
        const float dx = x - m.x;
        const int n = solveQuadratic(1, -2 * m.y, m.y * m.y + dx * dx - r * r, s1, s2);
        p1 = Vec2(x, s1);
        p2 = Vec2(x, s2);
        return n;
    }
    // y = k x + d
    const float k = -b / a, d = -c / a;
    // Centre (3, 4), radius 5 and the line y = 0 give e = -4 and x * x - 6 * x = 0, so x is 6 and
    // 0.
    const float e = d - m.y;
    const int n = solveQuadratic(1 + k * k, 2 * (k * e - m.x), m.x * m.x + e * e - r * r, s1, s2);
    p1 = Vec2(s1, k * s1 + d);
    p2 = Vec2(s2, k * s2 + d);
    return n;
}

Line Line::perpendicularThrough(const Vec2& p) const { return Line(b, -a, a * p.x - b * p.y); }

Vec2 Line::closestPointTo(const Vec2& p) const { return intersection(perpendicularThrough(p)); }

float Line::distanceTo(const Vec2& p) const { return p.distanceTo(closestPointTo(p)); }

// Expects both ends on this line. The foot of p lies between them when it is no farther from
// either end than they are apart.
bool Line::isBetween(const Vec2& p, const Vec2& end1, const Vec2& end2) const
{
    const Vec2 foot = closestPointTo(p);
    const float span = end1.distanceTo(end2);
    return foot.distanceTo(end1) <= span && foot.distanceTo(end2) <= span;
}

// Points (0, 1) and (2, 5) give a = 1, b = -2, c = -1, that is y = 2x + 1. Nearly equal x values
// make a vertical line, since the slope would divide by almost 0.
Line Line::fromTwoPoints(const Vec2& p1, const Vec2& p2)
{
    float a, b;
    if (std::fabs(p2.x - p1.x) < 0.001f) {
        a = 0;
        b = 1;
    } else {
        a = 1;
        b = -(p2.y - p1.y) / (p2.x - p1.x);
    }
    return Line(a, b, -a * p2.y - b * p2.x);
}

Line Line::fromPointAndAngle(const Vec2& p, float angle) { return fromTwoPoints(p, p + Vec2(1, angle, true)); }

Rectangle::Rectangle() {}

void Rectangle::print(std::ostream& os) const { os << "rect(" << topLeft << " " << bottomRight << ")"; }

Sector::Sector(const Vec2& pos, float first, float second, float maxD, float minD)
    : position(pos)
    , firstAngle(first)
    , secondAngle(second)
    , maxDistance(maxD)
    , minDistance(minD)
{
}

void Sector::setAngles(float first, float second)
{
    firstAngle = first;
    secondAngle = second;
}

// The position itself has no direction, so it is decided before the angle test.
bool Sector::contains(const Vec2& p) const
{
    const float d = position.distanceTo(p);
    if (d == 0 && minDistance == 0)
        return true;
    return minDistance <= d && d <= maxDistance
        && angleWithinRange((p - position).direction(), firstAngle, secondAngle);
}

void Sector::print(std::ostream& os) const
{
    os << "(p:" << position << " fst:" << firstAngle << " snd:" << secondAngle << " maxDist:" << maxDistance
       << " minDist:" << minDistance << ")";
}

// Solves the sum formula for the number of terms, which may be a fraction: 1, 2 and 7 give log 8 /
// log 2 = 3. The ratio must not be 1.
float getLengthGeomSeries(float first, float ratio, float sum)
{
    if (ratio < 0)
        std::cerr << "(Geometry:getLengthGeomSeries): negative ratio" << std::endl;
    const float t = (ratio - 1) * sum / first + 1;
    // A falling series never reaches this sum, as with first 1, ratio 0.5 and sum 2.
    if (t <= 0)
        return -1;
    return std::log(t) / std::log(ratio);
}

float sumGeomSeries(float first, float ratio, int n) { return first * (1 - std::pow(ratio, n)) / (1 - ratio); }

// Gives the sum of the endless series, not a number of terms: 1 and 0.5 give 2.
float CalcLengthGeomSeries(float first, float ratio)
{
    if (ratio > 1)
        std::cerr << "(Geometry:CalcLengthGeomSeries): series does not converge" << std::endl;
    return first / (1 - ratio);
}

// The inverse of sumGeomSeries: sum 7, ratio 2 and 3 terms give 1.
float firstGeomSeries(float sum, float ratio, int n) { return (1 - ratio) * sum / (1 - std::pow(ratio, n)); }

float getFirstInfGeomSeries(float sum, float ratio)
{
    if (ratio > 1)
        std::cerr << "(Geometry:getFirstInfGeomSeries):series does not converge" << std::endl;
    return (1 - ratio) * sum;
}

// Returns the number of real roots; a must not be 0. A discriminant within 0.001 of 0 counts as
// one double root, so a line that just touches a circle is not lost to rounding. With no root,
// root1 and root2 are not written.
int solveQuadratic(float a, float b, float c, float& root1, float& root2)
{
    const float d = b * b - 4 * a * c;
    if (std::fabs(d) < 0.001f) {
        root1 = root2 = -b / (2 * a);
        return 1;
    }
    if (d < 0)
        return 0;
    root1 = (-b + std::sqrt(d)) / (2 * a);
    root2 = (-b - std::sqrt(d)) / (2 * a);
    return 2;
}
