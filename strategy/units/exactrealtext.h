#pragma once
// Real numbers written into unit files: the shortest general form that reads
// back as the same value, so a saved type loads with the values it had.
#include <QString>
#include <cmath>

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

// Canvas units written as cells: the shortest text whose value, times 48 and
// truncated as the loader reads sizes, gives the same canvas units.
inline QString cellsText(unsigned int units)
{
    double cells = units / 48.0;
    for (int i = 0; i < 8 && (unsigned int)(text(cells).toDouble() * 48.0) != units; i++)
        cells = std::nextafter(cells, 1e300);
    return text(cells);
}

} // namespace exactreal
