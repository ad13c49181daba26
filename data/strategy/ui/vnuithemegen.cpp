// Writes the pictures of the "standard" user-interface theme: the minimap's
// logo and zoom buttons and two command-frame backgrounds, all drawn here.
//   vnuithemegen <output folder>
#include <QDir>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {

bool save(const QImage& image, const QString& dir, const char* name)
{
    const QString path = dir + QLatin1Char('/') + QLatin1String(name);
    if (!image.save(path, "PNG")) {
        fprintf(stderr, "vnuithemegen: could not write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// A dark disc with a compass cross: what the side panel shows while the
// map is switched off.
QImage logo()
{
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(qRgb(24, 28, 36));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(150, 170, 200), 3));
    p.setBrush(QColor(40, 60, 90));
    p.drawEllipse(QPointF(50, 50), 40, 40);
    QPainterPath star;
    star.moveTo(50, 14);
    star.lineTo(58, 50);
    star.lineTo(50, 86);
    star.lineTo(42, 50);
    star.closeSubpath();
    p.setBrush(QColor(220, 200, 120));
    p.drawPath(star);
    p.drawPath(QTransform().translate(50, 50).rotate(90).translate(-50, -50).map(star));
    return image;
}

// 16 x 16 buttons: a plus, a minus and a ring.
QImage button(char kind)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(230, 230, 230), 2));
    if (kind == '+' || kind == '-')
        p.drawLine(3, 8, 13, 8);
    if (kind == '+')
        p.drawLine(8, 3, 8, 13);
    if (kind == 'o')
        p.drawEllipse(QPointF(8, 8), 5, 5);
    return image;
}

QImage panel(QRgb from, QRgb to)
{
    QImage image(64, 256, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); y++) {
        const int t = y * 255 / (image.height() - 1);
        const QRgb c = qRgb((qRed(from) * (255 - t) + qRed(to) * t) / 255, (qGreen(from) * (255 - t) + qGreen(to) * t) / 255,
                            (qBlue(from) * (255 - t) + qBlue(to) * t) / 255);
        for (int x = 0; x < image.width(); x++)
            image.setPixel(x, y, ((x + y) / 8) % 2 ? c : qRgb(qRed(c) * 9 / 10, qGreen(c) * 9 / 10, qBlue(c) * 9 / 10));
    }
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    // Pictures only, painted on images: no window system needed.
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        fprintf(stderr, "usage: vnuithemegen <output folder>\n");
        return 1;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/standard");
    if (!QDir().mkpath(dir)) {
        fprintf(stderr, "vnuithemegen: could not create %s\n", qPrintable(dir));
        return 1;
    }
    bool ok = save(logo(), dir, "minimap-logo.png");
    ok = save(button('+'), dir, "minimap-zoom-in.png") && ok;
    ok = save(button('-'), dir, "minimap-zoom-out.png") && ok;
    ok = save(button('o'), dir, "minimap-zoom-default.png") && ok;
    ok = save(panel(qRgb(60, 70, 90), qRgb(20, 24, 32)), dir, "cmdpanel-slate.png") && ok;
    ok = save(panel(qRgb(90, 75, 50), qRgb(35, 28, 18)), dir, "cmdpanel-bronze.png") && ok;
    return ok ? 0 : 1;
}
