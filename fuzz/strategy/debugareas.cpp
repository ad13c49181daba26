// The "vndebug.areas" file, read for the names of debug areas.
#include "vndebug.h"

#include "qtfuzz.h"

#include <QFile>

// Each input replaces vndebug.areas under XDG_CONFIG_DIRS, then fixed area numbers are looked up.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    vnfuzz::startQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QFile file(QString::fromLocal8Bit(qgetenv("XDG_CONFIG_DIRS")) + QStringLiteral("/vndebug.areas"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char*>(data), (qint64)size);
    // Closing flushes QFile's buffer, so the whole input is on disk before the lookups.
    file.close();
    // Areas kept from an earlier input could otherwise answer the lookups.
    vnClearDebugAreas();
    for (unsigned int area : {0u, 1u, 100u, 300u, 4294967295u})
        getDescrFromNum(area);
    return 0;
}
