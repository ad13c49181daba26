// The picture button, the health bar and the picture effects they use,
// checked by the pixels they produce.
#include "vnbutton.h"
#include "vnimageeffects.h"
#include "vnprogress.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A square of one colour, so any pixel that differs later was drawn by the code under test.
QPixmap flat(const QColor& c, int size = 50)
{
    QPixmap p(size, size);
    p.fill(c);
    return p;
}

// The columns that hold a green text pixel.
QPair<int, int> greenColumns(const QImage& image)
{
    // Both stay at -1 when no green is found; a single column gives the same number twice.
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); x++) {
        for (int y = 0; y < image.height(); y++) {
            const QRgb p = image.pixel(x, y);
            // Asks for clearly green rather than an exact colour, so softened text edges still
            // count while black and grey do not.
            if (qGreen(p) > 100 && qRed(p) < 50 && qBlue(p) < 50) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

// Traces one pixel through the effects. Intensity 1.4 turns 100 into 140 and 50 into 70, while 200
// would be 280 and stops at 255. Alpha stays at 128 throughout.
TEST(ImageEffects, Pixels)
{
    QImage in(1, 1, QImage::Format_ARGB32);
    in.setPixel(0, 0, qRgba(100, 200, 50, 128));
    const QRgb bright = VnImageEffects::intensity(in, 1.4).pixel(0, 0);
    EXPECT_EQ(qRed(bright), 140);
    EXPECT_EQ(qGreen(bright), 255);   // clamped
    EXPECT_EQ(qBlue(bright), 70);
    EXPECT_EQ(qAlpha(bright), 128);

    const QRgb grey = VnImageEffects::desaturate(in, 1.0).pixel(0, 0);
    // qGray weighs the channels as (11r + 16g + 5b) / 32, here 4550 / 32, which is 142 as an
    // integer.
    const int lum = qGray(qRgb(100, 200, 50));
    EXPECT_EQ(qRed(grey), lum);
    EXPECT_EQ(qGreen(grey), lum);
    EXPECT_EQ(qBlue(grey), lum);
    EXPECT_EQ(qAlpha(grey), 128);
    EXPECT_EQ(VnImageEffects::desaturate(in, 0.0).pixel(0, 0), in.pixel(0, 0));

    // With three rows the middle one lies exactly halfway, and 127.5 is rounded up to 128 in both
    // channels.
    const QImage ramp = VnImageEffects::verticalGradient(QSize(2, 3), Qt::green, Qt::red);
    ASSERT_EQ(ramp.size(), QSize(2, 3));
    EXPECT_EQ(ramp.pixel(1, 0), qRgb(0, 255, 0));
    EXPECT_EQ(ramp.pixel(0, 1), qRgb(128, 128, 0));
    EXPECT_EQ(ramp.pixel(1, 2), qRgb(255, 0, 0));
    // A size without area gives a null image, so callers must be ready for one.
    EXPECT_TRUE(VnImageEffects::verticalGradient(QSize(0, 5), Qt::green, Qt::red).isNull());
}

// A positive count is drawn as a number and -1 as a word, while 0 and -2 leave the picture
// untouched. One button runs through all the rows, so the row for 0 also shows that the text drawn
// for -1 is gone.
TEST(VnButton, ProductionCountByPixels)
{
    VnButton button;
    // Without a picture the button asks for no space; with one it asks for exactly the picture's
    // size.
    EXPECT_EQ(button.sizeHint(), QSize(0, 0));
    button.setPixmap(flat(Qt::black));
    EXPECT_EQ(button.sizeHint(), QSize(50, 50));
    const QImage plain = button.shownPixmap().toImage();

    struct Case {
        int count;
        bool drawn;
    } cases[] = {{3, true}, {-1, true}, {0, false}, {-2, false}};
    QPair<int, int> three;
    QPair<int, int> pause;
    for (const Case& c : cases) {
        button.setProductionCount(c.count);
        const QImage shown = button.shownPixmap().toImage();
        const QPair<int, int> cols = greenColumns(shown);
        if (!c.drawn) {
            EXPECT_EQ(shown, plain) << c.count;
            continue;
        }
        // The text starts near the left edge; the small range leaves room for how different fonts
        // place their first glyph.
        EXPECT_GE(cols.first, 5) << c.count;
        EXPECT_LE(cols.first, 7) << c.count;
        (c.count == 3 ? three : pause) = cols;
    }
    // "Pause" is written, not a digit.
    EXPECT_GT(pause.second - pause.first, 2 * (three.second - three.first));
}

// The count changes while the button is grey, so the colours can only come back if the button
// keeps the original picture and does not rework the one it shows.
TEST(VnButton, GrayOutIsUndone)
{
    VnButton button;
    button.setPixmap(flat(QColor(200, 30, 30)));
    button.setGrayOut(true);
    const QRgb grey = button.shownPixmap().toImage().pixel(10, 10);
    EXPECT_EQ(qRed(grey), qGreen(grey));
    EXPECT_EQ(qGreen(grey), qBlue(grey));
    button.setProductionCount(2);
    button.setGrayOut(false);
    button.setProductionCount(0);
    EXPECT_EQ(button.shownPixmap().toImage(), flat(QColor(200, 30, 30)).toImage());
}

// Qt styles usually draw a disabled button's icon faded; this button must paint its picture
// unchanged. The two opposite corners also show that no frame or margin covers it.
TEST(VnButton, DisabledDrawsThePictureInFullColour)
{
    QWidget top;
    VnButton button(&top);
    button.setPixmap(flat(QColor(10, 20, 200), 20));
    // Fits the button to its picture, so the grab is 20 by 20 and its pixels match the picture's
    // one to one.
    button.resize(button.sizeHint());
    button.setEnabled(false);
    top.show();
    const QImage drawn = button.grab().toImage();
    ASSERT_EQ(drawn.size(), QSize(20, 20));
    for (QPoint p : {QPoint(0, 0), QPoint(10, 10), QPoint(19, 19)})
        EXPECT_EQ(drawn.pixel(p), qRgb(10, 20, 200));
}

// Positions are relative to the 40 by 40 button: (20, 20) is inside, (100, 100) outside. A right
// release outside is ignored, so dragging off the button cancels the click.
TEST(VnButton, RightReleaseOnlyOnTheButton)
{
    QWidget top;
    top.resize(200, 200);
    VnButton button(&top);
    button.setPixmap(flat(Qt::blue, 40));
    button.setGeometry(10, 10, 40, 40);
    top.show();
    QSignalSpy right(&button, &VnButton::rightClicked);
    QSignalSpy clicked(&button, &VnButton::clicked);

    QTest::mouseClick(&button, Qt::RightButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_EQ(right.count(), 1);
    QTest::mouseRelease(&button, Qt::RightButton, Qt::NoModifier, QPoint(100, 100));
    EXPECT_EQ(right.count(), 1);
    QTest::mouseClick(&button, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_EQ(right.count(), 1);
    // Exactly one, from the left click: the right click before it must not count as an ordinary
    // click.
    EXPECT_EQ(clicked.count(), 1);
}

// The ramp runs from green at the top to red at the bottom, over the bar's full height whatever
// the value is. The value only decides how much of it is drawn, from the bottom upwards.
TEST(VnProgress, GradientFollowsTheSize)
{
    QWidget top;
    VnProgress bar(&top);
    bar.setOrientation(Qt::Vertical);
    bar.setTextVisible(false);
    bar.setRange(0, 100);
    bar.setGeometry(0, 0, 10, 40);
    ASSERT_EQ(bar.barImage().size(), QSize(10, 40));
    EXPECT_EQ(bar.barImage().pixel(5, 0), qRgb(0, 255, 0));
    EXPECT_EQ(bar.barImage().pixel(5, 39), qRgb(255, 0, 0));
    bar.resize(12, 30);
    // Qt may hold back the resize event of a widget that is not shown yet, but delivers it by the
    // time it is shown, so the new size is checked after this.
    top.show();
    EXPECT_EQ(bar.barImage().size(), QSize(12, 30));

    // A nearly empty bar shows only the red bottom; a full one the ramp.
    bar.setValue(10);
    QImage drawn = bar.grab().toImage();
    EXPECT_EQ(drawn.pixel(5, 29), bar.barImage().pixel(5, 29));
    EXPECT_NE(drawn.pixel(5, 0), bar.barImage().pixel(5, 0));
    bar.setValue(100);
    drawn = bar.grab().toImage();
    EXPECT_EQ(drawn.pixel(5, 0), qRgb(0, 255, 0));
    EXPECT_EQ(drawn.pixel(5, 29), qRgb(255, 0, 0));
}

} // namespace
