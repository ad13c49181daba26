#pragma once
// A small world for tests: a game object with its canvas over a map of
// land cells (a water column where asked) and two players of the test
// species (testspecies.h).
#include "cell.h"
#include "player.h"
#include "speciesdata.h"
#include "speciestheme.h"
#include "unit.h"
#include "vnglobal.h"
#include "vnitemlist.h"
#include "vnstandarddirs.h"
#include "vorna.h"
#include "vornacanvas.h"
#include "vornamap.h"
#include "vornaparticlesystemproperties.h"

#include "harness/tempdir.h"
#include "testspecies.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>
#include <memory>

class WorldFixture : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        static VnGlobalObject<VnItemListHandler> handler(GlobalItemListHandler, true);
        if (!vnItemListHandler())
            VnGlobal::mVnGlobal->initGlobalObjects();
    }

    void SetUp() override { makeWorld(32, 32, -1); }

    void makeWorld(int width, int height, int waterColumn)
    {
        resetData();
        const std::string dir = mXdg.dataDir(1) + "/vorna/themes/species/testers/";
        writeTestSpecies(dir);
        mSpeciesDir = QString::fromStdString(dir);
        makeGameOnMap(width, height, waterColumn);
        for (int i = 0; i < 2; i++) {
            Player* p = new Player();
            auto* theme = new SpeciesTheme(mSpeciesDir, i == 0 ? QColor(Qt::red) : QColor(Qt::blue));
            theme->readUnitConfigs(false);
            p->setSpeciesTheme(theme);
            p->initMap(mMap.get());
            p->setId(quint32(i + 1));
            mGame->systemAddPlayer(p);
        }
    }

    // Debug areas above 100 need their names from the sandbox's config; the
    // species data starts afresh.
    void resetData()
    {
        QFile::copy(qEnvironmentVariable("VN_DATA_DIR") + QStringLiteral("/config/vndebug.areas"),
                    QString::fromStdString(mXdg.configDir() + "/vndebug.areas"));
        VnStandardDirs::resetGlobal();
        SpeciesData::resetStatic();
        VornaParticleSystemProperties::resetStatic();
    }

    // The sample species of the build's data folder, which the sandbox hides;
    // empty when it is missing.
    QString sampleSpeciesDir()
    {
        setenv("XDG_DATA_DIRS", qgetenv("VN_DATA_DIR").constData(), 1);
        resetData();
        return SpeciesTheme::speciesDirectory(QStringLiteral("Human"));
    }

    // The game object with its canvas over a width x height map of land
    // cells (water in waterColumn); no players yet.
    void makeGameOnMap(int width, int height, int waterColumn = -1)
    {
        mGame.reset(newGame());
        mGame->createCanvas();
        mCanvas = mGame->canvasNonConst();
        mMap = std::make_unique<VornaMap>();
        ASSERT_TRUE(mMap->loadMapGeo(width, height));
        mMap->createCells();
        mMap->loadHeightMapImage(QByteArray());
        for (int x = 0; x < width; x++) {
            for (int y = 0; y < height; y++) {
                if (x == waterColumn)
                    mMap->cell(x, y)->makeCell(0, 255);
                else
                    mMap->cell(x, y)->makeCell(255, 0);
            }
        }
        mCanvas->setMap(mMap.get());
    }

    // The game object of the world; tests may give one that records more.
    virtual Vorna* newGame() { return new Vorna(); }

    void TearDown() override
    {
        if (mCanvas)
            deleteAllItems();
        mGame.reset();
        mMap.reset();
        SpeciesData::resetStatic();
        VornaParticleSystemProperties::resetStatic();
        VnStandardDirs::resetGlobal();
    }

    void deleteAllItems()
    {
        mCanvas->deleteItems();
        while (!mCanvas->allItems()->isEmpty())
            delete mCanvas->allItems()->first();
    }

    Player* player(int i) const { return mGame->players().at(i); }

    Unit* unitAt(int owner, unsigned long type, float x, float y)
    {
        VornaItem* item = mCanvas->createNewItem(200 + int(type), player(owner), ItemType(type), VnVector3(x, y, 0.0f));
        return static_cast<Unit*>(item);
    }

    vntest::XdgSandbox mXdg;
    QString mSpeciesDir;
    std::unique_ptr<Vorna> mGame;
    std::unique_ptr<VornaMap> mMap;
    VornaCanvas* mCanvas = nullptr;
};
