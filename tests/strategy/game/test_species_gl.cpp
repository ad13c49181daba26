// The sample species loaded in full, in the game's start-up order, with a GL
// context as the rendering tester has one: models with frames, particle
// textures, action pictures, and the names the sound interface is given.
#include "speciesdata.h"
#include "speciestheme.h"
#include "unitproperties.h"
#include "upgradeproperties.h"
#include "vnframe.h"
#include "vnstandarddirs.h"
#include "vornaaudiointerface.h"
#include "vornaconfig.h"
#include "vornamodel.h"
#include "vornaparticlesystem.h"
#include "vornaparticlesystemproperties.h"
#include "vornatexturearray.h"
#include "vornaweaponproperties.h"

#include "harness/debugcapture.h"
#include "harness/tempdir.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QPixmap>
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>

namespace {

// Gives each test its own offscreen surface and current GL context, while the config object and
// the global objects are built once for the whole suite. loadHuman() runs the loaders in one fixed
// order and returns a theme the test owns. Static species data lives on from one test to the next
// and is dropped at the end of the suite.
class FullLoad : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The directories are reset first, so the config and global objects created next do not
        // work with paths left by an earlier suite in the same process.
        VnStandardDirs::resetGlobal();
        config = new VnGlobalConfigObject;
        VnGlobal::mVnGlobal->initGlobalObjects();
    }
    static void TearDownTestSuite()
    {
        // Undoes the set-up in reverse: static data goes while the global objects still exist, and
        // the config, made before them, is deleted last.
        SpeciesData::resetStatic();
        VornaParticleSystemProperties::resetStatic();
        VnGlobal::mVnGlobal->destroyGlobalObjects();
        delete config;
    }
    void SetUp() override
    {
        // The surface must exist before makeCurrent() can use it. A failed ASSERT here keeps the
        // test body from running, so no loader is called without a GL context.
        surface.create();
        ASSERT_TRUE(context.create());
        ASSERT_TRUE(context.makeCurrent(&surface));
    }
    void TearDown() override { context.doneCurrent(); }

    // The start-up's order: actions, objects, particles, unit types in full,
    // every unit type, technologies.
    static std::unique_ptr<SpeciesTheme> loadHuman(const QColor& color)
    {
        // The lookup goes by the Identifier entry. Loading creates GL textures, so the caller
        // needs a current context.
        const QString dir = SpeciesTheme::speciesDirectory(QStringLiteral("Human"));
        auto theme = std::make_unique<SpeciesTheme>(dir, color);
        theme->loadActions();
        theme->loadObjects();
        theme->loadParticleSystems();
        theme->readUnitConfigs(true);
        // The ids come from the configs read just before, so this loop would have nothing to load
        // if it ran earlier. EXPECT is used because ASSERT needs a function returning void.
        for (unsigned long id : theme->allFacilities() + theme->allMobiles())
            EXPECT_TRUE(theme->loadUnit(id)) << id;
        EXPECT_TRUE(theme->loadTechnologies());
        theme->loadGeneralSounds();
        return theme;
    }

    // Declared before the context and so destroyed after it: the surface outlives the context that
    // was current on it.
    QOffscreenSurface surface;
    QOpenGLContext context;
    static VnGlobalConfigObject* config;
};

VnGlobalConfigObject* FullLoad::config = nullptr;

TEST_F(FullLoad, SampleSpeciesLoadsCompletely)
{
    // The capture covers the whole load, and a single debug line of any kind fails the test. The
    // lines are copied out before the checks below can add output of their own.
    DebugCapture capture;
    auto theme = loadHuman(QColor(0, 0, 255));
    const QStringList lines = capture.lines();
    EXPECT_TRUE(lines.isEmpty()) << lines.join('\n').toStdString();

    // Every unit and object model has frames; the factory has its construction.
    for (const UnitProperties* u : theme->allUnits()) {
        // ASSERT on the pointer, because the following lines dereference it.
        VornaModel* model = theme->unitModel(u->typeId());
        ASSERT_NE(model, nullptr) << u->typeId();
        EXPECT_GT(model->frames(), 0u) << u->typeId();
        EXPECT_NE(model->animation(0), nullptr) << u->typeId();
        EXPECT_TRUE(u->fullMode());
        EXPECT_NE(u->produceAction(), nullptr);
        EXPECT_NE(u->produceAction()->pixmap(), nullptr);
        EXPECT_NE(theme->bigOverview(u->typeId()), nullptr);
    }
    EXPECT_EQ(theme->unitModel(1)->constructionSteps(), 4u);
    EXPECT_EQ(theme->unitModel(2)->frames(), 4u);
    for (const QString& name : theme->allObjects()) {
        ASSERT_NE(theme->objectModel(name), nullptr) << name.toStdString();
        EXPECT_GT(theme->objectModel(name)->frames(), 0u) << name.toStdString();
    }

    // Weapons found their shot models and particle types.
    const UnitProperties* bomber = theme->unitProperties(3);
    // Comparing pointers shows that a weapon uses the theme's own object model and not a copy.
    EXPECT_EQ(bomber->weaponProperties(1)->model(), theme->objectModel(QStringLiteral("bomb")));
    EXPECT_EQ(bomber->weaponProperties(2)->model(), theme->objectModel(QStringLiteral("missile")));
    ASSERT_EQ(bomber->weaponProperties(2)->flyParticleSystems().count(), 1);
    EXPECT_EQ(bomber->weaponProperties(2)->flyParticleSystems()[0]->id(), 2u);
    EXPECT_NE(bomber->weaponProperties(1)->actions()->value(33), nullptr);
    EXPECT_NE(theme->unitProperties(2)->weaponProperties(2)->actions()->value(32), nullptr);

    // Actions by unit type, each with its picture.
    EXPECT_EQ(theme->unitProperties(2)->actions()->keys(), QList<int>({2, 3, 4, 7}));
    EXPECT_EQ(theme->unitProperties(4)->actions()->keys(), QList<int>({2, 3, 4, 5, 6}));
    EXPECT_TRUE(theme->unitProperties(1)->actions()->isEmpty());
    for (const QString& id : theme->speciesData()->actionIds())
        EXPECT_NE(theme->action(id)->pixmap(), nullptr) << id.toStdString();

    // Particle textures are GL textures; the explosion steps through four.
    const VornaParticleSystemProperties* explosion = theme->particleSystemProperties(1);
    // The count must hold before the loop indexes the array. glIsTexture() is true only for a name
    // that has been bound as a texture in a current context, so a merely reserved name fails.
    ASSERT_EQ(explosion->textures()->count(), 4u);
    for (unsigned int i = 0; i < 4; i++)
        EXPECT_TRUE(glIsTexture(explosion->textures()->texture(i))) << i;
    EXPECT_EQ(theme->particleSystemProperties(2)->textures()->count(), 1u);
    // Types 1 and 3 share one texture array, hence the pointer comparison.
    EXPECT_EQ(theme->particleSystemProperties(3)->textures(), explosion->textures());
    EXPECT_EQ(theme->particleSystemProperties(3)->initNum(), 8);
    EXPECT_FLOAT_EQ(theme->particleSystemProperties(2)->systemLife(), -1.0f);

    // The names the sound interface registers for the unit types.
    EXPECT_EQ(theme->unitSoundNames(2).count(), 6 + 3 * 2);
    EXPECT_TRUE(theme->unitSoundNames(3).contains(QStringLiteral("missile_fly")));
    EXPECT_TRUE(theme->unitSoundNames(2).contains(QStringLiteral("order_move")));
    // Type 1 has just the six names of the unit itself. Type 2 has twelve, 6 + 3 * 2, with three
    // more for each of its two weapons.
    EXPECT_EQ(theme->unitSoundNames(1).count(), 6);

    // A destroyed factory's particles come from its types.
    QList<VornaParticleSystem*> systems = theme->unitProperties(1)->newDestroyedParticleSystems(96, 48, 0);
    ASSERT_EQ(systems.count(), 1);
    EXPECT_EQ(systems[0]->particleCount(), 20);
    // The caller owns the systems it is handed and has to delete them.
    qDeleteAll(systems);

    // The cannon technology changes this player's tank only.
    UpgradeProperties* cannon = theme->technology(2);
    ASSERT_NE(cannon, nullptr);
    cannon->setResearched(true);
    cannon->apply(theme.get());
    EXPECT_EQ(theme->unitProperties(2)->weaponProperties(1)->damage(), 45u);
}

TEST_F(FullLoad, ParticleTextureSteps)
{
    auto theme = loadHuman(QColor(0, 255, 0));
    const VornaParticleSystemProperties* explosion = theme->particleSystemProperties(1);
    std::unique_ptr<VornaParticleSystem> system(explosion->newSystem(VnVector3()));
    // The index changes between 0.81 and 0.79, again by 0.59 and by 0.39, and the last texture
    // then stays down to 0.01. The four textures therefore do not get equal shares of the life.
    const struct {
        float life;
        unsigned int index;
    } cases[] = {{1.0f, 0}, {0.81f, 0}, {0.79f, 1}, {0.59f, 2}, {0.39f, 3}, {0.01f, 3}};
    for (const auto& c : cases) {
        VornaParticle p;
        // With a maximum age of 1, life is also the fraction that is left, so the table's values
        // can be read as fractions.
        p.maxage = 1.0f;
        p.life = c.life;
        explosion->updateParticle(system.get(), &p);
        EXPECT_EQ(p.tex, explosion->textures()->texture(c.index)) << c.life;
    }
}

TEST_F(FullLoad, ModelsAreSharedByColours)
{
    auto red = loadHuman(QColor(255, 0, 0));
    auto blue = loadHuman(QColor(0, 0, 254));
    // Both themes come from one directory and share its model, as the model does not depend on the
    // colour. The overviews have the colour painted in, so each colour needs its own.
    EXPECT_EQ(red->unitModel(2), blue->unitModel(2));
    EXPECT_NE(red->smallOverview(2), blue->smallOverview(2));
    EXPECT_EQ(red->smallOverview(2)->toImage().pixelColor(12, 52), QColor(255, 0, 0));
    EXPECT_EQ(blue->smallOverview(2)->toImage().pixelColor(12, 52), QColor(0, 0, 254));
}

TEST_F(FullLoad, ObjectDefaultsAndMissingFiles)
{
    // A species of its own: an object group without keys loads missile.3ds
    // at 1 x 1; a unit directory without unit.3ds gives no model.
    vntest::TempDir dir;
    const QString species = QString::fromStdString(dir.file("bare/"));
    const QString human = SpeciesTheme::speciesDirectory(QStringLiteral("Human"));
    dir.write("bare/objects/objects.vorna", "[shell]\n[big]\nFile=bomb.3ds\nWidth=2\nHeight=3\n");
    dir.write("bare/units/a/index.unit", "[Vorna Unit]\nId=1\n");
    // QFile::copy() does not create directories, so objects.vorna has to be written first to bring
    // the objects directory into being.
    for (const char* file : {"missile.3ds", "bomb.3ds"})
        ASSERT_TRUE(QFile::copy(human + QStringLiteral("objects/") + QLatin1String(file),
                                species + QStringLiteral("objects/") + QLatin1String(file)));
    SpeciesTheme theme(species, QColor(9, 9, 9));
    theme.loadObjects();
    ASSERT_NE(theme.objectModel(QStringLiteral("shell")), nullptr);
    EXPECT_TRUE(theme.objectModel(QStringLiteral("shell"))->file().endsWith(QStringLiteral("/missile.3ds")));
    EXPECT_FLOAT_EQ(theme.objectModel(QStringLiteral("shell"))->width(), 1.0f);
    EXPECT_GT(theme.objectModel(QStringLiteral("shell"))->frames(), 0u);
    EXPECT_FLOAT_EQ(theme.objectModel(QStringLiteral("big"))->height(), 3.0f);
    // Loading again creates nothing new.
    VornaModel* shell = theme.objectModel(QStringLiteral("shell"));
    theme.loadObjects();
    EXPECT_EQ(theme.objectModel(QStringLiteral("shell")), shell);
    theme.readUnitConfigs(true);
    // Capturing starts after the configs are read, so only what loadUnitModel() reports is
    // counted.
    DebugCapture capture;
    theme.loadUnitModel(theme.unitProperties(1));
    EXPECT_EQ(capture.linesWith(QStringLiteral("Cannot find unit.3ds file for 1")).count(), 1);
    EXPECT_EQ(theme.unitModel(1), nullptr);
}

TEST_F(FullLoad, SoundNamesFollowTheSwitches)
{
    auto theme = loadHuman(QColor(1, 2, 3));
    const UnitProperties* tank = theme->unitProperties(2);
    VornaWeaponProperties* cannon = tank->weaponProperties(1);
    // This local hides the fixture's static member of the same name. It is the global
    // configuration, so the switches are set back after the loop for the tests that follow.
    VornaConfig* config = vnConfig();
    struct Case {
        bool disable, weaponsOff, moveOff;
        const char* unit;
        const char* weapon;
    } cases[] = {
        {false, false, false, "order_move", "shoot"},
        {true, false, false, "", ""},
        {false, true, false, "order_move", ""},
        {false, false, true, "", "shoot"},
    };
    for (const Case& c : cases) {
        config->setDisableSound(c.disable);
        config->setDeactivateWeaponSounds(c.weaponsOff);
        config->setUnitSoundActivated(0, !c.moveOff);
        // An empty QString equals a null one, so a silenced sound may be returned as either.
        EXPECT_EQ(theme->unitSoundName(tank, 0), QString::fromLatin1(c.unit));
        EXPECT_EQ(theme->weaponSoundName(cannon, VornaWeaponProperties::SoundShoot), QString::fromLatin1(c.weapon));
    }
    config->setDisableSound(false);
    config->setDeactivateWeaponSounds(false);
    config->setUnitSoundActivated(0, true);
    EXPECT_EQ(SpeciesTheme::generalSounds().value(SpeciesTheme::SoundReportMinimapActivated),
              QStringLiteral("report_minimap_activated"));
}

// The audio process's stand-in copies its input into a log file.
TEST_F(FullLoad, SoundInterfaceGetsUnitWeaponAndGeneralSounds)
{
    vntest::TempDir bin;
    // exec replaces the shell with cat, so the started process itself reads the input until it is
    // closed.
    bin.write("vornaaudioprocess", "#!/bin/sh\nexec cat > \"$VN_FAKE_AUDIO_LOG\"\n");
    QFile::setPermissions(QString::fromStdString(bin.file("vornaaudioprocess")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray oldPath = qgetenv("PATH");
    // The directory goes in front so that this script is found first. The old path stays behind it
    // because the script needs cat.
    qputenv("PATH", QByteArray::fromStdString(bin.path()) + ':' + oldPath);
    // A child process inherits the environment at its start, so both variables must be set before
    // the interface is created.
    qputenv("VN_FAKE_AUDIO_LOG", QByteArray::fromStdString(bin.file("audio.log")));
    const bool wasDisabled = vnConfig()->disableSound();
    vnConfig()->setDisableSound(false);
    auto audio = std::make_unique<VornaAudioInterface>();
    ASSERT_GT(audio->processId(), 0);
    // Has to precede loadHuman(): the unit sounds are registered during the load, through this
    // global pointer.
    VnGlobal::mVnGlobal->setPointer(audio.get(), GlobalAudioInterface);

    auto theme = loadHuman(QColor(7, 7, 7));
    const QString dir = theme->themePath();
    VornaWeaponProperties* cannon = theme->unitProperties(2)->weaponProperties(1);
    theme->playSound(cannon, VornaWeaponProperties::SoundShoot);
    theme->playSound(SpeciesTheme::SoundReportMinimapActivated);

    // Every name a loaded type (or one of its weapons) plays and that has a
    // file is registered once per file.
    QSet<QString> expected;
    // The set folds equal lines into one, so the matches are counted as well. A line sent twice
    // would leave the set unchanged but not the count.
    int expectedCount = 0;
    for (const UnitProperties* u : theme->allUnits()) {
        for (const QString& name : theme->unitSoundNames(u->typeId())) {
            // A name may have several numbered files (the audio process's
            // samples add three for "order_move").
            const QDir sounds(dir + QStringLiteral("sounds"));
            // With the name shoot, shoot_1.wav and shoot_01.ogg match, while shoot.wav and
            // shoot_001.wav do not.
            const QRegularExpression numbered(QStringLiteral("^%1_[0-9]{1,2}\\.(wav|ogg)$").arg(name));
            for (const QString& entry : sounds.entryList(QDir::Files, QDir::Name)) {
                if (!numbered.match(entry).hasMatch())
                    continue;
                expected.insert(QStringLiteral("51 1 %1 -1 %2 %3").arg(dir, name, sounds.filePath(entry)));
                expectedCount++;
            }
        }
    }
    // Guards against an empty or thin expectation, which a missing sounds directory would produce.
    // The spaces around the name keep it from matching inside a file path.
    for (const char* name : {"order_move", "order_attack", "shoot", "hit", "missile_fly", "report_produced"})
        EXPECT_TRUE(std::any_of(expected.begin(), expected.end(),
                                [&](const QString& l) { return l.contains(QLatin1Char(' ') + QLatin1String(name) + QLatin1Char(' ')); }))
            << name;
    const QString general = QStringLiteral("52 1 %1 0  %2sounds/report_minimap_activated.wav").arg(dir, dir);
    const QStringList played = {QStringLiteral("50 1 %1 -1 shoot ").arg(dir), QStringLiteral("50 1 %1 0  ").arg(dir)};

    // Declared outside the lambda so that the last contents read remain for the checks, even after
    // a timeout.
    QStringList lines;
    (void)QTest::qWaitFor(
        [&] {
            lines = QString::fromLatin1(QByteArray::fromStdString(vntest::readFile(bin.file("audio.log"))))
                        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            // The general sound was played last and the pipe keeps the order, so once its line is
            // there, everything sent before it is in the log too.
            return lines.contains(played.last());
        },
        10000);
    // The global pointer is cleared before the interface is deleted, so nothing can reach it
    // afterwards.
    VnGlobal::mVnGlobal->setPointer(nullptr, GlobalAudioInterface);
    audio.reset();
    qputenv("PATH", oldPath);
    vnConfig()->setDisableSound(wasDisabled);

    EXPECT_EQ(lines.count(QStringLiteral("1 1 %1 -1  ").arg(dir)), 1);
    const QStringList unitLines = lines.filter(QRegularExpression(QStringLiteral("^51 ")));
    EXPECT_EQ(QSet<QString>(unitLines.begin(), unitLines.end()), expected);
    EXPECT_EQ(unitLines.count(), expectedCount) << unitLines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains(general)) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains(played.first()));
}

} // namespace
