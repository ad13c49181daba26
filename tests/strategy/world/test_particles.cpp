// Particle-system types and systems: loading with "Inherits", checks of bad
// values, the particle draws from the shared sequence, interpolation over a
// particle's life, emission and ageing, moving, turning and saving.
#include "vnconfigfile.h"
#include "vnparticlelist.h"
#include "vornaparticlesystem.h"
#include "vornaparticlesystemproperties.h"

#include "harness/childprocess.h"
#include "harness/debugcapture.h"
#include "harness/tempdir.h"

#include <KRandomSequence>
#include <QDomDocument>
#include <QFile>
#include <gtest/gtest.h>
#include <GL/gl.h>
#include <cmath>
#include <memory>
#include <random>
#include <sys/resource.h>

namespace {

// The bytes of address space the process has mapped.
rlim_t addressSpaceInUse()
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n')) {
        // The kernel gives this figure in kB, hence the factor 1024: a line with "2048 kB" yields
        // 2097152. Cutting the seven characters of the label and trimming leaves the number as the
        // first word. Without such a line the function returns 0.
        if (line.startsWith("VmSize:"))
            return rlim_t(line.mid(7).trimmed().split(' ').first().toULongLong()) * 1024;
    }
    return 0;
}

// Gives each test fresh static state and a private directory. The static part holds the texture
// directory, the texture cache and the shared random sequence, so without the reset the results
// would depend on which tests ran before.
class ParticleTypes : public testing::Test
{
protected:
    void SetUp() override
    {
        // The reset has to come first, because a second initStatic without it is refused and keeps
        // the old directory.
        VornaParticleSystemProperties::resetStatic();
        VornaParticleSystemProperties::initStatic(QString::fromStdString(mDir.file("particles")));
    }
    void TearDown() override { VornaParticleSystemProperties::resetStatic(); }

    // Writes the text as a config file and builds a type from one group of it. Each call
    // overwrites the same file, and the config object dies on return, so a type lives on what its
    // constructor read. That lets a test hold two types at once.
    std::unique_ptr<VornaParticleSystemProperties> type(const std::string& text, const char* group)
    {
        mDir.write("particles.vorna", text);
        VnConfigFile config(QString::fromStdString(mDir.file("particles.vorna")), KConfig::SimpleConfig);
        return std::make_unique<VornaParticleSystemProperties>(&config, QString::fromLatin1(group));
    }

    vntest::TempDir mDir;
};

TEST_F(ParticleTypes, DefaultsOfAGroupWithAnIdOnly)
{
    auto t = type("[a]\nId=3\n", "a");
    EXPECT_EQ(t->id(), 3u);
    EXPECT_EQ(t->maxNum(), 100);
    EXPECT_EQ(t->initNum(), 0);
    EXPECT_EQ(t->blendFunc(), GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(t->blendFuncName(), QStringLiteral("GL_ONE_MINUS_SRC_ALPHA"));
    EXPECT_FLOAT_EQ(t->rate(), 0.0f);
    EXPECT_FLOAT_EQ(t->minLife(), 1.0f);
    EXPECT_FLOAT_EQ(t->startSize(), 1.0f);
    EXPECT_FLOAT_EQ(t->systemLife(), 0.0f);
    EXPECT_FLOAT_EQ(t->mass(), 1.0f);
    EXPECT_TRUE(t->align());
    EXPECT_FALSE(t->moveParticlesWithSystem());
    EXPECT_EQ(t->textureName(), QStringLiteral("explosion"));
    // No files of that name: an empty array, still cached under the name.
    ASSERT_NE(t->textures(), nullptr);
    // Asking again by name has to give the same pointer, which shows that even an empty array is
    // cached and not built anew.
    EXPECT_EQ(VornaParticleSystemProperties::getTextures(QStringLiteral("explosion")), t->textures());
}

TEST_F(ParticleTypes, InheritsChains)
{
    // Group c reaches a through b: its own StartColor wins (red 0), Rate 7 and MinLife 2 come from
    // b, MaxNum 10 and the texture from a. Group d names a parent that does not exist and ends up
    // with the defaults.
    const std::string file = "[a]\nId=1\nMaxNum=10\nRate=5\nStartColor=1,0,0,1\nTexture=fire\n"
                             "[b]\nInherits=a\nId=2\nRate=7\nMinLife=2\n"
                             "[c]\nInherits=b\nId=3\nStartColor=0,0,1,1\n"
                             "[d]\nInherits=missing\nId=4\n";
    struct Case {
        const char* group;
        unsigned long id;
        int maxNum;
        float rate, minLife, red;
        const char* texture;
    } cases[] = {
        {"a", 1, 10, 5, 1, 1, "fire"},
        {"b", 2, 10, 7, 2, 1, "fire"},
        {"c", 3, 10, 7, 2, 0, "fire"},
        {"d", 4, 100, 0, 1, 0, "explosion"},
    };
    for (const Case& c : cases) {
        DebugCapture capture;
        auto t = type(file, c.group);
        SCOPED_TRACE(c.group);
        EXPECT_EQ(t->id(), c.id);
        EXPECT_EQ(t->maxNum(), c.maxNum);
        EXPECT_FLOAT_EQ(t->rate(), c.rate);
        EXPECT_FLOAT_EQ(t->minLife(), c.minLife);
        EXPECT_FLOAT_EQ(t->startColor().x(), c.red);
        EXPECT_EQ(t->textureName(), QString::fromLatin1(c.texture));
    }
}

TEST_F(ParticleTypes, BadValuesAreReported)
{
    // A null message means that the text must load without a word. In the first case a takes
    // MaxNum 7 from b before the cycle is noticed, so the chain is cut where it would repeat and
    // what was gathered so far is kept, along with a's own Id.
    struct Case {
        const char* text;
        const char* group;
        const char* message;
        int maxNum, blendFunc;
        unsigned long id;
    } cases[] = {
        {"[a]\nInherits=b\nId=1\nRate=3\n[b]\nInherits=a\nId=2\nMaxNum=7\n", "a",
         "Cyclic Inherits entry a in group b", 7, GL_ONE_MINUS_SRC_ALPHA, 1},
        {"[a]\nInherits=a\nId=1\n", "a", "Cyclic Inherits entry a in group a", 100, GL_ONE_MINUS_SRC_ALPHA, 1},
        {"[a]\nId=1\nMaxNum=-5\n", "a", "Invalid MaxNum value: -5 in group a, using 0", 0, GL_ONE_MINUS_SRC_ALPHA, 1},
        // Only a negative count is wrong; a large one is what it says.
        {"[a]\nId=1\nMaxNum=100000\n", "a", nullptr, 100000, GL_ONE_MINUS_SRC_ALPHA, 1},
        {"[a]\nId=1\nMaxNum=0\n", "a", nullptr, 0, GL_ONE_MINUS_SRC_ALPHA, 1},
        {"[a]\nId=1\nBlendFunc=GL_ZERO\n", "a", "Invalid BlendFunc entry in config file: GL_ZERO", 100,
         GL_ONE_MINUS_SRC_ALPHA, 1},
        {"[a]\nId=1\nBlendFunc=GL_ONE\n", "a", nullptr, 100, GL_ONE, 1},
        {"[a]\nRate=1\n", "a", "Invalid id in group a", 100, GL_ONE_MINUS_SRC_ALPHA, 0},
    };
    for (const Case& c : cases) {
        DebugCapture capture;
        auto t = type(c.text, c.group);
        const QStringList lines = capture.lines();
        SCOPED_TRACE(c.text);
        EXPECT_EQ(t->maxNum(), c.maxNum);
        EXPECT_EQ(t->blendFunc(), c.blendFunc);
        EXPECT_EQ(t->id(), c.id);
        // The total is checked as well as the match, so a bad value has to be reported exactly
        // once and nothing else may be logged with it.
        EXPECT_EQ(lines.count(), c.message ? 1 : 0) << lines.join('\n').toStdString();
        if (c.message)
            EXPECT_EQ(lines.filter(QString::fromLatin1(c.message)).count(), 1) << lines.join('\n').toStdString();
    }
}

// Systems of a type hold as many particles as "MaxNum" says; one the memory
// cannot hold is refused with an error and shows nothing.
TEST_F(ParticleTypes, LargeCountsAndCountsTheMemoryCannotHold)
{
    auto large = type("[a]\nId=1\nMaxNum=100000\nInitNum=100000\nSystemLife=-1\nRate=1000000\n", "a");
    std::unique_ptr<VornaParticleSystem> system(large->newSystem(VnVector3(96, 48, 0)));
    EXPECT_EQ(system->maxNum(), 100000);
    EXPECT_EQ(system->particleCount(), 100000);
    // Looking at the last slot shows that the whole pool was allocated and filled, not just
    // counted.
    EXPECT_GT(system->particles()[99999].life, 0.0f);

    auto huge = type("[a]\nId=1\nMaxNum=2147483647\nInitNum=10\nRate=100\nSystemLife=-1\n", "a");
    // The limit on address space applies to a whole process, so it is set in a child and the
    // remaining tests keep their memory.
    const vntest::ChildResult r = vntest::runInChild([&huge] {
        // Room for the program, none for two thousand million particles,
        // whatever the kernel would promise.
        rlimit limit{};
        getrlimit(RLIMIT_AS, &limit);
        // The soft limit becomes the present use plus 1 GiB, but no more than the hard limit
        // allows. Even at one byte each, 2147483647 particles would need almost 2 GiB, so the
        // allocation has to fail.
        limit.rlim_cur = std::min(limit.rlim_max, addressSpaceInUse() + (rlim_t(1) << 30));
        setrlimit(RLIMIT_AS, &limit);
        std::unique_ptr<VornaParticleSystem> s(huge->newSystem(VnVector3(96, 48, 0)));
        // One second at rate 100 would owe 100 particles. A system without storage has to survive
        // the update and still emit none, which the printed "0 0" shows.
        s->update(1.0f);
        std::printf("%d %d\n", s->maxNum(), s->particleCount());
    });
    EXPECT_TRUE(r.exited && r.exitCode == 0) << r.err;
    EXPECT_EQ(r.out, "0 0\n");
    EXPECT_NE(r.err.find("Could not allocate 2147483647 particles"), std::string::npos) << r.err;
}

TEST_F(ParticleTypes, SecondInitStaticIsRefused)
{
    DebugCapture capture;
    VornaParticleSystemProperties::initStatic(QStringLiteral("/elsewhere"));
    EXPECT_EQ(capture.linesWith(QStringLiteral("called twice")).count(), 1);
    // The refused call must leave the directory of the first call in place.
    EXPECT_EQ(VornaParticleSystemProperties::textureDirectory(), QString::fromStdString(mDir.file("particles")));
}

TEST_F(ParticleTypes, ParticleDrawsFollowTheSharedSequence)
{
    auto t = type("[a]\nId=1\nMaxNum=3\nMinLife=1\nMaxLife=3\nMinPos=-1,-2,0\nMaxPos=1,2,4\n"
                  "MinVelocity=0,0,1\nMaxVelocity=2,2,3\nMass=0.5\nStartColor=1,0.5,0,1\nStartSize=2\n",
                  "a");
    VornaParticleSystem* system = t->newSystem(VnVector3(96, 48, 0.5f));
    std::unique_ptr<VornaParticleSystem> owner(system);
    // A second sequence with the same seed predicts the draws. The type sets no InitNum, so
    // newSystem creates no particles and the first number drawn belongs to createParticles.
    KRandomSequence expected(123456789);
    auto r = [&expected]() { return (float)expected.getDouble(); };
    system->createParticles(2);
    for (int i = 0; i < 2; i++) {
        const VornaParticle& p = system->particles()[i];
        SCOPED_TRACE(i);
        // The draws below must stay in the order in which the particle takes them: life, three
        // offsets, three velocities. Each value is the minimum plus a draw times the range, so a
        // life between 1 and 3 is 1 + r * 2.
        const float life = 1.0f + r() * 2.0f;
        EXPECT_FLOAT_EQ(p.life, life);
        EXPECT_FLOAT_EQ(p.maxage, life);
        // Declarators in one declaration are evaluated from left to right, so x, y and z take
        // their numbers in that order. As arguments of a single call their order would not be
        // fixed.
        const float ox = -1.0f + r() * 2.0f, oy = -2.0f + r() * 4.0f, oz = r() * 4.0f;
        const float vx = r() * 2.0f, vy = r() * 2.0f, vz = 1.0f + r() * 2.0f;
        // The system was placed at canvas point (96, 48); divided by the cell size of 48 and with
        // y turned round, that is (2, -1). The height of 0.5 is taken as it is.
        EXPECT_FLOAT_EQ(p.pos.x(), 2.0f + ox);
        EXPECT_FLOAT_EQ(p.pos.y(), -1.0f + oy);
        EXPECT_FLOAT_EQ(p.pos.z(), 0.5f + oz);
        // Mass adds a constant drift to the drawn velocity: with 0.5 it is 0.1 in x and 0.05 in y,
        // and nothing in z.
        EXPECT_FLOAT_EQ(p.velo.x(), vx + 0.2f * 0.5f);
        EXPECT_FLOAT_EQ(p.velo.y(), vy + 0.1f * 0.5f);
        EXPECT_FLOAT_EQ(p.velo.z(), vz);
        EXPECT_FLOAT_EQ(p.color.x(), 1.0f);
        EXPECT_FLOAT_EQ(p.size, 2.0f);
        EXPECT_EQ(p.system, system);
    }
}

TEST_F(ParticleTypes, EqualRangesStillDrawAndZeroVectorsStayZero)
{
    // Mass=0 removes the drift, which would otherwise give the velocity a direction. Both vectors
    // are then exactly zero when they reach the normalisation.
    auto t = type("[a]\nId=1\nMinPos=0,0,0\nMaxPos=0,0,0\nNormalizePos=true\nNormalizeVelo=true\nMass=0\n", "a");
    std::unique_ptr<VornaParticleSystem> system(t->newSystem(VnVector3()));
    system->createParticles(1);
    const VornaParticle& p = system->particles()[0];
    // A zero offset and velocity have no direction: they stay zero, not NaN.
    EXPECT_FLOAT_EQ(p.pos.x(), 0.0f);
    EXPECT_FLOAT_EQ(p.pos.y(), 0.0f);
    EXPECT_FLOAT_EQ(p.velo.x(), 0.0f);
    EXPECT_FLOAT_EQ(p.velo.z(), 0.0f);
    // life, three offsets, the offset scale, three velocities, the speed scale.
    KRandomSequence expected(123456789);
    for (int i = 0; i < 9; i++)
        expected.getDouble();
    // Both sides take their tenth number here. They agree only if the particle used exactly nine,
    // so leaving out the draw for an empty range would shift each later particle.
    EXPECT_EQ(VornaParticleSystemProperties::random()->getDouble(), expected.getDouble());
}

TEST_F(ParticleTypes, InterpolationOverLife)
{
    auto t = type("[a]\nId=1\nStartColor=1,0,0.5,1\nEndColor=0,1,0.5,0\nStartSize=1\nEndSize=3\n", "a");
    std::unique_ptr<VornaParticleSystem> system(t->newSystem(VnVector3()));
    VornaParticle p;
    // Life counts down from maxage, so 1 of 2 is the halfway point: red goes from 1 to 0.5, and
    // the size is 1 + (3 - 1) * 0.5 = 2.
    p.maxage = 2.0f;
    p.life = 1.0f;
    t->updateParticle(system.get(), &p);
    EXPECT_FLOAT_EQ(p.color.x(), 0.5f);
    EXPECT_FLOAT_EQ(p.color.y(), 0.5f);
    EXPECT_FLOAT_EQ(p.color.z(), 0.5f);
    EXPECT_FLOAT_EQ(p.color.w(), 0.5f);
    EXPECT_FLOAT_EQ(p.size, 2.0f);
    // Without textures every particle shows texture 0.
    EXPECT_EQ(p.tex, 0u);
}

TEST_F(ParticleTypes, NewSystemTakesTheTypesValues)
{
    auto t = type("[a]\nId=1\nMaxNum=10\nInitNum=5\nSystemLife=2.5\nMass=0.25\nBlendFunc=GL_ONE\n"
                  "MoveParticlesWithSystem=true\nAlign=false\nRate=4\n",
                  "a");
    // The canvas position is converted as for the particles, to (2, -1, 0.5), and the non-zero
    // angle is what marks the system as rotated.
    std::unique_ptr<VornaParticleSystem> s(t->newSystem(VnVector3(96, 48, 0.5f), 90.0f));
    EXPECT_FLOAT_EQ(s->position().x(), 2.0f);
    EXPECT_FLOAT_EQ(s->position().y(), -1.0f);
    EXPECT_FLOAT_EQ(s->position().z(), 0.5f);
    EXPECT_FLOAT_EQ(s->life(), 2.5f);
    EXPECT_FLOAT_EQ(s->mass(), 0.25f);
    EXPECT_EQ(s->blendFunc()[0], GL_SRC_ALPHA);
    EXPECT_EQ(s->blendFunc()[1], GL_ONE);
    EXPECT_TRUE(s->isRotated());
    EXPECT_TRUE(s->moveParticlesWithSystem());
    EXPECT_FALSE(s->align());
    EXPECT_EQ(s->maxNum(), 10);
    EXPECT_EQ(s->particleCount(), 5);
    // Live particles fill the front of the array: slots 0 to 4 are alive and the rest are dead.
    for (int i = 0; i < 10; i++)
        EXPECT_EQ(s->particles()[i].life > 0.0f, i < 5) << i;
    auto big = type("[a]\nId=1\nMaxNum=10\nInitNum=20\n", "a");
    std::unique_ptr<VornaParticleSystem> full(big->newSystem(VnVector3()));
    // An InitNum of 20 is cut to the pool size of 10.
    EXPECT_EQ(full->particleCount(), 10);
}

TEST_F(ParticleTypes, EmissionAndAgeing)
{
    // A step of 0.05 at rate 10 owes half a particle; the cache carries the fraction until a whole
    // one is due. At rate 100 each step owes 5, so a pool of 7 has made 7 of 10 after two steps
    // and keeps 3. The long particle life keeps deaths out of the counts.
    struct Case {
        const char* text;
        int steps;
        int particles;
        float cache;
    } cases[] = {
        // One particle every second step.
        {"[a]\nId=1\nRate=10\nSystemLife=-1\nMinLife=10\nMaxLife=10\n", 1, 0, 0.5f},
        {"[a]\nId=1\nRate=10\nSystemLife=-1\nMinLife=10\nMaxLife=10\n", 2, 1, 0.0f},
        {"[a]\nId=1\nRate=10\nSystemLife=-1\nMinLife=10\nMaxLife=10\n", 6, 3, 0.0f},
        {"[a]\nId=1\nRate=100\nSystemLife=-1\nMinLife=10\nMaxLife=10\n", 1, 5, 0.0f},
        // A full pool keeps what it owes.
        {"[a]\nId=1\nRate=100\nSystemLife=-1\nMinLife=10\nMaxLife=10\nMaxNum=7\n", 2, 7, 3.0f},
        // Life 0 emits nothing.
        {"[a]\nId=1\nRate=100\nMinLife=10\nMaxLife=10\n", 3, 0, 15.0f},
    };
    for (const Case& c : cases) {
        auto t = type(c.text, "a");
        std::unique_ptr<VornaParticleSystem> s(t->newSystem(VnVector3()));
        for (int i = 0; i < c.steps; i++)
            s->update(0.05f);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(s->particleCount(), c.particles);
        // The steps are sums of floats that 0.05 does not fit exactly, hence the tolerance.
        EXPECT_NEAR(s->createCache(), c.cache, 1e-5);
    }
}

TEST_F(ParticleTypes, LifeRunsOutAfterTwentySteps)
{
    auto t = type("[a]\nId=1\nInitNum=3\nSystemLife=1\nRate=10\nMinLife=0.5\nMaxLife=0.5\n", "a");
    std::unique_ptr<VornaParticleSystem> s(t->newSystem(VnVector3()));
    // Nineteen steps make 0.95 of the system's 1.0 second, so a little life must be left.
    for (int i = 0; i < 19; i++)
        s->update(0.05f);
    EXPECT_GT(s->life(), 0.0f);
    s->update(0.05f);
    // The comparison is exact on purpose: twenty float steps need not add up to 1, so the life has
    // to end at 0 and not at a small remainder or below it.
    EXPECT_EQ(s->life(), 0.0f);
    const int emitted = s->particleCount();
    // Another full second outlasts the particle life of 0.5, so what was emitted dies, and the
    // ended system must not replace it.
    for (int i = 0; i < 20; i++)
        s->update(0.05f);
    EXPECT_EQ(s->particleCount(), 0);
    EXPECT_GT(emitted, 0);
    EXPECT_EQ(s->life(), 0.0f);

    // No live particles, rate 0: nothing ever changes.
    auto idle = type("[a]\nId=1\nSystemLife=5\n", "a");
    std::unique_ptr<VornaParticleSystem> i(idle->newSystem(VnVector3()));
    // The update returns without ageing the system, so the life stays at 5 although time has
    // passed.
    i->update(0.05f);
    EXPECT_FLOAT_EQ(i->life(), 5.0f);
}

TEST_F(ParticleTypes, MovingAndTurning)
{
    // Equal MinPos and MaxPos pin the offset to (1, 0, 0), which makes the positions below exact.
    // Only two of the four slots are alive, so slot 3 can show that dead particles are left alone.
    auto t = type("[a]\nId=1\nInitNum=2\nMaxNum=4\nMinPos=1,0,0\nMaxPos=1,0,0\nMass=0\n"
                  "MoveParticlesWithSystem=true\nMinLife=5\nMaxLife=5\n",
                  "a");
    std::unique_ptr<VornaParticleSystem> s(t->newSystem(VnVector3()));
    const VnVector3 dead = s->particles()[3].pos;
    // setPosition takes the converted coordinates, not canvas ones. The system moves by (1, 1, 0)
    // and takes its particle from (1, 0, 0) to (2, 1, 0).
    s->setPosition(VnVector3(1, 1, 0));
    EXPECT_TRUE(s->particles()[0].pos.isEqual(VnVector3(2, 1, 0)));
    EXPECT_TRUE(s->particles()[3].pos.isEqual(dead));
    // The turn is about the system's position (1, 1, 0), not the origin: the offset (1, 0) becomes
    // (0, 1), then (-1, 0) after the second quarter.
    s->rotate(90, 0, 0, 1);
    EXPECT_TRUE(s->particles()[0].pos.isEqual(VnVector3(1, 2, 0)));
    s->rotate(90, 0, 0, 1);
    EXPECT_TRUE(s->particles()[1].pos.isEqual(VnVector3(0, 1, 0)));
    VnVector3 turned;
    const VnVector3 x(1, 0, 0);
    // The matrix adds up both turns, so the x axis ends up reversed after 180 degrees.
    s->matrix().transform(&turned, &x);
    EXPECT_TRUE(turned.isEqual(VnVector3(-1, 0, 0)));
}

TEST_F(ParticleTypes, SavingTheCount)
{
    auto t = type("[a]\nId=1\nInitNum=3\nMaxNum=5\nMinLife=5\nMaxLife=5\n", "a");
    std::unique_ptr<VornaParticleSystem> s(t->newSystem(VnVector3()));
    QDomDocument doc;
    QDomElement e = doc.createElement(QStringLiteral("S"));
    EXPECT_TRUE(s->saveAsXML(e));
    EXPECT_EQ(e.attribute(QStringLiteral("Count")), QStringLiteral("3"));
    // The receiving system starts with no particles, so the 3 found later can come only from the
    // saved count.
    std::unique_ptr<VornaParticleSystem> loaded(new VornaParticleSystem(5, 0, true, t->textures(), t.get()));
    EXPECT_TRUE(loaded->loadFromXML(e));
    EXPECT_EQ(loaded->particleCount(), 3);
    // The empty string stands for a missing attribute, since it is not set in that case; both
    // forms must be refused with the same message.
    for (const char* bad : {"x", ""}) {
        QDomElement b = doc.createElement(QStringLiteral("S"));
        if (*bad)
            b.setAttribute(QStringLiteral("Count"), QString::fromLatin1(bad));
        DebugCapture capture;
        EXPECT_FALSE(loaded->loadFromXML(b));
        EXPECT_EQ(capture.linesWith(QStringLiteral("invalid value for count attribute of VornaParticleSystem")).count(), 1);
    }
}

TEST_F(ParticleTypes, DamagedFilesGiveWorkingSystems)
{
    const std::string source = "[a]\nId=1\nInitNum=5\nMaxNum=10\nRate=40\nSystemLife=1\nMinPos=-1,-1,0\n"
                               "MaxPos=1,1,1\nNormalizePos=true\nMinVelocity=0,0,1\nMaxVelocity=1,1,2\n"
                               "NormalizeVelo=true\nStartColor=1,1,1,1\nEndColor=0,0,0,0\nBlendFunc=GL_ONE\n"
                               "[b]\nInherits=a\nId=2\nMaxNum=20\n[c]\nInherits=b\nId=3\n";
    // The fixed seed gives the same 150 damaged texts in each run, so a failure can be repeated.
    std::mt19937 random(99);
    for (int round = 0; round < 150; round++) {
        std::string text = source;
        const int changes = 1 + (int)(random() % 10);
        // The check for an empty text guards the remainder by text.size() below, as erasing may
        // use up the text.
        for (int i = 0; i < changes && !text.empty(); i++) {
            const size_t at = random() % text.size();
            if (random() % 2)
                text[at] = (char)(random() % 256);
            else
                text.erase(at, 1 + random() % 6);
        }
        DebugCapture capture;
        for (const char* group : {"a", "b", "c"}) {
            auto t = type(text, group);
            ASSERT_GE(t->maxNum(), 0);
            // The upper bound fits the texts this seed produces and is no limit of the type, which
            // accepts 100000 in an earlier test. Another seed or source text may need another
            // bound.
            ASSERT_LE(t->maxNum(), 65536);
            std::unique_ptr<VornaParticleSystem> s(t->newSystem(VnVector3(10, 20, 0), 30.0f));
            for (int step = 0; step < 10; step++)
                s->update(0.05f);
            // Whatever the damage did to the rates, lives and counts, emission must stay within
            // the pool.
            ASSERT_LE(s->particleCount(), s->maxNum());
        }
    }
}

// Sorting goes by falling distance, 9, 4, 1, the order in which blended particles are drawn from
// back to front. Equal items have to compare as 0 to keep the ordering consistent.
TEST(ParticleList, FarthestFirst)
{
    VornaParticle a, b, c;
    a.distance = 4;
    b.distance = 9;
    c.distance = 1;
    VnParticleList list;
    list << &a << &b << &c;
    list.sort();
    EXPECT_EQ(list, VnParticleList() << &b << &a << &c);
    EXPECT_EQ(VnParticleList::compareItems(&a, &a), 0);
}

} // namespace
