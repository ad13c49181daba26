/*
 * Compares vectors and triangles within a tolerance, formats vectors for debug output and moves
 * them through a QDataStream. The triangle helpers rest on the component-wise comparison, and the
 * stream operators turn each float into its 32 bits and back.
 */
#include "vnvector3.h"

#include "vndebug.h"

#include <QDataStream>
#include <QString>
#include <cmath>
#include <cstring>

bool VnVector3::isEqual(const float* a, const float* b, float diff)
{
    for (int i = 0; i < 3; i++) {
        // Each component is checked by itself, and a difference equal to diff still passes: this
        // is a box around the point, not a distance.
        if (std::fabs(a[i] - b[i]) > diff) {
            return false;
        }
    }
    return true;
}

bool VnVector3::isAdjacent(const VnVector3* face1, const VnVector3* face2)
{
    if (!face1 || !face2) {
        return false;
    }
    int shared = 0;
    for (int i = 0; i < 3; i++) {
        for (int j = 0; j < 3; j++) {
            if (face1[i].isEqual(face2[j], 0.001f)) {
                shared++;
                // One corner of face1 counts once, however many corners of face2 it matches. Two
                // equal faces give 3 and are adjacent too.
                break;
            }
        }
    }
    return shared >= 2;
}

int VnVector3::findPoint(const VnVector3& point, const VnVector3* array)
{
    for (int i = 0; i < 3; i++) {
        if (point.isEqual(array[i], 0.001f)) {
            return i;
        }
    }
    return -1;
}

QString VnVector3::debugString(const VnVector3& v, int prec)
{
    return QString::fromLatin1("%1,%2,%3")
        .arg(v.x(), 0, 'f', prec)
        .arg(v.y(), 0, 'f', prec)
        .arg(v.z(), 0, 'f', prec);
}

QString VnVector3::debugString(int prec) const
{
    return debugString(*this, prec);
}

void VnVector3::debugVector(const VnVector3& v, int prec)
{
    vnDebug() << "vector: " << debugString(v, prec) << endl;
}

// The stored form is always three 32-bit IEEE floats, whatever precision the
// stream was set to: files written by older versions hold 12 bytes per vector.
static quint32 floatBits(float f)
{
    quint32 bits;
    std::memcpy(&bits, &f, sizeof(bits));
    return bits;
}

static float bitsFloat(quint32 bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof(f));
    return f;
}

QDataStream& operator<<(QDataStream& s, const VnVector3& v)
{
    s << floatBits(v.x()) << floatBits(v.y()) << floatBits(v.z());
    return s;
}

QDataStream& operator>>(QDataStream& s, VnVector3& v)
{
    quint32 x = 0;
    quint32 y = 0;
    quint32 z = 0;
    s >> x >> y >> z;
    // A stream that ends early leaves zeros here, which are the bits of 0.0f; the stream's status
    // tells the caller.
    v.set(bitsFloat(x), bitsFloat(y), bitsFloat(z));
    return s;
}
