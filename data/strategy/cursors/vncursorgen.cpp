// Writes the sample cursor theme "default": a theme index and one folder per
// mode (attack, move, default) with its index.cursor and PNG frames drawn
// here with transparent backgrounds. "attack" is animated: three frames of a
// pulsing cross-hair that turns a quarter after each cycle.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>

#include <cstdio>

namespace {

// Returns false when the file cannot be opened. Truncate drops earlier content, so a rerun with a
// shorter text leaves no old tail behind; the file is closed when f goes out of scope.
bool writeText(const QString& file, const QString& text)
{
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    f.write(text.toUtf8());
    return true;
}

QImage blank()
{
    QImage image(48, 48, QImage::Format_ARGB32);
    // A new QImage has uninitialised pixels, so without this fill the area around the shapes would
    // hold garbage instead of transparency.
    image.fill(Qt::transparent);
    return image;
}

QImage crossHair(int frame)
{
    QImage image = blank();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Frames 0, 1 and 2 give radii 10, 13 and 16. With the 3-pixel pen the largest ring reaches
    // 17.5 from the centre, within the 24 available; a frame above 4 would be clipped.
    const int r = 10 + 3 * frame;
    p.setPen(QPen(QColor(220, 30, 30), 3));
    p.drawEllipse(QPoint(24, 24), r, r);
    p.drawLine(24, 2, 24, 16);
    p.drawLine(24, 32, 24, 46);
    p.drawLine(2, 24, 16, 24);
    p.drawLine(32, 24, 46, 24);
    return image;
}

QImage arrow(const QColor& fill)
{
    QImage image = blank();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.moveTo(2, 2);
    path.lineTo(2, 34);
    path.lineTo(11, 26);
    path.lineTo(18, 42);
    path.lineTo(24, 39);
    path.lineTo(17, 24);
    path.lineTo(29, 24);
    path.closeSubpath();
    p.fillPath(path, fill);
    // The outline goes on after the fill, so the fill cannot cover its inner half.
    p.setPen(QPen(Qt::black, 2));
    p.drawPath(path);
    return image;
}

QImage moveMark()
{
    QImage image = arrow(QColor(60, 200, 60));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 200, 60), 3));
    // No brush is set, so this is an open ring, spanning about x 28 to 44 and y 33 to 43, clear of
    // the arrow tip.
    p.drawEllipse(QPoint(36, 38), 8, 5);
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    // Shapes only, painted on images: no application object (and so no
    // window-system plug-in) is needed.
    if (argc != 2) {
        fprintf(stderr, "usage: vncursorgen <output folder>\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/default");
    struct Mode {
        const char* dir;
        QString index;
        QList<QImage> frames;
    };
    // FrameCount must match the number of images listed. The arrow tip is drawn at (2, 2) from the
    // top left; HotspotY=46 is 48 - 2, the same point measured up from the bottom edge.
    const QList<Mode> modes = {
        {"attack",
         "[Vorna Cursor]\nHotspotX=24\nHotspotY=24\nIsAnimated=true\n\n"
         "[Animation]\nFrameCount=3\nSpeed=100\nRotateDegree=90\n",
         {crossHair(0), crossHair(1), crossHair(2)}},
        {"move", "[Vorna Cursor]\nHotspotX=2\nHotspotY=46\n", {moveMark()}},
        {"default", "[Vorna Cursor]\nHotspotX=2\nHotspotY=46\n", {arrow(Qt::white)}},
    };
    // The folder must exist first, since opening a file does not create its parents. mkpath also
    // succeeds if the folder is already there.
    if (!QDir().mkpath(out) || !writeText(out + "/index.cursor", "[Vorna Cursor]\nName=Default\n")) {
        fprintf(stderr, "vncursorgen: cannot write %s\n", qPrintable(out));
        return 1;
    }
    for (const Mode& m : modes) {
        const QString dir = out + "/" + m.dir;
        if (!QDir().mkpath(dir) || !writeText(dir + "/index.cursor", m.index)) {
            fprintf(stderr, "vncursorgen: cannot write %s\n", qPrintable(dir));
            return 1;
        }
        for (int i = 0; i < m.frames.count(); i++) {
            // The index is zero-padded to four digits: frame 2 of "attack" becomes
            // cursor-0002.png.
            const QString file = QStringLiteral("%1/cursor-%2.png").arg(dir).arg(i, 4, 10, QLatin1Char('0'));
            if (!m.frames.at(i).save(file, "PNG")) {
                fprintf(stderr, "vncursorgen: cannot write %s\n", qPrintable(file));
                // The first failure ends the run with 1, leaving files already written in place;
                // wrong usage returns 2.
                return 1;
            }
        }
    }
    return 0;
}
