// Loading a species' types, as every player's start does: 50 unit types,
// 20 particle-system types and 20 technologies, beside Python's configparser
// reading the same files in this process (a plain INI-parsing floor). The
// two take turns at going first over the rounds and the medians count;
// configparser must find the same units, particle systems and technologies.
// Python.h goes before every Qt header.
#include <Python.h>

#include "benchutil.h"
#include "speciesdata.h"
#include "speciestheme.h"
#include "vornaparticlesystemproperties.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

// Writes a small species into a temporary directory, then has the species loader and an embedded
// Python configparser read the same files by turns. The constants set how many entries are written
// and how many the loader is asked for afterwards. Each side stores its counts in a Counts. These
// are compared once the timing is done, so a figure for a side that skipped entries does not pass
// unnoticed. The files must exist before the first run, and the Python function must be defined
// before it can be timed.
const int kUnits = 50;
const int kParticles = 20;
const int kTechnologies = 20;
const int kRuns = 7;

// Creates the parent directories first, since QFile does not make them. A failed open or a short
// write ends the program with status 1, so nothing is timed on incomplete input.
void write(const QString& file, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(file).path());
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size()) {
        fprintf(stderr, "cannot write %s\n", qPrintable(file));
        exit(1);
    }
}

// The file names are appended straight to dir, so dir must end with a slash.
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
    // All particle systems share one file, a section each. P2 and later name P1 as their parent
    // but still spell out every key, so both inheritance and plain values are parsed.
    QByteArray particles;
    for (int i = 1; i <= kParticles; i++)
        particles += "[P" + QByteArray::number(i) + "]\n" + (i > 1 ? "Inherits=P1\n" : "") +
                     "Id=" + QByteArray::number(i) +
                     "\nInitNum=20\nMaxNum=40\nMinVelocity=-0.5,-0.5,0.2\nMaxVelocity=0.5,0.5,1\n"
                     "StartColor=1,0.8,0.3,1\nEndColor=0.5,0.1,0,0\nStartSize=0.3\nEndSize=0.8\nTexture=none\n";
    write(dir + QStringLiteral("particles/particles.vorna"), particles);
    // The value 150% ends in a bare percent sign, which configparser's default interpolation would
    // reject. The reader therefore turns interpolation off.
    QByteArray technologies;
    for (int i = 1; i <= kTechnologies; i++)
        technologies += "[T" + QByteArray::number(i) + "]\nId=" + QByteArray::number(i) +
                        "\nName=Tech\nMineralCost=200\nRequireUnits=1\nApplyToMobiles=true\nArmor=+2\n"
                        "Weapon_0:Damage=150%\n";
    write(dir + QStringLiteral("index.technologies"), technologies);
}

// The fields are long because PyArg_ParseTuple fills them through the format "lll", which writes C
// longs.
struct Counts {
    long units = 0;
    long particles = 0;
    long technologies = 0;
};

// The types loaded; the data is started afresh untimed.
double loadOnce(const QString& dir, Counts* counts)
{
    SpeciesData::resetStatic();
    VornaParticleSystemProperties::resetStatic();
    // Only the lambda is timed. The theme is a local in it, so its construction and destruction
    // count as well as the three loading calls.
    return bench::seconds_of([&] {
        SpeciesTheme theme(dir, QColor(255, 0, 0));
        theme.loadParticleSystems();
        theme.readUnitConfigs(false);
        theme.loadTechnologies();
        counts->units = theme.allUnits().count();
        counts->technologies = theme.technologyList().count();
        // The same Counts is passed in on every run, so the sum must restart here. Without this a
        // second run would report 40 particle systems instead of 20.
        counts->particles = 0;
        // Asks for the ids 1 to 20 that writeSpecies gave out; each one found adds 1.
        for (int i = 1; i <= kParticles; i++)
            counts->particles += theme.particleSystemProperties(unsigned(i)) != nullptr;
    });
}

// configparser over the same files; what it found, per kind of file.
const char* const kReader = R"(
import configparser, glob
def read(d):
    files = sorted(glob.glob(d + 'units/*/index.unit')) + [d + 'particles/particles.vorna', d + 'index.technologies']
    units = particles = technologies = 0
    for f in files:
        c = configparser.ConfigParser(interpolation=None, strict=False)
        c.optionxform = str
        c.read(f)
        for s in c.sections():
            for k, v in c.items(s):
                pass
        if f.endswith('index.unit'):
            units += c.has_section('Vorna Unit')
        elif f.endswith('particles.vorna'):
            particles = len(c.sections())
        else:
            technologies = len(c.sections())
    return (units, particles, technologies)
)";

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir tmp;
    const QString dir = tmp.path() + QStringLiteral("/bench/");
    writeSpecies(dir);

    // The 0 keeps Python from installing its signal handlers, so Ctrl-C still ends the program in
    // the usual way.
    Py_InitializeEx(0);
    PyObject* globals = PyDict_New();
    // The reader looks up names such as sorted and len here, as this dictionary is built by hand.
    PyDict_SetItemString(globals, "__builtins__", PyEval_GetBuiltins());
    // The same dictionary serves as globals and locals, so the modules imported at the top of the
    // script are visible inside read when it is called later.
    PyObject* defined = PyRun_String(kReader, Py_file_input, globals, globals);
    // This is a borrowed reference: globals keeps the function alive, so globals may be released
    // only after the last call and read itself is never released.
    PyObject* read = PyDict_GetItemString(globals, "read");
    if (!defined || !read) {
        PyErr_Print();
        return 1;
    }
    Py_DECREF(defined);
    // The parentheses in the format make a tuple of one argument, which PyObject_CallObject
    // requires. Python copies the path, so the temporary byte array may go at the end of the
    // statement.
    PyObject* args = Py_BuildValue("(s)", QFile::encodeName(dir).constData());

    Counts ours, theirs;
    // The first side returns the seconds it measured itself, which leaves its resets out of the
    // figure; the second returns nothing.
    const bench::Medians m = bench::compare([&] { return loadOnce(dir, &ours); },
                                            [&] {
                                                PyObject* result = PyObject_CallObject(read, args);
                                                if (!result || !PyArg_ParseTuple(result, "lll", &theirs.units,
                                                                                 &theirs.particles,
                                                                                 &theirs.technologies))
                                                    PyErr_Print();
                                                // The result is null when the call raised an
                                                // exception, hence the X form.
                                                Py_XDECREF(result);
                                            },
                                            kRuns);
    Py_DECREF(args);
    Py_DECREF(globals);
    // Units are checked against the number written; the three checks below compare the two readers
    // with each other.
    bench::check_equal("unit types", ours.units, long(kUnits));
    bench::check_equal("unit types configparser finds", theirs.units, ours.units);
    bench::check_equal("particle-system types configparser finds", theirs.particles, ours.particles);
    bench::check_equal("technologies configparser finds", theirs.technologies, ours.technologies);
    printf("species types: %d units, %d particle types, %d technologies, median of %d runs, order alternated\n",
           kUnits, kParticles, kTechnologies, kRuns);
    printf("species theme load:        %8.2f ms\n", m.ours * 1e3);
    printf("python configparser read:  %8.2f ms\n", m.reference * 1e3);
    bench::ratio("species_load", m.ratio(), "<=", 4);
    return bench::status();
}
