// The texture-map import dialog on a 16 x 16 map with four ground textures:
// which pictures it takes, what it asks, and the bytes it writes.
#include "../map/mapfixture.h"

#include "vnintnuminput.h"
#include "vnprompt.h"
#include "vntexmap.h"
#include "vntexmapimportdialog.h"
#include "vornamap.h"

#include "harness/debugcapture.h"
#include "harness/qtharness.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// Gives each test a fresh 16 x 16 map with a dialog bound to it. The helpers steer the dialog
// through queued file answers and handlers for its modal boxes, so an answer has to be in place
// before the slot that asks for it is called. Results are read back from the map's texture planes.
class TexMapImport : public RegistryTest
{
protected:
    void SetUp() override
    {
        RegistryTest::SetUp();
        // The order gives the texture indices the tests use: grass 0, water 1, mud 2, rock 3. In a
        // channel selector a texture sits one entry further down, because entry 0 ignores the
        // component, so grass is index 1 and rock index 4.
        VornaGroundTheme* theme =
            registerTheme(QStringLiteral("four"),
                          {{"grass", 255, 0, ""}, {"water", 0, 255, ""}, {"mud", 128, 127, ""}, {"rock", 255, 0, ""}});
        map = std::make_unique<VornaMap>();
        DebugCapture quiet;
        ASSERT_TRUE(map->createNewMap(16, 16, theme));
        dialog = std::make_unique<VnTexMapImportDialog>();
        dialog->setMap(map.get());
        // The queue is reached through static calls and outlives a test; an answer left in it
        // would be taken for the first file question of the next one.
        VnPrompt::clearFileAnswers();
    }
    void TearDown() override
    {
        // The dialog was given the map's plain pointer, so it goes first, while the map still
        // exists.
        dialog.reset();
        map.reset();
        RegistryTest::TearDown();
    }

    // A picture of our own: red 10 + x, green 20 + y, blue 30, alpha 40.
    QString picture(const char* name, int w, int h, QImage::Format format)
    {
        // Painting is done in ARGB32 and converted afterwards, so one pixel formula serves all
        // formats. At 17 x 17 the red runs from 10 to 26 and the green from 20 to 36; alpha 40
        // survives only in a target format with an alpha channel.
        QImage image(w, h, QImage::Format_ARGB32);
        for (int y = 0; y < h; y++) {
            for (int x = 0; x < w; x++)
                image.setPixel(x, y, qRgba(10 + x, 20 + y, 30, 40));
        }
        if (format == QImage::Format_Indexed8)
            image = image.convertToFormat(format, Qt::ThresholdDither);
        else
            image = image.convertToFormat(format);
        const QString file = QString::fromStdString(mThemes.path()) + "/" + name;
        EXPECT_TRUE(image.save(file));
        return file;
    }

    // Chooses the file; the texts of the sorry box that refuses it.
    QStringList refuse(const QString& file)
    {
        // File answer and box handler are both set up before the slot runs. The handler copies the
        // texts before it clicks Ok, while the labels still exist.
        VnPrompt::queueFileAnswers({file});
        QStringList texts;
        vntest::answerNextModal([&texts](QWidget* box) {
            for (QLabel* l : box->findChildren<QLabel*>()) {
                if (!l->text().isEmpty())
                    texts.append(l->text());
            }
            box->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        DebugCapture quiet;
        dialog->slotSelectTexMapImage();
        return texts;
    }

    // Chooses a file that is taken without a box.
    void take(const QString& file)
    {
        VnPrompt::queueFileAnswers({file});
        DebugCapture quiet;
        dialog->slotSelectTexMapImage();
        // An empty queue proves that the dialog did ask for a file and did not return early.
        EXPECT_EQ(VnPrompt::pendingFileAnswers(), 0);
    }

    // Reads one texture row by row, so the value at (x, y) is byte y * width + x; with a width of
    // 17, (2, 1) is byte 19. Values above 127 turn negative where char is signed, but the expected
    // bytes are made with the same cast.
    QByteArray plane(unsigned int texture) const
    {
        VnTexMap* t = map->texMap();
        QByteArray bytes;
        for (unsigned int y = 0; y < t->height(); y++) {
            for (unsigned int x = 0; x < t->width(); x++)
                bytes.append(char(t->texValue(texture, int(x), int(y))));
        }
        return bytes;
    }

    QByteArray allPlanes() const { return plane(0) + plane(1) + plane(2) + plane(3); }

    // Registers the answer first, then calls slotApply by name. Within one thread that is a direct
    // call, so the planes can be compared as soon as this returns.
    void apply(QDialogButtonBox::StandardButton answer)
    {
        vntest::answerNextModal(
            [answer](QWidget* box) { box->findChild<QDialogButtonBox*>()->button(answer)->click(); });
        QMetaObject::invokeMethod(dialog.get(), "slotApply");
    }

    std::unique_ptr<VornaMap> map;
    std::unique_ptr<VnTexMapImportDialog> dialog;
};

TEST_F(TexMapImport, PicturesTakenAndRefused)
{
    const QString small = picture("small.png", 16, 16, QImage::Format_RGB32);
    const QString palette = picture("palette.png", 17, 17, QImage::Format_Indexed8);
    const QString grey = picture("grey.png", 17, 17, QImage::Format_Grayscale8);
    const QString rgb = picture("rgb.png", 17, 17, QImage::Format_RGB32);
    const QString rgba = picture("rgba.png", 17, 17, QImage::Format_ARGB32);

    EXPECT_EQ(refuse(small).join('\n'),
              QStringLiteral("This image can't be used as texmap for this map. The map is a 16x16 map, meaning you "
                             "need a 17x17 image.\nThe selected image (%1) is a 16x16 image.")
                  .arg(small));
    EXPECT_FALSE(dialog->channelSelector(0)->isEnabled());
    for (const QString& file : {palette, grey}) {
        EXPECT_EQ(refuse(file).join('\n'),
                  QStringLiteral("Only 32bpp (depth) images are supported at the moment. %1 has 8 bits per pixel")
                      .arg(file));
        EXPECT_FALSE(dialog->channelSelector(0)->isEnabled());
    }

    take(rgb);
    for (int c = 0; c < 3; c++)
        EXPECT_TRUE(dialog->channelSelector(c)->isEnabled()) << c;
    EXPECT_FALSE(dialog->channelSelector(3)->isEnabled());
    EXPECT_EQ(dialog->channelSelector(0)->count(), 5);
    EXPECT_EQ(dialog->channelSelector(0)->itemText(0), QStringLiteral("Ignore this component"));

    take(rgba);
    EXPECT_TRUE(dialog->channelSelector(3)->isEnabled());

    // Cancelling the file question keeps what was imported.
    take(QString());
    EXPECT_TRUE(dialog->channelSelector(3)->isEnabled());
}

TEST_F(TexMapImport, NothingChosenAsksNothing)
{
    take(picture("rgb.png", 17, 17, QImage::Format_RGB32));
    // -1 leaves a texture as it is, while 0 would be a real value to fill it with.
    for (unsigned int t = 0; t < 4; t++)
        dialog->resetInput(t)->setValue(-1);
    EXPECT_TRUE(dialog->nothingToApply());
    const QByteArray before = allPlanes();
    QMetaObject::invokeMethod(dialog.get(), "slotApply");   // a box here would never be answered
    EXPECT_EQ(allPlanes(), before);
}

TEST_F(TexMapImport, ResetsFirstThenChannelsLaterWinning)
{
    take(picture("rgba.png", 17, 17, QImage::Format_ARGB32));
    // 77 occurs in neither the picture nor the reset values, so finding it later shows that rock
    // was left alone.
    map->texMap()->fillTexture(3, 77);
    dialog->resetInput(2)->setValue(255);
    dialog->resetInput(3)->setValue(-1);
    dialog->channelSelector(0)->setCurrentIndex(1);   // red to grass
    dialog->channelSelector(1)->setCurrentIndex(2);   // green to water ...
    dialog->channelSelector(2)->setCurrentIndex(2);   // ... and blue too: blue wins
    EXPECT_FALSE(dialog->nothingToApply());

    const QByteArray before = allPlanes();
    apply(QDialogButtonBox::No);
    EXPECT_EQ(allPlanes(), before);

    apply(QDialogButtonBox::Yes);
    // Red is a row of 10 to 26 repeated 17 times, the other planes are constant. Had green won the
    // contest for water, its plane would rise from 20 to 36 down the rows instead of being 30
    // throughout.
    QByteArray red, blue(17 * 17, char(30)), full(17 * 17, char(255)), kept(17 * 17, char(77));
    for (int y = 0; y < 17; y++) {
        for (int x = 0; x < 17; x++)
            red.append(char(10 + x));
    }
    EXPECT_EQ(plane(0), red);
    EXPECT_EQ(plane(1), blue);
    EXPECT_EQ(plane(2), full);
    EXPECT_EQ(plane(3), kept);   // not reset, and alpha not chosen

    dialog->channelSelector(3)->setCurrentIndex(4);   // alpha to rock
    apply(QDialogButtonBox::Yes);
    EXPECT_EQ(plane(3), QByteArray(17 * 17, char(40)));
    // Every other reset input still holds 0: grass got reset, then red again.
    EXPECT_EQ(plane(0), red);
}

TEST_F(TexMapImport, NoWritesNothingAndOkStillCloses)
{
    take(picture("rgb.png", 17, 17, QImage::Format_RGB32));
    dialog->channelSelector(0)->setCurrentIndex(3);
    // Shown first, so that being invisible at the end means slotOk closed it.
    dialog->show();
    const QByteArray before = allPlanes();
    vntest::answerNextModal([](QWidget* box) { box->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::No)->click(); });
    QMetaObject::invokeMethod(dialog.get(), "slotOk");
    EXPECT_EQ(allPlanes(), before);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), int(QDialog::Accepted));
}

TEST_F(TexMapImport, WithoutMapOrTheme)
{
    VnTexMapImportDialog empty;
    DebugCapture capture;
    empty.slotSelectTexMapImage();
    VornaMap bare;
    empty.setMap(&bare);
    const QStringList lines = capture.lines();
    // The shorter text is also contained in the longer one, so the filter finds two lines: one
    // from choosing a picture without a map, one about the missing theme.
    EXPECT_EQ(lines.filter(QStringLiteral("NULL pointer: d->mMap")).count(), 2);
    EXPECT_EQ(lines.filter(QStringLiteral("NULL pointer: d->mMap->groundTheme()")).count(), 1);
    EXPECT_TRUE(empty.nothingToApply());
}

} // namespace
