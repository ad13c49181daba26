#include "vnapplication.h"

#include "vnglobal.h"
#include "vnstandarddirs.h"

namespace {

void createGlobalObjects()
{
    VnGlobal::initStatic();
    VnGlobal::mVnGlobal->initGlobalObjects();
}

} // namespace

VnApplication::VnApplication(int& argc, char** argv, bool allowStyles) : QApplication(argc, argv)
{
    Q_UNUSED(allowStyles);
    VnStandardDirs::global()->addPrefix(QStringLiteral("/usr"));
    createGlobalObjects();
}

VnApplication::VnApplication(int& argc, char** argv, bool allowStyles, bool guiEnabled) : QApplication(argc, argv)
{
    Q_UNUSED(allowStyles);
    Q_UNUSED(guiEnabled);
    VnStandardDirs* dirs = VnStandardDirs::global();
    const QStringList before = dirs->resourceDirs(QStringLiteral("config"));
    dirs->addPrefix(QStringLiteral("/usr"));
    const QStringList after = dirs->resourceDirs(QStringLiteral("config"));
    for (const QString& dir : before) {
        if (!after.contains(dir))
            dirs->addResourceDir(QStringLiteral("config"), dir);
    }
    createGlobalObjects();
}

VnApplication::~VnApplication()
{
    if (VnGlobal::mVnGlobal)
        VnGlobal::mVnGlobal->destroyGlobalObjects();
}
