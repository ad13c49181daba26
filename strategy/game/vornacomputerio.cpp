/*
 * Runs a computer player's script at a regular pace. The constructor turns the configured delay
 * into a reaction period, initScript() needs a player to be set and loads the script, and
 * reaction() then advances it.
 */
#include "vornacomputerio.h"

#include "player.h"
#include "vndebug.h"
#include "vnstandarddirs.h"
#include "vornaconfig.h"
#include "vornaprofiling.h"
#include "vornascript.h"

namespace {

float currentAiDelay()
{
    return vnConfig() ? vnConfig()->aiDelay() : 3.0f;
}

} // namespace

VornaComputerIO::VornaComputerIO()
{
    const float delay = currentAiDelay();
    // Without a configuration the delay is 3.0, which gives a period of 60.
    if (delay != 0.0f)
        setReactionPeriod(int(delay * 20.0f));
}

VornaComputerIO::VornaComputerIO(KPlayer* player) : KGameComputerIO(player) {}

VornaComputerIO::~VornaComputerIO()
{
    delete mScript;
}

void VornaComputerIO::initScript()
{
    if (!player()) {
        VN_ERROR() << "No player set!!!" << endl;
        return;
    }
    // A repeated call drops the old script and its state.
    delete mScript;
    mScript = VornaScript::newScriptParser(VornaScript::Python, static_cast<Player*>(player()));
    if (!mScript)
        return;
    mScript->loadScript(VnStandardDirs::global()->locate(QStringLiteral("data"),
                                                         QStringLiteral("vorna/scripts/vorna-script.py")));
    mScript->init();
}

void VornaComputerIO::reaction()
{
    // The delay is read again here, so setting it to 0 halts the script while the period stays as
    // it was.
    if (currentAiDelay() == 0.0f)
        return;
    VornaProfiling* profiling = vnProfiling();
    if (profiling)
        profiling->start(900);
    if (mScript)
        mScript->advance();
    if (profiling)
        profiling->stop(900, true);
}
