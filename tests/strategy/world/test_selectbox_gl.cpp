// Selection boxes: health levels and the shared display lists, compiled once
// in a GL context.
#include "selectbox.h"

#include "vornatexturearray.h"

#include "harness/debugcapture.h"

#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <gtest/gtest.h>

#include <GL/gl.h>

namespace {

// The level is the factor times 14, rounded down and held between 0 and 14: 0.999 gives 13.986 and
// so 13. The case 1/14 guards against a product just below 1 falling to level 0.
TEST(SelectBoxData, Levels)
{
    const struct {
        double factor;
        int level;
    } cases[] = {{0.0, 0}, {0.5, 7}, {1.0, 14}, {0.999, 13}, {-0.05, 0}, {1.2, 14}, {-3.0, 0}, {1.0 / 14.0, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(SelectBoxData::level(c.factor), c.level) << c.factor;
}

TEST(SelectBoxData, GradientRunsFromBlueToGreen)
{
    const QImage image = SelectBoxData::gradientImage();
    EXPECT_EQ(image.size(), QSize(48, 6));
    EXPECT_EQ(image.pixel(0, 3), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(47, 3), qRgb(0, 255, 0));
    // Only the two ends are pure colours; near the middle both have to be present, which rules out
    // a hard edge.
    const QRgb middle = image.pixel(24, 0);
    EXPECT_GT(qGreen(middle), 100);
    EXPECT_GT(qBlue(middle), 100);
}

TEST(SelectBox, ListsCompiledOnceInAContext)
{
    SelectBox box(nullptr, nullptr, false);
    EXPECT_EQ(box.displayList(), 0u) << "never updated";
    SelectBoxData* data = SelectBoxData::global();
    ASSERT_TRUE(data);
    // Without a GL context nothing is compiled and the box draws nothing.
    box.update(0.5);
    EXPECT_EQ(box.displayList(), 0u);
    EXPECT_EQ(data->compileCount(), 0);

    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    ASSERT_TRUE(context.create());
    ASSERT_TRUE(context.makeCurrent(&surface));
    DebugCapture capture;
    SelectBox other(nullptr, nullptr, true);
    EXPECT_EQ(SelectBoxData::global(), data) << "one shared data";
    box.update(0.0);
    // Factor 0 selects level 0, so this list number is the base from which the 15 consecutive
    // lists are counted.
    const unsigned int base = box.displayList();
    EXPECT_NE(base, 0u);
    EXPECT_EQ(data->compileCount(), 1);
    for (int level = 0; level < 15; level++)
        EXPECT_TRUE(glIsList(base + level)) << level;
    ASSERT_TRUE(data->textures());
    EXPECT_EQ(data->textures()->count(), 1u);
    const struct {
        double factor;
        unsigned int offset;
    } cases[] = {{0.5, 7}, {1.0, 14}, {0.999, 13}, {-0.05, 0}, {1.2, 14}, {100.0, 14}};
    for (const auto& c : cases) {
        // The second box was built with a different flag but must use the same lists: 0.5 gives
        // base + 7, and 100.0 stops at base + 14.
        other.update(c.factor);
        EXPECT_EQ(other.displayList(), base + c.offset) << c.factor;
    }
    EXPECT_EQ(data->compileCount(), 1) << "later levels compile nothing";
    EXPECT_TRUE(capture.lines().isEmpty()) << capture.lines().join('\n').toStdString();
    context.doneCurrent();
}

} // namespace
