#pragma once
// A game view over a 16 x 16 world with the display input under test: the
// local player is player 0, every order the input gives is recorded by a
// player outside the game and decoded here.
#include "facility.h"
#include "player.h"
#include "playerinputid.h"
#include "productionplugin.h"
#include "unitplugin.h"
#include "vnglobal.h"
#include "vnselection.h"
#include "vnstream.h"
#include "vornabigdisplaybase.h"
#include "vornabigdisplayinputbase.h"
#include "vornaconfig.h"
#include "vornacursor.h"
#include "vornalocalplayerinput.h"

#include "harness/debugcapture.h"
#include "strategy/world/worldfixture.h"

#include <QImage>
#include <QSignalSpy>

#include <GL/gl.h>

namespace displayinput {

// A player whose input is recorded instead of going into a network game.
class RecordingPlayer : public Player
{
public:
    bool forwardInput(QDataStream& msg, bool, quint32) override
    {
        sent.append(msg.device()->readAll());
        return true;
    }
    QList<QByteArray> sent;
};

// A cursor that only remembers its mode and the widget it was put on.
class ModeCursor : public VornaCursor
{
public:
    void setWidgetCursor(QWidget* widget) override { widgets++, lastWidget = widget; }
    bool insertMode(int, QString, QString) override { return true; }
    int widgets = 0;
    QWidget* lastWidget = nullptr;
};

// A view that draws its placement preview alone, seen from straight above
// with one cell 10 pixels wide, and reads the picture back.
class PreviewView : public VornaBigDisplayBase
{
public:
    PreviewView() : VornaBigDisplayBase(nullptr) {}

    QImage drawPreview()
    {
        const int side = 160;
        resize(side, side);
        show();
        makeCurrent();
        glViewport(0, 0, side, side);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0.0, 16.0, -16.0, 0.0, -100.0, 100.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_CULL_FACE);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        renderPlacementPreview();
        glFinish();
        QImage image(side, side, QImage::Format_RGBA8888);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, side, side, GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
        return image.mirrored();
    }
};

// One order as the game object reads it.
struct Order {
    qint32 id = 0;
    qint8 withAttack = 0;
    qint32 x = 0, y = 0;
    quint32 target = 0, owner = 0;
    qint32 productionType = 0;
    QList<quint32> units;
};

inline Order decode(const QByteArray& bytes)
{
    Order o;
    VnDataStream s(bytes);
    s >> o.id;
    auto ids = [&] {
        quint32 n = 0;
        s >> n;
        for (quint32 i = 0; i < n && !s.atEnd(); i++) {
            quint32 id = 0;
            s >> id;
            o.units.append(id);
        }
    };
    switch (o.id) {
    case MoveMove:
        s >> o.withAttack >> o.x >> o.y;
        ids();
        break;
    case MoveAttack:
    case MoveFollow:
        s >> o.target;
        ids();
        break;
    case MoveRepair:
    case MoveRefine:
        s >> o.owner >> o.target;
        ids();
        break;
    case MoveMine:
        s >> o.target >> o.x >> o.y;
        break;
    case MoveBuild:
        s >> o.productionType >> o.target >> o.owner >> o.x >> o.y;
        break;
    default:
        break;
    }
    return o;
}

inline QList<quint32> idsOf(const QList<Unit*>& units)
{
    QList<quint32> ids;
    for (Unit* u : units)
        ids.append(quint32(u->id()));
    return ids;
}

// Unit types of the world's test species (testspecies.h) plus these:
enum Types : unsigned long {
    Facility1 = 1, // facility without plugins, 2 x 2
    Tank = 2,      // mobile, no weapon
    Flyer = 3,
    Gunner = 7,    // mobile, shoots at land units
    Plant = 8,     // facility: production, mineral refinery
    Worker = 9,    // mobile mineral harvester
    Yard = 10,     // facility with a repair plugin, made by the plant
    Pumper = 11    // mobile oil harvester
};

class DisplayInputFixture : public WorldFixture
{
protected:
    static void SetUpTestSuite()
    {
        static VnGlobalConfigObject config;
        WorldFixture::SetUpTestSuite();
        if (!vnConfig())
            VnGlobal::mVnGlobal->initGlobalObjects();
    }

    void SetUp() override
    {
        const std::string dir = mXdg.dataDir(1) + "/vorna/themes/species/testers/";
        writeTestFile(dir + "units/gunner/index.unit",
                      "[Vorna Unit]\nId=7\nName=Gunner\nUnitWidth=1\nUnitHeight=1\nHealth=100\nWeapons=1\n"
                      "[Vorna Mobile Unit]\nSpeed=2\nRotationSpeed=45\n"
                      "[Weapon_0]\nType=0\nCanShootAtLandUnits=true\nRange=5\n");
        writeTestFile(dir + "units/plant/index.unit",
                      "[Vorna Unit]\nId=8\nName=Plant\nIsFacility=true\nUnitWidth=2\nUnitHeight=2\nHealth=100\n"
                      "[Vorna Facility]\nConstructionSteps=0\n[ProductionPlugin]\nProducerList=0\n"
                      "[RefineryPlugin]\nCanRefineMinerals=true\n");
        writeTestFile(dir + "units/worker/index.unit",
                      "[Vorna Unit]\nId=9\nName=Worker\nUnitWidth=1\nUnitHeight=1\nHealth=100\n"
                      "[Vorna Mobile Unit]\nSpeed=2\nRotationSpeed=45\n"
                      "[HarvesterPlugin]\nCanMineMinerals=true\nMaxResources=100\nUnloadingSpeed=10\n");
        writeTestFile(dir + "units/yard/index.unit",
                      "[Vorna Unit]\nId=10\nName=Yard\nIsFacility=true\nUnitWidth=1\nUnitHeight=1\nHealth=100\nProducer=0\n"
                      "[Vorna Facility]\nConstructionSteps=0\n[RepairPlugin]\n");
        writeTestFile(dir + "units/pumper/index.unit",
                      "[Vorna Unit]\nId=11\nName=Pumper\nUnitWidth=1\nUnitHeight=1\nHealth=100\n"
                      "[Vorna Mobile Unit]\nSpeed=2\nRotationSpeed=45\n"
                      "[HarvesterPlugin]\nCanMineOil=true\nMaxResources=100\nUnloadingSpeed=10\n");
        // Units get plugins only with a model: an empty model file gives one.
        // The yard has a drawable one, from the sample species, for the
        // placement preview.
        for (const char* unit : {"plant", "worker", "pumper"})
            writeTestFile(dir + "units/" + unit + "/unit.3ds", std::string());
        QFile::copy(qEnvironmentVariable("VN_DATA_DIR") + "/vorna/themes/species/human/units/tank/unit.3ds",
                    QString::fromStdString(dir + "units/yard/unit.3ds"));
        makeWorld(16, 16, -1);
        // Network player ids start at 1024.
        player(0)->setId(2049);
        player(1)->setId(2050);
        // Models are loaded into the view's context.
        mView = new PreviewView;
        mView->makeCurrent();
        for (Player* p : mGame->players()) {
            for (unsigned long type : {Plant, Worker, Yard, Pumper})
                p->speciesTheme()->loadUnitModel(p->speciesTheme()->unitProperties(type));
            for (int x = 0; x < 16; x++)
                for (int y = 0; y < 16; y++)
                    p->unfog(x, y);
        }
        mInput = new VornaLocalPlayerInput;
        mRecorder.addGameIO(mInput);
        mView->setLocalPlayer(player(0));
        mView->setCanvas(mCanvas);
        mView->setCursor(&mCursor);
    }

    void TearDown() override
    {
        // The world goes first, while the view's context is current for its
        // models; the view must not reach the world's objects after that.
        if (!mView) {
            WorldFixture::TearDown();
            return;
        }
        if (mView->selection())
            mView->selection()->clear(false);
        mView->makeCurrent();
        mView->setCanvas(nullptr);
        mView->setLocalPlayer(nullptr);
        WorldFixture::TearDown();
        delete mView;
        mView = nullptr;
    }

    // Hands the input to the view, which owns it.
    template <class Input>
    Input* install(Input* input)
    {
        input->setLocalPlayerInput(mInput);
        mView->setDisplayInput(input);
        return input;
    }

    // A unit whose cell (x, y) is its top left one.
    Unit* unit(int owner, unsigned long type, int cellX, int cellY)
    {
        Unit* u = unitAt(owner, type, float(cellX * 48), float(cellY * 48));
        if (u && u->isFacility())
            static_cast<Facility*>(u)->setConstructionStep(static_cast<Facility*>(u)->constructionSteps());
        return u;
    }
    static VnVector3 centre(int cellX, int cellY) { return VnVector3(cellX * 48 + 24.0f, cellY * 48 + 24.0f, 0.0f); }
    static ProductionPlugin* production(Unit* f)
    {
        return static_cast<ProductionPlugin*>(f->plugin(UnitPlugin::Production));
    }
    static void finish(ProductionPlugin* p)
    {
        for (int i = 0; i < 1000 && p->hasProduction() && p->completedProductionId() == 0; i++)
            p->advance(0);
    }

    VnSelection* selection() const { return mView->selection(); }
    void select(const QList<Unit*>& units)
    {
        selection()->clear(false);
        selection()->selectUnits(units, true);
    }
    QList<Order> takeOrders()
    {
        QList<Order> orders;
        for (const QByteArray& b : mRecorder.sent)
            orders.append(decode(b));
        mRecorder.sent.clear();
        return orders;
    }

    RecordingPlayer mRecorder;
    VornaLocalPlayerInput* mInput = nullptr;
    PreviewView* mView = nullptr;
    ModeCursor mCursor;
};

} // namespace displayinput
