#pragma once
// The strategy game's readers run inside a Qt application (offscreen) with
// the data and configuration folders of a sandbox, as in the tests.
#include "harness/tempdir.h"
#include "harness/testrun.h"

#include <QByteArray>
#include <QFile>
#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>

namespace vnfuzz {

inline void startQt()
{
    // Under the fuzzer too, the folders go when the process ends (the
    // replay driver has done this already).
    vntest::startTestProgram();
    static vntest::XdgSandbox* sandbox = new vntest::XdgSandbox();
    static int argc = 1;
    static char name[] = "vnfuzz";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (!QCoreApplication::instance())
        new QGuiApplication(argc, argv);
    // Lines of debug areas other than 0 need the areas file.
    QFile::copy(QStringLiteral(VN_SOURCE_DIR "/data/strategy/config/vndebug.areas"),
                QString::fromStdString(sandbox->configDir()) + QStringLiteral("/vndebug.areas"));
}

inline QByteArray bytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), (int)size);
}

} // namespace vnfuzz
