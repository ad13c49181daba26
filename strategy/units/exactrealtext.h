#pragma once
// Real numbers written into unit files: the shortest general form that reads
// back as the same value, so a saved type loads with the values it had.
#include <QString>

namespace exactreal {

inline QString text(double value)
{
    for (int precision = 6; precision < 17; precision++) {
        const QString t = QString::number(value, 'g', precision);
        if (t.toDouble() == value)
            return t;
    }
    return QString::number(value, 'g', 17);
}

inline QString text(float value)
{
    for (int precision = 6; precision < 9; precision++) {
        const QString t = QString::number(double(value), 'g', precision);
        if (t.toFloat() == value)
            return t;
    }
    return QString::number(double(value), 'g', 9);
}

} // namespace exactreal
