// The editor's map commands on a started two-player playfield (10 x 10
// cells, heights from grey 128): Save As naming and the overwrite question,
// the height-map refusals and round trip, the texture chooser, and the
// missing-playfield checks. Every file lands in a temporary working folder.
#include "../game/startupfixture.h"

#include "editormapfiles.h"
#include "vnprompt.h"
#include "vntexmapimportdialog.h"
#include "vpfdescription.h"
#include "vpfdescriptiondialog.h"

#include "harness/qtharness.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <unistd.h>

using namespace gametest;

namespace {

// The texts of a message box, and which button to press in it.
QStringList boxTexts(QWidget* box)
{
    // findChildren() searches the whole child tree, so labels nested inside inner widgets are
    // found too. Empty labels are dropped, which keeps the joined list readable when a failed
    // expectation prints it.
    QStringList texts;
    for (QLabel* l : box->findChildren<QLabel*>()) {
        if (!l->text().isEmpty())
            texts.append(l->text());
    }
    return texts;
}

// Clicks a standard button the way a user would, which ends the modal box the command is waiting
// on. The ASSERT macros need a void function, and a failing one returns from press() alone: the
// code that opened the box carries on.
void press(QWidget* box, QDialogButtonBox::StandardButton which)
{
    auto* buttons = box->findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    ASSERT_NE(buttons->button(which), nullptr);
    buttons->button(which)->click();
}

// Runs the commands with a private folder as current directory, so relative names such as "mymap"
// land there and folder() can list what a command left behind. File questions are answered from
// the VnPrompt queue, message boxes by a callback given to answerNextModal(). Both must be in
// place before the command is called, since a modal command does not return until it has its
// answers.
class EditorMapFilesTest : public StartUp
{
protected:
    void SetUp() override
    {
        StartUp::SetUp();
        // Has to be read before setCurrent() replaces it; TearDown() has no other record of the
        // way back.
        mOldDir = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(mDir.path())));
        // The answer queue is reached through static calls and so is not tied to one fixture
        // object. An answer left over from one test would be taken by the first file question of
        // the next.
        VnPrompt::clearFileAnswers();
    }
    void TearDown() override
    {
        VnPrompt::clearFileAnswers();
        // Fixture members are destroyed after TearDown(), so the process leaves the working folder
        // while mDir still exists.
        QDir::setCurrent(mOldDir);
        StartUp::TearDown();
    }

    // Creates the canvas, two players with the first one as local player, and a playfield for two,
    // then starts the game. Local player and game data are handed over before mStarting.start() is
    // called. The closing assertions let the tests use map() without checking it for null again.
    void start()
    {
        mGame->createCanvas();
        Player* first = addSpeciesPlayer(1025);
        addSpeciesPlayer(1026);
        mStarting.setLocalPlayer(first);
        QMap<QString, QByteArray> members = playFieldMembers(2);
        // insert() replaces an entry already stored under this name. The two Items elements have
        // no content, so the canvas begins without any items.
        members.insert(QStringLiteral("canvas.xml"),
                       filestest::xml("<!DOCTYPE Canvas><Canvas><DataHandler/><Items Id=\"0\"/><Items Id=\"1\"/>"
                                      "</Canvas>"));
        mStarting.setNewGameData(VornaPlayField::streamFiles(members));
        ASSERT_TRUE(mStarting.start());
        ASSERT_NE(Vorna::vorna()->playField(), nullptr);
        ASSERT_NE(map(), nullptr);
    }

    VornaMap* map() const { return mPlayField.map(); }

    QStringList folder() const
    {
        // Sorting by name gives a fixed order, so tests can compare the result with a literal
        // list. Subfolders are not listed.
        return QDir(QString::fromStdString(mDir.path())).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    }

    // The map's corner heights as grey levels, column by column.
    QList<int> greys() const
    {
        QList<int> list;
        // The bounds are inclusive because corners outnumber cells by one in each direction: a 10
        // x 10 map has 11 x 11 = 121 corners.
        for (unsigned int x = 0; x <= map()->width(); x++) {
            for (unsigned int y = 0; y <= map()->height(); y++)
                list.append(VornaMap::heightToGrey(map()->heightAtCorner(x, y)));
        }
        return list;
    }

    // Writes a picture of our own into the working folder.
    static QString image(const char* name, int w, int h, QImage::Format format, const std::function<QRgb(int, int)>& pixel)
    {
        // Painted in ARGB32 first, where setPixel() takes a plain QRgb value; the format the test
        // wants is produced afterwards by the conversion. The format matters, as the import tells
        // grey pictures from coloured ones.
        QImage picture(w, h, QImage::Format_ARGB32);
        for (int y = 0; y < h; y++) {
            for (int x = 0; x < w; x++)
                picture.setPixel(x, y, pixel(x, y));
        }
        picture = picture.convertToFormat(format);
        EXPECT_TRUE(picture.save(QString::fromLatin1(name), "PNG"));
        // The name is handed back so that a call can stand directly inside a list of queued file
        // answers.
        return QString::fromLatin1(name);
    }

    // Runs an import of one file and returns the texts of the box it shows.
    QStringList refusedImport(const QString& file)
    {
        // Queue and callback are set before the import, which blocks in its box until the callback
        // presses Ok. If no box appears, texts stays empty and the caller's check for the message
        // fails.
        VnPrompt::queueFileAnswers({file});
        QStringList texts;
        vntest::answerNextModal([&texts](QWidget* box) {
            texts = boxTexts(box);
            press(box, QDialogButtonBox::Ok);
        });
        EXPECT_FALSE(EditorMapFiles::importHeightMap(nullptr)) << qPrintable(file);
        return texts;
    }

    vntest::TempDir mDir;
    QString mOldDir;
};

// Needs no game, so it is a plain TEST without the fixture. Any extension counts, not just .vpf:
// "mymap.tar" stays as it is. Dots in the folder part do not count: "/some/dir.d/mymap" still
// becomes "/some/dir.d/mymap.vpf".
TEST(EditorMapFileNames, ExtensionIsAddedOnlyWhenThereIsNone)
{
    const struct {
        const char* chosen;
        const char* saved;
    } cases[] = {
        {"mymap", "mymap.vpf"},
        {"mymap.tar", "mymap.tar"},
        {"mymap.vpf", "mymap.vpf"},
        {"my.map.old", "my.map.old"},
        {"/some/dir.d/mymap", "/some/dir.d/mymap.vpf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EditorMapFiles::playFieldFileName(QString::fromLatin1(c.chosen)), QString::fromLatin1(c.saved))
            << c.chosen;
}

TEST_F(EditorMapFilesTest, SaveAsWritesAPlayfieldUnderTheFinalName)
{
    start();
    // Each save takes one answer from the front of the queue, so the first call writes mymap.vpf
    // and the second mymap.tar.
    VnPrompt::queueFileAnswers({QStringLiteral("mymap"), QStringLiteral("mymap.tar")});
    EXPECT_TRUE(EditorMapFiles::savePlayFieldAs(nullptr));
    EXPECT_TRUE(EditorMapFiles::savePlayFieldAs(nullptr));
    EXPECT_EQ(folder(), QStringList({"mymap.tar", "mymap.vpf"}));
    // Each file is read back through a fresh VornaPlayField rather than the running one, so the
    // check rests on what is on disk. The .tar name has to load just like the .vpf one.
    for (const QString& name : folder()) {
        VornaPlayField reread(nullptr);
        ASSERT_TRUE(reread.preLoadPlayField(name)) << qPrintable(name);
        QMap<QString, QByteArray> files;
        ASSERT_TRUE(reread.loadFromDiskToFiles(files));
        EXPECT_TRUE(files.contains(QStringLiteral("map/heightmap.png")));
        EXPECT_EQ(ids(files.value(QStringLiteral("players.xml")), QStringLiteral("Player")).count(), 2);
    }

    // A cancelled file question saves nothing and asks nothing more.
    VnPrompt::queueFileAnswers({QString()});
    // An empty name stands for a cancelled question. No box callback is registered here, and the
    // folder must list the same two files as before.
    EXPECT_FALSE(EditorMapFiles::savePlayFieldAs(nullptr));
    EXPECT_EQ(folder(), QStringList({"mymap.tar", "mymap.vpf"}));
}

// The order of the cases matters: the two refusals must find the bytes "previous" still in place,
// so the answer that destroys them comes last.
TEST_F(EditorMapFilesTest, OnlyYesOverwritesAnExistingFile)
{
    start();
    filestest::writeBytes(QStringLiteral("mymap.vpf"), "previous");
    const struct {
        QDialogButtonBox::StandardButton answer;
        bool saved;
    } cases[] = {
        {QDialogButtonBox::No, false},
        {QDialogButtonBox::Cancel, false},
        {QDialogButtonBox::Yes, true},
    };
    for (const auto& c : cases) {
        // This time the answer is an absolute path without an extension. The box must still name
        // "mymap.vpf", which shows that the existence check uses the completed name and that the
        // message leaves out the folder.
        VnPrompt::queueFileAnswers({QString::fromStdString(mDir.file("mymap"))});
        QStringList texts;
        QString caption;
        vntest::answerNextModal([&](QWidget* box) {
            texts = boxTexts(box);
            caption = box->windowTitle();
            press(box, c.answer);
        });
        EXPECT_EQ(EditorMapFiles::savePlayFieldAs(nullptr), c.saved) << c.answer;
        EXPECT_TRUE(texts.contains(
            QStringLiteral("The file \"mymap.vpf\" already exists. Are you sure you want to overwrite it?")))
            << texts.join('|').toStdString();
        EXPECT_TRUE(caption.contains(QStringLiteral("Overwrite File?"))) << caption.toStdString();
        // One comparison covers both outcomes: the old bytes must be there exactly when nothing
        // was saved. For No it reads true == true, for Yes false == false.
        EXPECT_EQ(filestest::readBytes(QStringLiteral("mymap.vpf")) == "previous", !c.saved) << c.answer;
    }
    EXPECT_EQ(folder(), QStringList({"mymap.vpf"}));
}

TEST_F(EditorMapFilesTest, AFailedSaveIsReported)
{
    start();
    // The folders in this path do not exist, so the file cannot be created. The name has no
    // extension either, but the message is the same general one whatever the path.
    VnPrompt::queueFileAnswers({QStringLiteral("no/such/folder/mymap")});
    QStringList texts;
    vntest::answerNextModal([&](QWidget* box) {
        texts = boxTexts(box);
        press(box, QDialogButtonBox::Ok);
    });
    // Declared before the call so that it is already capturing when the save fails.
    DebugCapture quiet;
    EXPECT_FALSE(EditorMapFiles::savePlayFieldAs(nullptr));
    EXPECT_TRUE(texts.contains(QStringLiteral("An error occurred while saving the playfield. Unable to save.")))
        << texts.join('|').toStdString();
    EXPECT_TRUE(folder().isEmpty());
}

TEST_F(EditorMapFilesTest, HeightMapImportRefusesWrongPictures)
{
    start();
    // A copy of all 121 corner levels, compared after every refusal to show that no part of a
    // rejected picture reached the map.
    const QList<int> before = greys();
    // Gives each row and column its own effect on the level, with a maximum of 10 * 7 + 10 = 80 at
    // the last corner, well inside a byte.
    const auto grey = [](int x, int y) { return qRgb(x * 7 + y, x * 7 + y, x * 7 + y); };
    const QString small = image("small.png", 10, 10, QImage::Format_Grayscale8, grey);
    // Has the correct 11 x 11 size, so colour is the sole ground for refusal, just as small.png is
    // grey and fails on size alone. With x and y at most 10 and blue fixed at 90, no pixel is
    // grey.
    const QString colour = image("colour.png", 11, 11, QImage::Format_RGB32, [](int x, int y) { return qRgb(x, y, 90); });
    filestest::writeBytes(QStringLiteral("notimage.png"), "this is no picture");
    const struct {
        QString file;
        QString box;
        const char* debug;
    } cases[] = {
        {small,
         QStringLiteral("This image can't be used as height map for this map. The map is a 10x10 map, meaning you "
                        "need a 11x11 image.\nThe image selected small.png was 10x10"),
         nullptr},
        {colour, QStringLiteral("colour.png is not a greyscale image"), nullptr},
        {QStringLiteral("notimage.png"), QStringLiteral("Unable to load notimage.png\nSeems not to be a valid image."),
         "] unbable to load file notimage.png"},
    };
    for (const auto& c : cases) {
        DebugCapture capture;
        const QStringList texts = refusedImport(c.file);
        EXPECT_TRUE(texts.contains(c.box)) << texts.join('|').toStdString();
        const QStringList errors = capture.lines().filter(QStringLiteral("ERROR"));
        // Only the unreadable file is expected to log an error as well. Wrong size and wrong
        // colour are told to the user in the box and must leave the log free of errors.
        if (c.debug) {
            ASSERT_EQ(errors.count(), 1) << qPrintable(c.file);
            EXPECT_TRUE(errors.first().endsWith(QString::fromLatin1(c.debug))) << errors.first().toStdString();
        } else {
            EXPECT_TRUE(errors.isEmpty()) << errors.join('|').toStdString();
        }
        EXPECT_EQ(greys(), before) << qPrintable(c.file);
    }

    // The right size in grey is taken at once, without a box.
    const QString fits = image("fits.png", 11, 11, QImage::Format_Grayscale8, grey);
    VnPrompt::queueFileAnswers({fits});
    EXPECT_TRUE(EditorMapFiles::importHeightMap(nullptr));
    // 3 * 7 + 2 = 23. With the axes swapped the result would be 2 * 7 + 3 = 17, so this corner
    // also checks the orientation.
    EXPECT_EQ(VornaMap::heightToGrey(map()->heightAtCorner(3, 2)), 23);
}

TEST_F(EditorMapFilesTest, HeightMapRoundTripTruncatesSomeGreyLevels)
{
    start();
    // Every grey level goes in once (121 corners a round), comes out of the
    // export, and the exported picture is imported again.
    QMap<int, int> back;
    // Three rounds, starting at 0, 121 and 242. The last needs just 14 corners for 242 to 255;
    // min() gives the remaining ones 255 again.
    for (int first = 0; first < 256; first += 121) {
        const auto level = [first](int x, int y) {
            const int g = std::min(255, first + y * 11 + x);
            return qRgb(g, g, g);
        };
        // The three answers serve the three calls below in order: import in.png, export to
        // out.png, import out.png. The picture is written while this list is being built, so it
        // exists before the first import asks.
        VnPrompt::queueFileAnswers({image("in.png", 11, 11, QImage::Format_Grayscale8, level), QStringLiteral("out.png"),
                                    QStringLiteral("out.png")});
        ASSERT_TRUE(EditorMapFiles::importHeightMap(nullptr));
        ASSERT_TRUE(EditorMapFiles::exportHeightMap(nullptr));
        const QImage exported(QStringLiteral("out.png"));
        ASSERT_EQ(exported.size(), QSize(11, 11));
        EXPECT_TRUE(exported.isGrayscale());
        ASSERT_TRUE(EditorMapFiles::importHeightMap(nullptr));
        for (int y = 0; y < 11; y++) {
            for (int x = 0; x < 11; x++) {
                const int in = qGray(level(x, y));
                // Maps the level that went in to the level that came out. Repeated 255 entries in
                // the last round fall on the same key.
                back[in] = qGray(exported.pixel(x, y));
                // The second import takes the exported level as it stands.
                EXPECT_FLOAT_EQ(map()->heightAtCorner(x, y), VornaMap::greyToHeight(back[in])) << in;
            }
        }
    }
    // 256 distinct keys prove that the rounds left no grey level out, which the count of lowered
    // levels below depends on.
    ASSERT_EQ(back.count(), 256);
    int lower = 0;
    for (auto it = back.cbegin(); it != back.cend(); ++it) {
        // Converting to a height and back may lose one level but never gain one: 104 comes out as
        // 103, while 105 stays 105.
        EXPECT_TRUE(it.value() == it.key() || it.value() == it.key() - 1) << it.key() << " -> " << it.value();
        // The comparison adds 1 for each level that came back changed. An exact total pins the
        // present conversion, so a switch from truncating to rounding would show up here.
        lower += it.value() != it.key();
    }
    EXPECT_EQ(lower, 102);
    EXPECT_EQ(back.value(104), 103);
    EXPECT_EQ(back.value(112), 111);
    EXPECT_EQ(back.value(105), 105);
    EXPECT_EQ(back.value(255), 255);
}

TEST_F(EditorMapFilesTest, ExportsOverwriteSilentlyAndReportUnwritableFiles)
{
    start();
    // The old content is no picture, so reading an 11 x 11 image afterwards proves the file was
    // replaced. No box callback is registered for this export, as it must not ask.
    filestest::writeBytes(QStringLiteral("heights.png"), "old");
    VnPrompt::queueFileAnswers({QStringLiteral("heights.png")});
    EXPECT_TRUE(EditorMapFiles::exportHeightMap(nullptr));
    EXPECT_EQ(QImage(QStringLiteral("heights.png")).size(), QSize(11, 11));

    VnPrompt::queueFileAnswers({QStringLiteral("no/such/folder/heights.png")});
    QStringList texts;
    vntest::answerNextModal([&](QWidget* box) {
        texts = boxTexts(box);
        press(box, QDialogButtonBox::Ok);
    });
    DebugCapture capture;
    EXPECT_FALSE(EditorMapFiles::exportHeightMap(nullptr));
    EXPECT_TRUE(texts.contains(QStringLiteral("Unable to save image to no/such/folder/heights.png.")))
        << texts.join('|').toStdString();
    // A failed write is reported twice, in the box for the user and as one log line.
    EXPECT_EQ(capture.linesWith(QStringLiteral("] unable to save image to no/such/folder/heights.png")).count(), 1);

    // A cancelled file question writes nothing.
    VnPrompt::queueFileAnswers({QString()});
    EXPECT_FALSE(EditorMapFiles::exportHeightMap(nullptr));
    EXPECT_EQ(folder(), QStringList({"heights.png"}));
}

TEST_F(EditorMapFilesTest, TextureChooserClosedByTheFrameExportsTheTextureShown)
{
    start();
    VornaGroundTheme* theme = map()->groundTheme();
    ASSERT_NE(theme, nullptr);
    // The test picks index 1 and compares it with index 0, so it needs at least two textures.
    ASSERT_GE(theme->textureCount(), 2u);
    QStringList listed;
    vntest::answerNextModal([&](QWidget* chooser) {
        auto* combo = chooser->findChild<QComboBox*>();
        ASSERT_NE(combo, nullptr);
        for (int i = 0; i < combo->count(); i++)
            listed.append(combo->itemText(i));
        // Selects the second texture and then closes the window without pressing Ok. Closing
        // counts as a choice, so the export goes on with the texture shown.
        combo->setCurrentIndex(1);
        chooser->close();
    });
    VnPrompt::queueFileAnswers({QStringLiteral("texture.png")});
    EXPECT_TRUE(EditorMapFiles::exportTexMap(nullptr));
    QStringList names;
    for (unsigned int i = 0; i < theme->textureCount(); i++)
        names.append(theme->textureFileName(i));
    // The chooser must list the textures in theme order, because its row number is used as the
    // texture index.
    EXPECT_EQ(listed, names);
    const QImage written(QStringLiteral("texture.png"));
    const QImage expected = QImage::fromData(mPlayField.exportTexMap(1));
    ASSERT_FALSE(expected.isNull());
    // Both sides are brought to one format, since QImage also compares formats and a picture read
    // from disk may have a different one. The second comparison makes sure that texture 0 was not
    // exported instead.
    EXPECT_EQ(written.convertToFormat(QImage::Format_Grayscale8), expected.convertToFormat(QImage::Format_Grayscale8));
    EXPECT_NE(written.convertToFormat(QImage::Format_Grayscale8),
              QImage::fromData(mPlayField.exportTexMap(0)).convertToFormat(QImage::Format_Grayscale8));

    // "Ok" with the first texture, then a cancelled file question.
    vntest::answerNextModal([](QWidget* chooser) {
        // findChild() returns the first push button it meets; the text check confirms that it is
        // the Ok button before it is clicked.
        auto* ok = chooser->findChild<QPushButton*>();
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->text(), QStringLiteral("Ok"));
        ok->click();
    });
    VnPrompt::queueFileAnswers({QString()});
    EXPECT_FALSE(EditorMapFiles::exportTexMap(nullptr));
    EXPECT_EQ(folder(), QStringList({"texture.png"}));
}

TEST_F(EditorMapFilesTest, DescriptionDialogEditsThePlayfieldsDescription)
{
    start();
    ASSERT_NE(mPlayField.description(), nullptr);
    QString shown;
    vntest::answerNextModal([&](QWidget* dialog) {
        EXPECT_NE(qobject_cast<VPFDescriptionDialog*>(dialog), nullptr);
        // Stays empty if no dialog opens, so the comparison after the call also proves that the
        // callback ran.
        shown = dialog->metaObject()->className();
        static_cast<QDialog*>(dialog)->reject();
    });
    EditorMapFiles::editMapDescription(nullptr);
    EXPECT_EQ(shown, QStringLiteral("VPFDescriptionDialog"));
}

// Calls no start(), and registers no box callback: the commands are expected to give up with a log
// line before opening anything.
TEST_F(EditorMapFilesTest, CommandsWithoutAPlayfieldNameWhatIsMissing)
{
    // The game object exists, but nothing was started: no playfield.
    const struct {
        const char* name;
        // Wrapping the calls in lambdas drops their results, so commands with and without a return
        // value fit in one table.
        std::function<void()> command;
    } cases[] = {
        {"description", [] { EditorMapFiles::editMapDescription(nullptr); }},
        {"import", [] { EditorMapFiles::importHeightMap(nullptr); }},
        {"export", [] { EditorMapFiles::exportHeightMap(nullptr); }},
        {"texmap import", [] { EditorMapFiles::importTexMap(nullptr); }},
        {"texmap export", [] { EditorMapFiles::exportTexMap(nullptr); }},
    };
    for (const auto& c : cases) {
        // The queued name is a detector. It must still be waiting after the command, which shows
        // that the playfield check comes before the file question.
        VnPrompt::queueFileAnswers({QStringLiteral("unused.png")});
        DebugCapture capture;
        c.command();
        const QStringList lines = capture.lines();
        ASSERT_EQ(lines.count(), 1) << c.name << lines.join('|').toStdString();
        EXPECT_TRUE(lines.first().endsWith(QStringLiteral("NULL pointer: Vorna::vorna()->playField()")))
            << lines.first().toStdString();
        // No file question was asked.
        EXPECT_EQ(VnPrompt::pendingFileAnswers(), 1) << c.name;
        VnPrompt::clearFileAnswers();
    }
    EXPECT_TRUE(folder().isEmpty());
}

TEST_F(EditorMapFilesTest, TextureMapImportDialogsAskAtOnceAndDeleteThemselves)
{
    start();
    // The import hands back no pointer, so the dialogs are looked up among the application's
    // top-level widgets.
    const auto open = [] {
        QList<VnTexMapImportDialog*> list;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* d = qobject_cast<VnTexMapImportDialog*>(w))
                list.append(d);
        }
        return list;
    };
    // Each import asks for its picture at once; both may stay open.
    VnPrompt::queueFileAnswers({QString(), QString()});
    EditorMapFiles::importTexMap(nullptr);
    EditorMapFiles::importTexMap(nullptr);
    // Both answers are gone as soon as the calls return, so neither dialog waited for a further
    // user action before asking.
    EXPECT_EQ(VnPrompt::pendingFileAnswers(), 0);
    QList<VnTexMapImportDialog*> dialogs = open();
    ASSERT_EQ(dialogs.count(), 2);
    for (VnTexMapImportDialog* d : dialogs) {
        EXPECT_TRUE(d->isVisible());
        EXPECT_FALSE(d->isModal());
        d->reject();
    }
    // Deferred deletions are normally carried out by the event loop, which is not running here, so
    // they are delivered by hand. The pointers in dialogs must not be used after this line.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(open().isEmpty());
}

} // namespace
