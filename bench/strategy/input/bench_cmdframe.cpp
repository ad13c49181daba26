// The game command frame's refresh tick (slotUpdate) with a busy factory
// showing 10 and 30 production buttons, beside a plain loop drawing the
// same wipe with QPainter (one button produces); the two take turns at
// going first over the rounds and the medians count. The tick's share of
// the 200 ms refresh period is a budget line. The factory's queue is given
// by this program's own answers to the frame's unit questions.
#include "benchutil.h"
#include "plainwipe.h"
#include "player.h"
#include "speciestheme.h"
#include "testspecies.h"
#include "unit.h"
#include "vnglobal.h"
#include "vnitemlist.h"
#include "vnselection.h"
#include "vnunitqueries.h"
#include "vorna.h"
#include "vornacanvas.h"
#include "vornacommandframe.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <memory>

namespace {

// Times the command frame's refresh slot while a factory is selected and producing. The program
// writes a species with one factory and 30 unit types, loads it for a local player and answers the
// frame's unit questions through its own VnUnitQueries definitions. Those answers depend on
// gFactory, gBuildable and gProgress, which main sets before the selection or the tick that needs
// them.
constexpr unsigned long kFactory = 100;
// The 30 unit types take the consecutive ids 101 to 130; canBuild relies on there being no gaps.
constexpr unsigned long kFirstType = 101;
unsigned long gBuildable = 10;
// Null until main has built the factory; productionQueue reports a queue for this unit alone.
Unit* gFactory = nullptr;
double gProgress = 0.0;

void writePicture(const std::string& file, QRgb colour)
{
    QImage image(50, 50, QImage::Format_RGB32);
    image.fill(colour);
    image.save(QString::fromStdString(file));
}

} // namespace

bool VnUnitQueries::productionQueue(Unit* unit, VnProductionQueue* queue)
{
    if (unit != gFactory)
        return false;
    // Type 101 is queued twice and type 102 once, so the queue holds a repeated type as well as a
    // second one.
    queue->entries = {{1, kFirstType}, {1, kFirstType}, {1, kFirstType + 1}};
    // The timing loop changes this before each tick, so successive ticks within a run show
    // different progress.
    queue->progress = gProgress;
    queue->producing = true;
    return true;
}

bool VnUnitQueries::construction(Unit* unit, bool* complete, double* progress)
{
    // Facilities count as fully built; for a null or mobile unit the outputs stay untouched.
    if (!unit || !unit->isFacility())
        return false;
    *complete = true;
    *progress = 100.0;
    return true;
}

bool VnUnitQueries::constructionStep(Unit*, unsigned int*, unsigned int*)
{
    return false;
}

void VnUnitQueries::setConstructionStep(Unit*, unsigned int)
{
}

bool VnUnitQueries::harvester(Unit*, VnHarvesterState*)
{
    return false;
}

bool VnUnitQueries::canBuild(Player*, unsigned long type)
{
    // With gBuildable at 10 the limit is 111, so types 101 to 110 can be built and 111 to 130
    // cannot. The player plays no part.
    return type < kFirstType + gBuildable;
}

bool VnUnitQueries::canResearchTech(Player*, unsigned long)
{
    return false;
}

int main(int argc, char** argv)
{
    // This must come before QApplication, which picks its platform plugin when constructed. A
    // platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Being static, the handler outlives the game, frame and selection, which are locals of main.
    static VnGlobalObject<VnItemListHandler> handler(GlobalItemListHandler, true);
    VnGlobal::mVnGlobal->initGlobalObjects();
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString() + "/busy/";
    writeTestFile(root + "index.species", "[Vorna Species]\nIdentifier=Busy\n");
    // The 5 in ProducerList matches Producer=5 in each unit type written below.
    writeTestFile(root + "units/factory/index.unit",
                  "[Vorna Unit]\nId=100\nIsFacility=true\nHealth=100\n[ProductionPlugin]\nProducerList=5\n");
    QDir().mkpath(QString::fromStdString(root + "units/factory"));
    writePicture(root + "units/factory/overview-small.png", qRgb(90, 90, 90));
    writePicture(root + "units/factory/overview-big.png", qRgb(90, 90, 90));
    // All 30 types are written and loaded once, enough for the larger round; the smaller one only
    // lowers gBuildable.
    for (unsigned long i = 0; i < 30; i++) {
        const std::string unitDir = root + "units/u" + std::to_string(i) + "/";
        writeTestFile(unitDir + "index.unit", "[Vorna Unit]\nId=" + std::to_string(kFirstType + i) +
                                                  "\nHealth=10\nSpeed=1\nProducer=5\n");
        // Red runs from 40 to 214 (40 + 29 * 6), so it stays within a byte and each type gets its
        // own colour.
        writePicture(unitDir + "overview-small.png", qRgb(40 + int(i) * 6, 120, 60));
        writePicture(unitDir + "overview-big.png", qRgb(40 + int(i) * 6, 120, 60));
    }
    auto game = std::make_unique<Vorna>();
    game->createCanvas();
    auto* owner = new Player();
    auto* theme = new SpeciesTheme(QString::fromStdString(root), QColor(Qt::red));
    theme->readUnitConfigs(false);
    owner->setSpeciesTheme(theme);
    game->addPlayer(owner);
    theme->loadUnit(kFactory);
    for (unsigned long i = 0; i < 30; i++)
        theme->loadUnit(kFirstType + i);

    // Declared after game and before frame and selection, so the factory is destroyed after the
    // two that refer to it and before the game whose canvas it was given.
    Unit factory(theme->unitProperties(kFactory), owner, game->canvasNonConst());
    factory.setHealth(100);
    gFactory = &factory;
    VornaCommandFrame frame;
    frame.setLocalPlayer(owner);
    VnSelection selection;

    for (unsigned long buttons : {10ul, 30ul}) {
        // Set before the selection is announced, so that canBuild already answers for this round's
        // number of buttons.
        gBuildable = buttons;
        selection.selectUnit(&factory, true);
        frame.slotSelectionChanged(&selection);
        const int ticks = 10;
        // The same wipe drawn plainly, for the one button that produces.
        const QPixmap picture = *theme->smallOverview(kFirstType);
        const bench::Medians m = bench::compare(
            [&] {
                for (int t = 0; t < ticks; t++) {
                    // The percentage goes from 0.5 at the first tick to 18.5 at the tenth; the
                    // plain loop uses the same values.
                    gProgress = (t * 2) % 100 + 0.5;
                    // The slot is called by name. Frame and caller share a thread, so it runs
                    // directly and has finished when the call returns, which the timing needs.
                    QMetaObject::invokeMethod(&frame, "slotUpdate");
                }
            },
            [&] {
                for (int t = 0; t < ticks; t++) {
                    const double percent = (t * 2) % 100 + 0.5;
                    const QPixmap shown = plainwipe::wipe(picture, percent);
                    (void)shown;
                }
            },
            7);
        // Turns seconds per run into milliseconds per tick: a median of 0.05 s over ten ticks is 5
        // ms, or 0.025 of the 200 ms period.
        const double ours = m.ours * 1e3 / ticks, reference = m.reference * 1e3 / ticks;
        printf("frame tick, busy factory, %lu production buttons: %.3f ms; plain pie wipe %.3f ms\n", buttons, ours,
               reference);
        bench::ratio("frame_tick_" + std::to_string(buttons) + "_vs_plain_wipe", m.ratio(), "<=", 2);
        // The refresh runs every 200 ms; a tick may take 5 % of it.
        bench::budget("frame_tick_" + std::to_string(buttons) + "_of_period", ours / 200.0, "<=", 0.05);
    }
    return bench::status();
}
