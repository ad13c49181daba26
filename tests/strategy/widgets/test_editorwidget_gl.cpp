// The editor main widget in the stand-in window on the sample playfield, with
// its 3-D view: a unit placed, ground painted and a corner raised through the
// view's input and the command frame, the height toggle switched off by a
// right click, and the playfield saved as .vpf and read back by the
// playfield code.
#include "samplewindowfixture.h"

#include "editorbigdisplayinput.h"
#include "editorcommandframe.h"
#include "editorwidget.h"
#include "vnbutton.h"
#include "vndisplaymanager.h"
#include "vnmouseevent.h"
#include "vnprompt.h"
#include "vnstandarddirs.h"
#include "vntexmap.h"
#include "vornabigdisplaybase.h"
#include "vornacanvas.h"
#include "vornaconfig.h"
#include "vornaorderbutton.h"
#include "vornaorderwidget.h"
#include "vornaprofiling.h"

#include <KActionCollection>
#include <KToggleAction>

#include <QApplication>
#include <QTest>

using namespace gametest;

namespace {

VnMouseEvent click(float x, float y)
{
    VnMouseEvent e;
    e.setCanvasPos(QPoint(int(x), int(y)));
    e.setCanvasVector(VnVector3(x, y, 0.0f));
    return e;
}

class EditorWindowTest : public SampleWindowTest
{
protected:
    // The sample playfield opened in the editor: two players of the sample
    // species, the first one edits.
    void openSample()
    {
        mGame->setGameMode(false);
        addSamplePlayers(0);

        mWindow = new TestGameWindow();
        mWidget = new EditorWidget(mWindow);
        mWindow->prepare(mWidget, mFirst);
        QObject::connect(&mStarting, &VornaStarting::signalAssignMap, [this] { mWindow->assignMap(); });
        ASSERT_TRUE(mStarting.start());
        ASSERT_TRUE(waitFor([&] { return mGame->isRunning(); }));
        mWindow->startGame();
        mWindow->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(mWindow));
        QCoreApplication::processEvents();
    }

    QAction* action(const char* name) const { return mWidget->actionCollection()->action(QString::fromLatin1(name)); }
    VornaBigDisplayBase* display() const { return mWindow->displayManager()->activeDisplay(); }
    EditorBigDisplayInput* input() const { return qobject_cast<EditorBigDisplayInput*>(display()->displayInput()); }
    EditorCommandFrame* frame() const { return qobject_cast<EditorCommandFrame*>(mWidget->cmdFrame()); }
    VornaMap* map() const { return mPlayField.map(); }

    // Clicks a placement button of the command frame as the user does.
    void pressPlacementButton(int index)
    {
        VornaOrderWidget* w = frame()->placementWidget();
        ASSERT_LT(index, w->buttonCount());
        ASSERT_FALSE(w->button(index)->isHidden());
        Q_EMIT w->button(index)->pixmapButton()->clicked();
    }

    EditorWidget* mWidget = nullptr;
};

TEST_F(EditorWindowTest, PlaceUnitPaintGroundRaiseCornerAndSave)
{
    openSample();
    ASSERT_NE(display(), nullptr);
    ASSERT_NE(input(), nullptr) << "editor views get the editor input";
    ASSERT_NE(frame(), nullptr);
    ASSERT_EQ(mWidget->localPlayer(), mFirst);
    const int unitsBefore = mFirst->allUnits()->count();
    ASSERT_EQ(mGame->canvas()->map(), map());
    ASSERT_EQ(display()->canvas()->map(), map());

    // A mobile unit of the first player on cell (1, 4), on dry land.
    Q_EMIT mGame->signalGameStarted();
    QMetaObject::invokeMethod(mWidget, "slotPlace", Q_ARG(int, 1));
    pressPlacementButton(0);
    ASSERT_EQ(input()->placement()->mType, int(EditorBigDisplayInput::Placement::PlacementUnit));
    ASSERT_TRUE(input()->actionLocked());
    QSignalSpy refused(mGame.get(), &Vorna::signalAddChatSystemMessage);
    input()->actionClicked(click(1 * 48 + 20.0f, 4 * 48 + 20.0f));
    EXPECT_EQ(refused.count(), 0);
    ASSERT_TRUE(waitFor([&] { return mFirst->allUnits()->count() == unitsBefore + 1; }));

    // The last ground texture painted on the four corners of cell (2, 3).
    QMetaObject::invokeMethod(mWidget, "slotPlace", Q_ARG(int, 2));
    const unsigned int textures = map()->groundTheme()->textureCount();
    ASSERT_GE(textures, 2u);
    pressPlacementButton(int(textures) - 1);
    ASSERT_EQ(input()->placement()->mType, int(EditorBigDisplayInput::Placement::PlacementCell));
    input()->actionClicked(click(2 * 48 + 10.0f, 3 * 48 + 10.0f));
    ASSERT_TRUE(waitFor([&] { return map()->texMap()->texValue(textures - 1, 3, 4) == 255; }));

    // Height editing locks its action in the view; corner (4, 5) rises by
    // half a unit; a right click in the view ends height editing.
    auto* height = qobject_cast<KToggleAction*>(action("editor_height"));
    ASSERT_NE(height, nullptr);
    const float before = map()->heightAtCorner(4, 5);
    height->setChecked(true);
    EXPECT_TRUE(input()->actionLocked());
    EXPECT_EQ(input()->actionType(), int(ActionChangeHeight));
    input()->actionClicked(click(4 * 48 + 2.0f, 5 * 48 + 2.0f));
    ASSERT_TRUE(waitFor([&] { return map()->heightAtCorner(4, 5) != before; }));
    const float raised = map()->heightAtCorner(4, 5);
    EXPECT_FLOAT_EQ(raised, before + 0.5f);
    QTest::mouseClick(display(), Qt::RightButton, Qt::NoModifier, display()->rect().center());
    ASSERT_TRUE(waitFor([&] { return !height->isChecked(); }));
    EXPECT_FALSE(input()->actionLocked());

    // Saved as a playfield under a name without extension.
    VnPrompt::queueFileAnswers({QStringLiteral("edited")});
    action("file_save_playfield_as")->trigger();
    ASSERT_TRUE(QFileInfo::exists(QStringLiteral("edited.vpf")));

    VornaPlayField reread(nullptr);
    ASSERT_TRUE(reread.preLoadPlayField(QStringLiteral("edited.vpf")));
    QMap<QString, QByteArray> files;
    ASSERT_TRUE(reread.loadFromDiskToFiles(files));
    ASSERT_TRUE(reread.loadMapFromFile(files.value(QStringLiteral("map/map.xml")),
                                       files.value(QStringLiteral("map/heightmap.png")),
                                       files.value(QStringLiteral("map/texmap"))));
    VornaMap* saved = reread.map();
    ASSERT_NE(saved, nullptr);
    // Heights travel as grey levels: the raised corner reads back at the
    // grey level of its height.
    EXPECT_FLOAT_EQ(saved->heightAtCorner(4, 5), VornaMap::greyToHeight(VornaMap::heightToGrey(raised)));
    EXPECT_NE(VornaMap::heightToGrey(saved->heightAtCorner(4, 5)), VornaMap::heightToGrey(before));
    for (const QPoint& c : {QPoint(2, 3), QPoint(3, 3), QPoint(3, 4), QPoint(2, 4)})
        EXPECT_EQ(saved->texMap()->texValue(textures - 1, c.x(), c.y()), 255) << c.x() << "," << c.y();

    // The placed unit is among the first player's units of the package.
    QDomDocument canvas;
    ASSERT_TRUE(canvas.setContent(VnXmlMember::text(files.value(QStringLiteral("canvas.xml")))));
    const QDomNodeList items = canvas.documentElement().elementsByTagName(QStringLiteral("Item"));
    bool found = false;
    for (int i = 0; i < items.count(); i++) {
        const QDomElement e = items.item(i).toElement();
        found |= e.attribute(QStringLiteral("x")).toFloat() >= 1 * 48 && e.attribute(QStringLiteral("x")).toFloat() < 2 * 48
                 && e.attribute(QStringLiteral("y")).toFloat() >= 4 * 48 && e.attribute(QStringLiteral("y")).toFloat() < 5 * 48;
    }
    EXPECT_TRUE(found) << VnXmlMember::text(files.value(QStringLiteral("canvas.xml"))).left(2000).toStdString();
    EXPECT_EQ(items.count(), unitsBefore + 1 + mSecond->allUnits()->count());
}

} // namespace
