/*
 * Computes new pictures and leaves the ones passed in unchanged. The two filters work on an ARGB32
 * copy, where each pixel is one QRgb whose colours are not multiplied by alpha, while the gradient
 * fills whole rows. All three send their colour results through clampChannel().
 */
#include "vnimageeffects.h"

#include <algorithm>

static int clampChannel(double v)
{
    // The cast drops the fraction, so callers that want rounding add 0.5 first. intensity() does
    // not: 101 * 1.5 gives 151.
    return std::clamp(int(v), 0, 255);
}

QImage VnImageEffects::intensity(const QImage& image, double factor)
{
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); y++) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); x++) {
            const QRgb p = line[x];
            line[x] = qRgba(clampChannel(qRed(p) * factor), clampChannel(qGreen(p) * factor),
                            clampChannel(qBlue(p) * factor), qAlpha(p));
        }
    }
    return out;
}

QImage VnImageEffects::desaturate(const QImage& image, double amount)
{
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    amount = std::clamp(amount, 0.0, 1.0);
    for (int y = 0; y < out.height(); y++) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); x++) {
            const QRgb p = line[x];
            const int grey = qGray(p);
            // Moves a channel toward grey by the given share: 200 with grey 100 and amount 0.5
            // gives 150. At 1.0 all three channels end up equal.
            auto mix = [&](int c) { return clampChannel(c + (grey - c) * amount + 0.5); };
            line[x] = qRgba(mix(qRed(p)), mix(qGreen(p)), mix(qBlue(p)), qAlpha(p));
        }
    }
    return out;
}

QImage VnImageEffects::verticalGradient(const QSize& size, const QColor& top, const QColor& bottom)
{
    if (size.isEmpty())
        return QImage();
    QImage out(size, QImage::Format_RGB32);
    // A single row would make this 0 and divide by zero below. With 5 rows it is 4, so row 2 lies
    // at 0.5 and a channel running from 0 to 255 becomes 128 there.
    const int last = std::max(1, size.height() - 1);
    for (int y = 0; y < size.height(); y++) {
        const double t = double(y) / last;
        const QRgb c = qRgb(clampChannel(top.red() + (bottom.red() - top.red()) * t + 0.5),
                            clampChannel(top.green() + (bottom.green() - top.green()) * t + 0.5),
                            clampChannel(top.blue() + (bottom.blue() - top.blue()) * t + 0.5));
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        std::fill(line, line + size.width(), c);
    }
    return out;
}
