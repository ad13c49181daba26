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

// The arguments without the options that the GUI application and its X11
// platform take out of the command line for themselves (with one dash or
// two), so the program's own parser never sees them.
QStringList withoutQtOptions(const QStringList& arguments)
{
    static const QStringList withValue = {
        QStringLiteral("platform"),   QStringLiteral("platformpluginpath"), QStringLiteral("platformtheme"),
        QStringLiteral("plugin"),     QStringLiteral("qwindowgeometry"),    QStringLiteral("geometry"),
        QStringLiteral("qwindowtitle"), QStringLiteral("title"),            QStringLiteral("qwindowicon"),
        QStringLiteral("icon"),       QStringLiteral("session"),            QStringLiteral("display"),
        QStringLiteral("name"),       QStringLiteral("visual"),             QStringLiteral("style"),
        QStringLiteral("stylesheet"), QStringLiteral("qmljsdebugger"),
    };
    static const QStringList flags = {
        QStringLiteral("reverse"),     QStringLiteral("nograb"),      QStringLiteral("dograb"),
        QStringLiteral("widgetcount"), QStringLiteral("testability"), QStringLiteral("qdevel"),
    };
    static const QStringList joined = { QStringLiteral("style="), QStringLiteral("stylesheet="),
                                        QStringLiteral("qmljsdebugger=") };
    QStringList result;
    for (int i = 0; i < arguments.count(); i++) {
        const QString& arg = arguments[i];
        if (i == 0 || !arg.startsWith(QLatin1Char('-'))) {
            result.append(arg);
            continue;
        }
        if (arg == QLatin1String("--")) {
            result += arguments.mid(i);
            break;
        }
        const QString name = arg.mid(arg.startsWith(QLatin1String("--")) ? 2 : 1);
        if (withValue.contains(name)) {
            i++;
            continue;
        }
        bool own = flags.contains(name);
        for (const QString& prefix : joined)
            own = own || name.startsWith(prefix);
        if (!own)
            result.append(arg);
    }
    return result;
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
    // system. The options the GUI application would take for itself
    // (-platform offscreen, -style fusion) are taken out first, and nothing
    // but the answering options is acted on.
    QCoreApplication early(argc, argv);
    KAboutData::setApplicationData(about);
    QCommandLineParser parser;
    setup(&parser);
    const QStringList arguments = withoutQtOptions(early.arguments());
    parser.parse(arguments);
    if (parser.isSet(QStringLiteral("help-all")))
        parser.process(arguments);
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp();
    // The about data offers --version only for a program with a version.
    if (!QCoreApplication::applicationVersion().isEmpty() && parser.isSet(QStringLiteral("version")))
        parser.showVersion();
    about.processCommandLine(&parser);
}
