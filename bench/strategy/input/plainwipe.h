#pragma once
// A production button's wipe drawn the plain way with QPainter: the
// picture brightened by 1.4 in the sector still to produce, the plain
// picture in the finished one, as the command frame shows a production.
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <algorithm>

namespace plainwipe {

inline QPixmap wipe(const QPixmap& picture, double percent)
{
    QImage plain = picture.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage bright = plain.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < bright.height(); y++) {
        auto* line = reinterpret_cast<QRgb*>(bright.scanLine(y));
        for (int x = 0; x < bright.width(); x++) {
            const QRgb p = line[x];
            line[x] = qRgba(std::min(int(qRed(p) * 1.4), 255), std::min(int(qGreen(p) * 1.4), 255),
                            std::min(int(qBlue(p) * 1.4), 255), qAlpha(p));
        }
    }
    const int w = plain.width();
    const int h = plain.height();
    QPainterPath sector;
    sector.addRect(plain.rect());
    QPainterPath finished;
    finished.moveTo(QRectF(-h / 2, -w / 2, w + h, w + h).center());
    finished.arcTo(QRectF(-h / 2, -w / 2, w + h, w + h), 90, -360.0 * percent / 100.0);
    finished.closeSubpath();
    QPainter p(&plain);
    p.setClipPath(sector.subtracted(finished));
    p.drawImage(0, 0, bright);
    p.end();
    return QPixmap::fromImage(plain);
}

} // namespace plainwipe
