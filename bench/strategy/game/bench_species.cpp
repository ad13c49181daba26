// Loading a species' types, as every player's start does: 50 unit types,
// 20 particle-system types and 20 technologies, beside Python's configparser
// reading the same files (a plain INI-parsing floor).
#include "speciesdata.h"
#include "speciestheme.h"
#include "vornaparticlesystemproperties.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

const int kUnits = 50;
const int kParticles = 20;
const int kTechnologies = 20;
const int kRuns = 7;

void write(const QString& file, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(file).path());
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size()) {
        fprintf(stderr, "cannot write %s\n", qPrintable(file));
        exit(1);
    }
}

void writeSpecies(const QString& dir)
{
    write(dir + QStringLiteral("index.species"), "[Vorna Species]\nIdentifier=Bench\n");
    for (int i = 1; i <= kUnits; i++) {
        QByteArray text = "[Vorna Unit]\nId=" + QByteArray::number(i) + "\nName=Unit " + QByteArray::number(i) +
                          "\nHealth=200\nArmor=5\nShield=20\nMineralCost=150\nOilCost=20\nSightRange=6\n"
                          "UnitWidth=1\nUnitHeight=1\nDestroyedParticles=1\nHitPoint=0,0,0.5\nWeapons=2\n"
                          "[Vorna Mobile Unit]\nSpeed=3\nRotationSpeed=45\n"
                          "[Weapon_0]\nName=Cannon\nType=0\nRange=5\nReload=10\nDamage=30\nCanShootAtLandUnits=true\n"
                          "HitParticles=3\n"
                          "[Weapon_1]\nName=Missile\nType=1\nSpeed=4\nRange=8\nCanShootAtAirUnits=true\n"
                          "FlyParticles=2\nOffset=0.5,0,0.1\n"
                          "[HarvesterPlugin]\nCanMineMinerals=true\n[Textures]\nTextures=a.png\na.png=b.png\n"
                          "[Sounds]\nOrderMove=order_move\n[OpenGL]\nFrameStartIdle=0\nFrameRangeIdle=4\n";
        write(dir + QStringLiteral("units/u%1/index.unit").arg(i, 3, 10, QLatin1Char('0')), text);
    }
    QByteArray particles;
    for (int i = 1; i <= kParticles; i++)
        particles += "[P" + QByteArray::number(i) + "]\n" + (i > 1 ? "Inherits=P1\n" : "") +
                     "Id=" + QByteArray::number(i) +
                     "\nInitNum=20\nMaxNum=40\nMinVelocity=-0.5,-0.5,0.2\nMaxVelocity=0.5,0.5,1\n"
                     "StartColor=1,0.8,0.3,1\nEndColor=0.5,0.1,0,0\nStartSize=0.3\nEndSize=0.8\nTexture=none\n";
    write(dir + QStringLiteral("particles/particles.vorna"), particles);
    QByteArray technologies;
    for (int i = 1; i <= kTechnologies; i++)
        technologies += "[T" + QByteArray::number(i) + "]\nId=" + QByteArray::number(i) +
                        "\nName=Tech\nMineralCost=200\nRequireUnits=1\nApplyToMobiles=true\nArmor=+2\n"
                        "Weapon_0:Damage=150%\n";
    write(dir + QStringLiteral("index.technologies"), technologies);
}

qint64 loadOnce(const QString& dir)
{
    SpeciesData::resetStatic();
    VornaParticleSystemProperties::resetStatic();
    QElapsedTimer timer;
    timer.start();
    {
        SpeciesTheme theme(dir, QColor(255, 0, 0));
        theme.loadParticleSystems();
        theme.readUnitConfigs(false);
        theme.loadTechnologies();
        if (theme.allUnits().count() != kUnits || theme.technologyList().count() != kTechnologies) {
            fprintf(stderr, "the species did not load\n");
            exit(1);
        }
    }
    return timer.nsecsElapsed();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty()) {
        fprintf(stderr, "python3 not found\n");
        return 1;
    }
    QTemporaryDir tmp;
    const QString dir = tmp.path() + QStringLiteral("/bench/");
    writeSpecies(dir);

    qint64 best = -1;
    for (int run = 0; run < kRuns; run++) {
        const qint64 t = loadOnce(dir);
        best = best < 0 ? t : std::min(best, t);
    }

    // configparser over the same files, timed inside Python (no start-up).
    const QString script = QStringLiteral(
        "import configparser, glob, sys, time\n"
        "d = sys.argv[1]\n"
        "files = sorted(glob.glob(d + 'units/*/index.unit')) + [d + 'particles/particles.vorna', "
        "d + 'index.technologies']\n"
        "best = None\n"
        "for run in range(%1):\n"
        "    t = time.perf_counter()\n"
        "    for f in files:\n"
        "        c = configparser.ConfigParser(interpolation=None, strict=False)\n"
        "        c.optionxform = str\n"
        "        c.read(f)\n"
        "        for s in c.sections():\n"
        "            for k, v in c.items(s):\n"
        "                pass\n"
        "    t = time.perf_counter() - t\n"
        "    best = t if best is None else min(best, t)\n"
        "print(int(best * 1e9))\n").arg(kRuns);
    QProcess p;
    p.start(python, {QStringLiteral("-c"), script, dir});
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        fprintf(stderr, "configparser run failed: %s\n", p.readAllStandardError().constData());
        return 1;
    }
    const qint64 reference = p.readAllStandardOutput().trimmed().toLongLong();
    if (reference <= 0) {
        fprintf(stderr, "configparser gave no time\n");
        return 1;
    }
    printf("species types: %d units, %d particle types, %d technologies, best of %d runs\n", kUnits, kParticles,
           kTechnologies, kRuns);
    printf("species theme load:        %8.2f ms\n", best / 1e6);
    printf("python configparser read:  %8.2f ms\n", reference / 1e6);
    printf("ratio species_load %.2f goal <= 4\n", double(best) / double(reference));
    return 0;
}
