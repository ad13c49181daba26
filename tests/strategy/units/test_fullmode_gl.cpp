// Units of the sample species loaded in full, as the game loads them with a
// GL context: weapons start their shoot, fly and hit particle systems and
// play their sounds, destroyed units and their debris leave theirs, and a
// facility loaded complete gets its particle systems back without being
// reported complete a second time. The audio process is a stand-in that
// copies the commands it gets into a log file.
#include "cell.h"
#include "facility.h"
#include "player.h"
#include "speciesdata.h"
#include "speciestheme.h"
#include "unit.h"
#include "unitproperties.h"
#include "unitsoundevent.h"
#include "vnglobal.h"
#include "vnitemlist.h"
#include "vnstandarddirs.h"
#include "vorna.h"
#include "vornaaudiointerface.h"
#include "vornacanvas.h"
#include "vornaconfig.h"
#include "vornamap.h"
#include "vornaparticlesystem.h"
#include "vornaparticlesystemproperties.h"
#include "vornashotmissile.h"
#include "vornaweapon.h"
#include "vornaweaponproperties.h"

#include "harness/tempdir.h"

#include <QDomDocument>
#include <QFile>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

class FullMode : public testing::Test
{
protected:
    enum SampleType : unsigned long { Factory = 1, Tank = 2, Bomber = 3 };

    static void SetUpTestSuite()
    {
        VnStandardDirs::resetGlobal();
        config = new VnGlobalConfigObject;
        static VnGlobalObject<VnItemListHandler> handler(GlobalItemListHandler, true);
        VnGlobal::mVnGlobal->initGlobalObjects();
    }
    static void TearDownTestSuite()
    {
        SpeciesData::resetStatic();
        VornaParticleSystemProperties::resetStatic();
        delete config;
        config = nullptr;
    }

    void SetUp() override
    {
        mSurface.create();
        ASSERT_TRUE(mContext.create());
        ASSERT_TRUE(mContext.makeCurrent(&mSurface));

        // The stand-in audio process, found first on the path.
        mBin.write("vornaaudioprocess", "#!/bin/sh\nexec cat > \"$VN_FAKE_AUDIO_LOG\"\n");
        QFile::setPermissions(QString::fromStdString(mBin.file("vornaaudioprocess")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        mOldPath = qgetenv("PATH");
        qputenv("PATH", QByteArray::fromStdString(mBin.path()) + ':' + mOldPath);
        qputenv("VN_FAKE_AUDIO_LOG", QByteArray::fromStdString(mBin.file("audio.log")));
        vnConfig()->setDisableSound(false);
        vnConfig()->setDeactivateWeaponSounds(false);
        mAudio = std::make_unique<VornaAudioInterface>();
        ASSERT_GT(mAudio->processId(), 0);
        VnGlobal::mVnGlobal->setPointer(mAudio.get(), GlobalAudioInterface);

        mGame = std::make_unique<Vorna>();
        mGame->createCanvas();
        mCanvas = mGame->canvasNonConst();
        mMap = std::make_unique<VornaMap>();
        ASSERT_TRUE(mMap->loadMapGeo(16, 16));
        mMap->createCells();
        mMap->loadHeightMapImage(QByteArray());
        for (int x = 0; x < 16; x++)
            for (int y = 0; y < 16; y++)
                mMap->cell(x, y)->makeCell(255, 0);
        mCanvas->setMap(mMap.get());
        mDir = SpeciesTheme::speciesDirectory(QStringLiteral("Human"));
        ASSERT_FALSE(mDir.isEmpty());
        for (int i = 0; i < 2; i++) {
            // The game's start-up order.
            auto* theme = new SpeciesTheme(mDir, i == 0 ? QColor(Qt::red) : QColor(Qt::blue));
            theme->loadActions();
            theme->loadObjects();
            theme->loadParticleSystems();
            theme->readUnitConfigs(true);
            for (unsigned long type : {Factory, Tank, Bomber})
                ASSERT_TRUE(theme->loadUnit(type));
            auto* p = new Player();
            p->setSpeciesTheme(theme);
            p->initMap(mMap.get());
            p->setId(quint32(1025 + i));
            mGame->systemAddPlayer(p);
        }
    }

    void TearDown() override
    {
        if (mCanvas) {
            mCanvas->deleteItems();
            while (!mCanvas->allItems()->isEmpty())
                delete mCanvas->allItems()->first();
        }
        QCoreApplication::processEvents();
        mGame.reset();
        mMap.reset();
        VnGlobal::mVnGlobal->setPointer(nullptr, GlobalAudioInterface);
        mAudio.reset();
        qputenv("PATH", mOldPath);
        SpeciesData::resetStatic();
        VornaParticleSystemProperties::resetStatic();
        mContext.doneCurrent();
    }

    Unit* at(int owner, unsigned long type, int cellX, int cellY)
    {
        return static_cast<Unit*>(mCanvas->createNewItem(200 + int(type), mGame->players().at(owner), ItemType(type),
                                                          VnVector3(cellX * 48.0f, cellY * 48.0f, 0.0f)));
    }

    // The lines the audio process got up to now. A unit of the local
    // player says a name of its own last: the commands arrive in order.
    QStringList audioLog(Unit* speaker)
    {
        const QString mark = QStringLiteral("mark_%1").arg(++mMarks);
        mGame->players().at(0)->speciesTheme()->nonConstUnitProperties(speaker->type())->setSound(OrderSelect, mark);
        speaker->playSound(OrderSelect);
        QStringList lines;
        (void)QTest::qWaitFor(
            [&] {
                lines = QString::fromLatin1(QByteArray::fromStdString(vntest::readFile(mBin.file("audio.log"))))
                            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
                return lines.contains(played(mark));
            },
            10000);
        EXPECT_TRUE(lines.contains(played(mark)));
        return lines;
    }

    QString played(const QString& name) const { return QStringLiteral("50 1 %1 -1 %2 ").arg(mDir, name); }

    // Particle systems of the canvas made from a particle type.
    int systemsOfType(unsigned long id) const
    {
        int n = 0;
        for (VornaParticleSystem* s : *mCanvas->particleSystems())
            n += s->properties() && s->properties()->id() == id ? 1 : 0;
        return n;
    }

    QOffscreenSurface mSurface;
    QOpenGLContext mContext;
    vntest::TempDir mBin;
    QByteArray mOldPath;
    std::unique_ptr<VornaAudioInterface> mAudio;
    std::unique_ptr<Vorna> mGame;
    std::unique_ptr<VornaMap> mMap;
    VornaCanvas* mCanvas = nullptr;
    QString mDir;
    int mMarks = 0;
    static VnGlobalConfigObject* config;
};

VnGlobalConfigObject* FullMode::config = nullptr;

TEST_F(FullMode, ShotsAndWrecksStartTheirParticlesAndSounds)
{
    // Particle types of the sample species: 1 explosion, 2 a trail without
    // end, 3 a small explosion.
    // The victim stands beyond every weapon's range, so nobody fires on
    // their own; the shot orders reach it all the same.
    Unit* gunner = at(0, Tank, 1, 1);
    Unit* bomber = at(0, Bomber, 1, 3);
    Unit* victim = at(1, Tank, 12, 12);
    ASSERT_EQ(mCanvas->particleSystemsCount(), 0u);

    // The cannon's bullet hits at once: its hit systems (type 3) appear,
    // and the shot and the hit are heard.
    VornaWeapon* cannon = gunner->weapon(1);
    ASSERT_NE(cannon, nullptr);
    gunner->shootAt(cannon, victim);
    EXPECT_EQ(systemsOfType(3), 1);
    EXPECT_EQ(mCanvas->particleSystemsCount(), 1u);

    // The bomber's missile: shoot systems (type 3) at the launch, its
    // trail (type 2) flying with it, an explosion (type 1) where it lands.
    VornaWeapon* launcher = bomber->weapon(2);
    ASSERT_NE(launcher, nullptr);
    bomber->shootAt(launcher, victim);
    EXPECT_EQ(systemsOfType(3), 2);
    VornaShotMissile* missile = nullptr;
    for (VornaItem* item : *mCanvas->allItems()) {
        if (item->rtti() == 150 && static_cast<VornaShot*>(item)->type() == VornaShot::ShotMissile)
            missile = static_cast<VornaShotMissile*>(item);
    }
    ASSERT_NE(missile, nullptr);
    ASSERT_EQ(missile->particleSystems()->count(), 1);
    VornaParticleSystem* trail = missile->particleSystems()->first();
    EXPECT_EQ(trail->properties()->id(), 2u);
    EXPECT_EQ(systemsOfType(2), 1);
    const float startX = trail->position().x();
    int calls = 0;
    while (missile->isActive() && calls < 200) {
        mGame->advance();
        calls++;
    }
    ASSERT_FALSE(missile->isActive());
    EXPECT_EQ(systemsOfType(1), 1);
    // The trail went along, and stops with the hit (its last particles
    // keep it on the canvas a little longer).
    ASSERT_TRUE(mCanvas->particleSystems()->contains(trail));
    EXPECT_NE(trail->position().x(), startX);
    EXPECT_EQ(trail->life(), 0.0f);

    // Two shots fired and two hits heard; the missile's names are the
    // defaults.
    const QStringList lines = audioLog(gunner);
    EXPECT_EQ(lines.count(played(QStringLiteral("shoot"))), 2) << lines.join('\n').toStdString();
    EXPECT_EQ(lines.count(played(QStringLiteral("hit"))), 2) << lines.join('\n').toStdString();

    // A destroyed tank leaves its wreck systems (type 3); a destroyed
    // factory throws three fragments, each with its trail (type 2), and
    // each fragment's landing leaves a small explosion (type 3).
    const int small = systemsOfType(3);
    mCanvas->destroyUnit(victim);
    EXPECT_EQ(systemsOfType(3), small + 1);
    auto* factory = static_cast<Facility*>(at(1, Factory, 10, 10));
    factory->setConstructionStep(factory->constructionSteps());
    const int trails = systemsOfType(2);
    mCanvas->destroyUnit(factory);
    EXPECT_EQ(systemsOfType(2), trails + 3);
    int fragments = 0;
    for (VornaItem* item : *mCanvas->allItems()) {
        if (item->rtti() != 150 || static_cast<VornaShot*>(item)->type() != VornaShot::ShotFragment)
            continue;
        fragments++;
        ASSERT_NE(item->particleSystems(), nullptr);
        EXPECT_EQ(item->particleSystems()->count(), 1);
        EXPECT_NE(item->model(), nullptr);
    }
    EXPECT_EQ(fragments, 3);

    // Once the field is quiet every finite system is gone, and no item
    // still lists one.
    for (int i = 0; i < 600; i++)
        mGame->advance();
    EXPECT_EQ(mCanvas->particleSystemsCount(), 0u);
    for (VornaItem* item : *mCanvas->allItems()) {
        if (item->particleSystems())
            EXPECT_TRUE(item->particleSystems()->isEmpty()) << item->id();
    }

    // Each wreck reported its loss; no more shots were heard.
    const QStringList after = audioLog(gunner);
    EXPECT_EQ(after.count(played(QStringLiteral("report_destroyed"))), 2) << after.join('\n').toStdString();
    EXPECT_EQ(after.count(played(QStringLiteral("shoot"))), 2);
}

TEST_F(FullMode, ALoadedCompleteFacilityGetsItsParticlesButNoSecondReport)
{
    Player* owner = mGame->players().at(0);
    int reports = 0;
    QObject::connect(owner, &Player::signalShowMiniMap, [&](bool) { reports++; });
    auto* built = static_cast<Facility*>(at(0, Factory, 2, 2));
    ASSERT_EQ(built->constructionSteps(), 4u);
    built->setConstructionStep(4);
    EXPECT_EQ(reports, 1);
    ASSERT_EQ(built->particleSystems()->count(), 1);
    EXPECT_EQ(built->particleSystems()->first()->properties()->id(), 3u);

    QDomDocument doc;
    QDomElement e = doc.createElement(QStringLiteral("Item"));
    doc.appendChild(e);
    ASSERT_TRUE(built->saveAsXML(e));
    auto* loaded = static_cast<Facility*>(at(0, Factory, 8, 8));
    EXPECT_TRUE(loaded->particleSystems()->isEmpty());
    const unsigned int before = mCanvas->particleSystemsCount();
    ASSERT_TRUE(loaded->loadFromXML(e));
    EXPECT_TRUE(loaded->isConstructionComplete());
    ASSERT_EQ(loaded->particleSystems()->count(), 1);
    EXPECT_EQ(loaded->particleSystems()->first()->properties()->id(), 3u);
    EXPECT_EQ(mCanvas->particleSystemsCount(), before + 1);
    EXPECT_EQ(reports, 1);

    // A step short of complete loads without them.
    auto* partial = static_cast<Facility*>(at(0, Factory, 12, 12));
    partial->setConstructionStep(2);
    QDomDocument doc2;
    QDomElement p = doc2.createElement(QStringLiteral("Item"));
    doc2.appendChild(p);
    ASSERT_TRUE(partial->saveAsXML(p));
    auto* again = static_cast<Facility*>(at(0, Factory, 12, 2));
    ASSERT_TRUE(again->loadFromXML(p));
    EXPECT_FALSE(again->isConstructionComplete());
    EXPECT_TRUE(again->particleSystems()->isEmpty());

    // The minimap's report was heard once.
    const QString report = QStringLiteral("50 1 %1 0  ").arg(mDir);
    const QStringList lines = audioLog(built);
    EXPECT_EQ(lines.count(report), 1) << lines.join('\n').toStdString();
}

} // namespace
