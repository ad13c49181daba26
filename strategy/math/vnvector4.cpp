/*
 * Formats a four-float vector as fixed-point text with commas between the components; the member
 * form and the debug output both go through the static debugString().
 */
#include "vnvector4.h"

#include "vndebug.h"

#include <QString>

QString VnVector4::debugString(const VnVector4& v, int prec)
{
    return QString::fromLatin1("%1,%2,%3,%4")
        .arg(v.x(), 0, 'f', prec)
        .arg(v.y(), 0, 'f', prec)
        .arg(v.z(), 0, 'f', prec)
        .arg(v.w(), 0, 'f', prec);
}

QString VnVector4::debugString(int prec) const
{
    return debugString(*this, prec);
}

void VnVector4::debugVector(const VnVector4& v, int prec)
{
    vnDebug() << "vector: " << debugString(v, prec) << endl;
}
