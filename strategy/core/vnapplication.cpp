#include "vnapplication.h"

#include "vnglobal.h"
#include "vnstandarddirs.h"

#include <KAboutData>
#include <QCommandLineParser>
#include <QCoreApplication>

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

void VnApplication::handleInfoOptions(int& argc, char** argv, KAboutData& about,
                                      const std::function<void(QCommandLineParser*)>& setup)
{
    // A plain core application reads the arguments; it reaches no window
    // system. Options only the GUI application knows (-platform, -display)
    // are unknown to it, so nothing but the answering options is acted on.
    QCoreApplication early(argc, argv);
    KAboutData::setApplicationData(about);
    QCommandLineParser parser;
    setup(&parser);
    parser.parse(early.arguments());
    if (parser.isSet(QStringLiteral("help-all")))
        parser.process(early);
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp();
    // The about data offers --version only for a program with a version.
    if (!QCoreApplication::applicationVersion().isEmpty() && parser.isSet(QStringLiteral("version")))
        parser.showVersion();
    about.processCommandLine(&parser);
}
