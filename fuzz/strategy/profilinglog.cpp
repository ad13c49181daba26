// A profiling log read back, as the profiling dialog opens one.
#include "vornaprofiling.h"

#include "vnstream.h"

#include "fuzzsupport.h"
#include "qtfuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    vnfuzz::startQt();
    if (!vnfuzz::seedFolder().empty()) {
        // A log with a few records of each kind.
        VornaProfiling profiling;
        // Calls that open a span are closed again in nested order, as with render(true), the cell
        // and unit passes, then render(false). Every round thus leaves complete records, and i
        // gives the rounds different arguments, 0 to 2.
        for (int i = 0; i < 3; i++) {
            profiling.loadUnit();
            profiling.loadUnitDone(i);
            profiling.render(true);
            profiling.renderCells(true);
            profiling.renderCells(false);
            profiling.renderUnits(true, 2);
            profiling.renderUnits(false, 2);
            profiling.render(false);
            profiling.advance(true, i);
            profiling.advanceItemStart(1, 2, 3);
            profiling.advanceItem(true);
            profiling.advanceItem(false);
            profiling.advanceItemStop();
            profiling.advance(false, i);
            profiling.start(7);
            profiling.stop(7);
        }
        QByteArray bytes;
        VnDataStream out(&bytes, QIODevice::WriteOnly);
        profiling.save(out);
        vnfuzz::writeSeed("log", bytes.toStdString());
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    VornaProfiling profiling;
    VnDataStream stream(vnfuzz::bytes(data, size));
    // Only a log that load accepts is saved again, which walks the records just read and shows
    // whether they can be written. The new bytes are not compared with the input, since the two
    // may differ without harm.
    if (profiling.load(stream)) {
        QByteArray again;
        VnDataStream out(&again, QIODevice::WriteOnly);
        profiling.save(out);
    }
    return 0;
}
