// The editor's display input on a real view: the ground-painting message
// byte for byte, the cell and corner a click reaches, placements that are
// refused, deleting the selection and select-all over every player.
#include "displayinputfixture.h"

#include "editorbigdisplayinput.h"
#include "unitaction.h"
#include "vnmouseevent.h"
#include "vnspecificaction.h"
#include "vornadata.h"
#include "vornagrounddata.h"
#include "vornagroundtheme.h"
#include "vornamap.h"

#include "harness/tempdir.h"

using namespace displayinput;

namespace {

// Sets both positions an input may read: the whole-number canvas point, which cuts off fractions
// (100.9 becomes 100), and the float vector, which keeps them. The control button defaults to
// unpressed.
VnMouseEvent click(float x, float y, bool control = false)
{
    VnMouseEvent e;
    e.setCanvasPos(QPoint(int(x), int(y)));
    e.setCanvasVector(VnVector3(x, y, 0.0f));
    e.setControlButton(control);
    return e;
}

// Carries a type and nothing else, which is enough to lock or refuse an action.
VnSpecificAction actionOf(int type)
{
    VnSpecificAction a;
    a.setType(type);
    return a;
}

// Spaces only group the digits for reading and are dropped before decoding, so "0A 00000001" gives
// five bytes.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Puts an editor input on the fixture's view and gives the map a ground theme with three textures.
// The ground tests depend on that count, since a placement with another count is refused.
class EditorInput : public DisplayInputFixture
{
protected:
    void SetUp() override
    {
        DisplayInputFixture::SetUp();
        mEditor = install(new EditorBigDisplayInput(mView));
        ASSERT_TRUE(selection());
        // A ground theme of three textures, registered once per process.
        if (!vnData()) {
            // Static, because the global pointer set below must stay valid after SetUp returns and
            // for later tests in the same process.
            static VornaData data;
            VnGlobal::mVnGlobal->setPointer(&data, GlobalData);
        }
        if (!vnData()->groundTheme(QStringLiteral("editorinput"))) {
            // The theme stays registered under its identifier, so later tests skip this block. The
            // directory is static as well and keeps its files until the process ends.
            static vntest::TempDir dir;
            const QString file = QString::fromStdString(dir.path()) + "/index.ground";
            writeTestFile(file.toStdString(),
                          "[Vorna Ground]\nIdentifier=editorinput\nTextures=3\n"
                          "[Texture_0]\nFile=a\nAmountOfLand=255\nAmountOfWater=0\n"
                          "[Texture_1]\nFile=b\nAmountOfLand=255\nAmountOfWater=0\n"
                          "[Texture_2]\nFile=c\nAmountOfLand=0\nAmountOfWater=255\n");
            ASSERT_TRUE(vnData()->insertGroundTheme(new VornaGroundData(file, new VornaGroundTheme())));
        }
        // Outside the guard on purpose: the registration lasts for the whole process, but the
        // theme is loaded into the map again on each SetUp.
        ASSERT_TRUE(mMap->loadGroundTheme(QStringLiteral("editorinput")));
        ASSERT_EQ(mMap->groundTheme()->textureCount(), 3u);
    }
    EditorBigDisplayInput* mEditor = nullptr;
};

// Covers the state before any action or placement call. canSelect gives the same answer for a null
// unit and for a facility of player 1, so neither ownership nor kind limits what the editor may
// group.
TEST_F(EditorInput, StartsUnlockedWithThePlaceType)
{
    EXPECT_FALSE(mEditor->actionLocked());
    EXPECT_EQ(mEditor->actionType(), int(ActionPlace));
    EXPECT_EQ(mEditor->placement()->mType, int(EditorBigDisplayInput::Placement::PlacementNone));
    EXPECT_EQ(mEditor->canSelect(nullptr), VornaBigDisplayInputBase::SelectableInGroup);
    EXPECT_EQ(mEditor->canSelect(unit(1, Plant, 4, 4)), VornaBigDisplayInputBase::SelectableInGroup);
}

// The rows build on each other, because a refused type leaves the previous actionType in place:
// ActionAttack unlocks but the type remains ActionChangeHeight, and ActionMove later leaves
// ActionPlace. Reordering the rows changes the expected values.
TEST_F(EditorInput, ActionLocksOnlyPlaceAndHeight)
{
    QSignalSpy lock(mEditor, &VornaBigDisplayInputBase::signalLockAction);
    const struct {
        int type;
        bool locked;
        int typeAfter;
    } cases[] = {{ActionChangeHeight, true, ActionChangeHeight},
                 {ActionAttack, false, ActionChangeHeight},
                 {ActionPlace, true, ActionPlace},
                 {ActionMove, false, ActionPlace}};
    for (const auto& c : cases) {
        lock.clear();
        mEditor->action(actionOf(c.type));
        EXPECT_EQ(mEditor->actionLocked(), c.locked) << c.type;
        EXPECT_EQ(mEditor->actionType(), c.typeAfter) << c.type;
        // A refused action still emits the signal once, carrying false, so listeners hear about
        // the unlock too.
        ASSERT_EQ(lock.count(), 1) << c.type;
        EXPECT_EQ(lock.at(0).at(0).toBool(), c.locked) << c.type;
    }
}

TEST_F(EditorInput, PaintingGroundWritesTheTexMapMessage)
{
    // The three weights add up to 255 and reappear in the message as the bytes 0A, C8 and 2D.
    unsigned char weights[3] = {10, 200, 45};
    mEditor->placeGround(3, weights);
    weights[0] = 99; // the placement keeps its own copy
    mEditor->action(actionOf(ActionPlace));
    // Canvas (100.9, 50.2) lies in cell (2, 1).
    mEditor->actionClicked(click(100.9f, 50.2f));
    ASSERT_EQ(mRecorder.sent.count(), 1);
    // One corner's payload: the texture count 3, then for each texture its index as four bytes and
    // its weight as a single byte.
    const char* corner = "00000003 00000000 0A 00000001 C8 00000002 2D";
    // After two leading words comes the corner count 4, then x, y and the payload for each corner.
    // With 48 units to a cell, 100.9 falls in column 2 and 50.2 in row 1, so the corners run
    // around that cell: (2,1), (3,1), (3,2), (2,2). All four get the same weights, and their order
    // is part of the expected bytes.
    const QByteArray expected = hex("000000C8 000000CA 00000004") + hex("00000002 00000001") + hex(corner)
                                + hex("00000003 00000001") + hex(corner) + hex("00000003 00000002") + hex(corner)
                                + hex("00000002 00000002") + hex(corner);
    // Compared as hex text so that a mismatch prints readable digits.
    EXPECT_EQ(mRecorder.sent[0].toHex(), expected.toHex());
    // The action stays locked, so a drag paints on.
    EXPECT_TRUE(mEditor->actionLocked());
}

// placeGround and the lock both accept a placement of two textures; the comparison with the map's
// three happens at the click, which logs both counts and sends nothing.
TEST_F(EditorInput, TextureCountMismatchIsRefused)
{
    unsigned char weights[2] = {1, 2};
    mEditor->placeGround(2, weights);
    mEditor->action(actionOf(ActionPlace));
    // Starts after the setup calls, so the counted line can only come from the click.
    DebugCapture capture;
    mEditor->actionClicked(click(100.0f, 100.0f));
    EXPECT_EQ(capture.linesWith(QStringLiteral("textureCount=3 , placement textureCount=2")).count(), 1);
    EXPECT_TRUE(mRecorder.sent.isEmpty());
}

// Each click moves the corner by 0.5 from the map's 1.25: up to 1.75 plainly, down to 0.75 with
// control. The recorder only collects messages and the map keeps its height, which is why the
// third row still starts from 1.25.
TEST_F(EditorInput, ChangeHeightOnTheCellsOwnCorner)
{
    mMap->setHeightAtCorner(3, 4, 1.25f);
    mEditor->action(actionOf(ActionChangeHeight));
    // The second row clicks almost at the cell's far corner, yet (3,4) is still expected: the
    // position is cut down to the cell, not rounded to the nearest corner.
    const struct {
        float x, y;
        bool control;
        float height;
    } cases[] = {
        {3 * 48 + 1.0f, 4 * 48 + 1.0f, false, 1.75f},
        {3 * 48 + 47.9f, 4 * 48 + 47.9f, false, 1.75f},
        {3 * 48 + 20.0f, 4 * 48 + 30.0f, true, 0.75f},
    };
    for (const auto& c : cases) {
        mEditor->actionClicked(click(c.x, c.y, c.control));
        ASSERT_EQ(mRecorder.sent.count(), 1) << c.x;
        // Taking the message out empties the recorder, so the count of 1 holds again in the next
        // round.
        VnDataStream s(mRecorder.sent.takeFirst());
        qint32 editor = 0, command = 0, x = 0, y = 0;
        quint32 count = 0;
        float height = 0.0f;
        s >> editor >> command >> count >> x >> y >> height;
        EXPECT_EQ(editor, MoveEditor);
        EXPECT_EQ(command, MoveChangeHeight);
        EXPECT_EQ(x, 3);
        EXPECT_EQ(y, 4);
        EXPECT_FLOAT_EQ(height, c.height) << c.x;
    }
    // Off the map and without a lock nothing is sent.
    mEditor->actionClicked(click(-1.0f, 10.0f));
    // The click before this was made while still locked, so its position alone stopped it. The
    // next one is on the map, so there the missing lock is the cause.
    mEditor->unlockAction();
    mEditor->actionClicked(click(100.0f, 100.0f));
    EXPECT_TRUE(mRecorder.sent.isEmpty());
}

// Player 0 is the local player here. A foreign owner and a null owner are refused with different
// log lines, and a refusal leaves the current placement as it was.
TEST_F(EditorInput, PlaceUnitOnlyForTheLocalPlayer)
{
    {
        DebugCapture capture;
        mEditor->placeUnit(Tank, player(1));
        mEditor->placeUnit(Tank, nullptr);
        EXPECT_EQ(capture.linesWith(QStringLiteral("owner != localplayer")).count(), 1);
        EXPECT_EQ(capture.linesWith(QStringLiteral("NULL owner")).count(), 1);
    }
    EXPECT_EQ(mEditor->placement()->mType, int(EditorBigDisplayInput::Placement::PlacementNone));
    mEditor->placeUnit(Gunner, player(0));
    // Refused for its owner, so the Gunner set just before must survive; the checks below would
    // see Tank otherwise.
    mEditor->placeUnit(Tank, player(1));
    EXPECT_EQ(mEditor->placement()->mType, int(EditorBigDisplayInput::Placement::PlacementUnit));
    EXPECT_EQ(mEditor->placement()->mUnitType, unsigned(Gunner));
    EXPECT_EQ(mEditor->placement()->mOwner, player(0));

    mEditor->action(actionOf(ActionPlace));
    // Canvas (243, 328) divided by 48 and cut down gives cell (5, 6), and the message carries
    // cells, not canvas units.
    mEditor->actionClicked(click(5 * 48 + 3.0f, 6 * 48 + 40.0f));
    ASSERT_EQ(mRecorder.sent.count(), 1);
    VnDataStream s(mRecorder.sent.takeFirst());
    qint32 editor = 0, command = 0, x = 0, y = 0;
    quint32 owner = 0, type = 0;
    s >> editor >> command >> owner >> type >> x >> y;
    EXPECT_EQ(command, MovePlaceUnit);
    EXPECT_EQ(owner, player(0)->id());
    EXPECT_EQ(type, unsigned(Gunner));
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 6);

    // An occupied cell gives the chat line and no message.
    unit(1, Tank, 8, 8);
    // The spy is made after the successful placement, so it counts only the refusal. Argument 1 of
    // the signal is the text, which names the type being placed.
    QSignalSpy chat(mGame.get(), &Vorna::signalAddChatSystemMessage);
    mEditor->actionClicked(click(8 * 48 + 10.0f, 8 * 48 + 10.0f));
    EXPECT_TRUE(mRecorder.sent.isEmpty());
    ASSERT_EQ(chat.count(), 1);
    EXPECT_EQ(chat.at(0).at(1).toString(), QStringLiteral("You can't place a Gunner there!"));
}

// slotMoveSelection takes cell coordinates. With a unit placement locked it sends a place message
// rather than a move, but only once something is selected; the first call, with an empty
// selection, sends nothing.
TEST_F(EditorInput, MoveSelectionPlacesAtTheCellCentre)
{
    mEditor->placeUnit(Gunner, player(0));
    mEditor->action(actionOf(ActionPlace));
    mEditor->slotMoveSelection(5, 6);
    EXPECT_TRUE(mRecorder.sent.isEmpty());
    select({unit(0, Tank, 1, 1)});
    mEditor->slotMoveSelection(5, 6);
    ASSERT_EQ(mRecorder.sent.count(), 1);
    VnDataStream s(mRecorder.sent.takeFirst());
    qint32 editor = 0, command = 0, x = 0, y = 0;
    quint32 owner = 0, type = 0;
    s >> editor >> command >> owner >> type >> x >> y;
    EXPECT_EQ(command, MovePlaceUnit);
    EXPECT_EQ(QPoint(x, y), QPoint(5, 6));
}

// Deleting has to take the units out of other views' selections on the same canvas as well, or
// those would go on listing units that are gone.
TEST_F(EditorInput, DeletingTheSelection)
{
    Unit* a = unit(0, Tank, 1, 1);
    Unit* b = unit(1, Plant, 4, 4);
    Unit* kept = unit(0, Tank, 9, 9);
    // Another view over the same canvas with a selection of its own.
    VornaBigDisplayBase otherView(nullptr);
    otherView.setLocalPlayer(player(0));
    otherView.setCanvas(mCanvas);
    VnSelection& other = *otherView.selection();
    // Shares one unit with the deletion below and holds one that stays, so the check at the end
    // tells a targeted removal from a full clear.
    other.selectUnits({a, kept}, true);

    QSignalSpy spy(selection(), &VnSelection::signalSelectionChanged);
    mEditor->deleteSelectedUnits();
    // With nothing selected the call is silent: no change signal.
    EXPECT_EQ(spy.count(), 0);

    select({a, b});
    // Drops what selecting itself emitted, leaving just the deletion's signal to count.
    spy.clear();
    const int before = mCanvas->allItems()->count();
    mEditor->deleteSelectedUnits();
    // One signal for the whole deletion, not one for each unit.
    EXPECT_EQ(spy.count(), 1);
    EXPECT_TRUE(selection()->isEmpty());
    // Both units leave the canvas although b belongs to player 1: the editor deletes across
    // players.
    EXPECT_EQ(mCanvas->allItems()->count(), before - 2);
    EXPECT_EQ(other.units(), QList<Unit*>{kept});
    other.clear(false);
}

// The type comes from player 0's properties, yet player 1's tank is taken too, while the Gunner is
// left out.
TEST_F(EditorInput, SelectAllTakesEveryPlayersUnits)
{
    Unit* a = unit(0, Tank, 1, 1);
    Unit* b = unit(1, Tank, 5, 5);
    Unit* c = unit(0, Tank, 2, 1);
    unit(0, Gunner, 3, 1);
    const UnitProperties* flyer = player(0)->unitProperties(Flyer);
    ASSERT_TRUE(flyer);
    // No Flyer is on the map, so the call reports false and selects nothing.
    EXPECT_FALSE(mEditor->selectAll(flyer, true));
    EXPECT_TRUE(selection()->isEmpty());
    EXPECT_TRUE(mEditor->selectAll(a->unitProperties(), true));
    // The order goes by player first, then by creation: b was made before c but comes last because
    // it belongs to player 1.
    EXPECT_EQ(selection()->units(), (QList<Unit*>{a, c, b}));
}

// A count of zero is accepted by placeGround and only reported when the preview is built. The
// capture starts between the two calls, so the line belongs to the preview.
TEST_F(EditorInput, PreviewErrors)
{
    unsigned char weights[1] = {0};
    mEditor->placeGround(0, weights);
    DebugCapture capture;
    mEditor->updatePlacementPreviewData();
    EXPECT_EQ(capture.linesWith(QStringLiteral("no textures")).count(), 1);
}

} // namespace
