#pragma once
// The few picture effects the command frame draws with: a brighter copy
// for the unfinished part of a production, a gray copy for choices that are
// not being produced, and the health bar's colour ramp.
#include <QColor>
#include <QImage>

class VnImageEffects
{
public:
    // Every colour channel times factor, clamped to 255; alpha is kept.
    static QImage intensity(const QImage& image, double factor);
    // amount 1.0 turns every pixel into its luminance; 0.0 keeps it.
    static QImage desaturate(const QImage& image, double amount);
    // top colour in the first row, bottom colour in the last.
    static QImage verticalGradient(const QSize& size, const QColor& top, const QColor& bottom);
};
