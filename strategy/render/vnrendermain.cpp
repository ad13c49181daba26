// vnrender: shows any unit or object model of any installed species in an
// OpenGL preview, with camera, frame and level-of-detail controls.
#include "modelpreview.h"
#include "rendermain.h"

#include "vnapplication.h"
#include "vndebug.h"
#include "vnrenderglobals.h"
#include "vornaconfig.h"

#include <KAboutData>
#include <KLocalizedString>
#include <QCommandLineParser>

namespace {

// vnrender shows models only: it never plays sound.
void postInit()
{
    // The store may be absent, in which case there is no setting to change.
    if (vnConfig())
        vnConfig()->setDisableSound(true);
}

// One command line option. A null alias means no short form, a null valueName makes the option a
// plain switch, and a null defaultValue means no default.
struct OptionEntry {
    const char* name;
    const char* alias;
    const char* valueName;
    const char* description;
    const char* defaultValue;
};

// The names here are the keys that main() passes to isSet() and value(), so a renamed entry must
// be renamed there as well.
const OptionEntry kOptions[] = {
    {"maximized", "m", nullptr, "Show maximized", nullptr},
    {"species", "s", "identifier", "Species Theme identifier", nullptr},
    {"unit", "u", "unit", "Unit", nullptr},
    {"unit-id", "i", "typeid", "Unit Type ID", nullptr},
    {"object", "o", "file", "Object", nullptr},
    {"camera-x", "cx", "number", "X-Position of the camera", nullptr},
    {"camera-y", "cy", "number", "Y-Position of the camera", nullptr},
    {"camera-z", "cz", "number", "Z-Position of the camera", nullptr},
    {"rotate-x", "rx", "number", "Rotation around the X-axis", nullptr},
    {"rotate-y", "ry", "number", "Rotation around the Y-axis", nullptr},
    {"rotate-z", "rz", "number", "Rotation around the Z-axis", nullptr},
    {"fovy", nullptr, "number", "Field of view (zooming)", "60.0"},
    {"frame", "f", "number", "Initially displayed frame", nullptr},
    {"lod", "l", "number", "Initially displayed LOD", nullptr},
    {"indirect", nullptr, nullptr, "Use Indirect rendering (sloooow!!). debugging only.", nullptr},
};

void addOptions(QCommandLineParser* parser)
{
    for (const OptionEntry& o : kOptions) {
        QStringList names;
        // The alias goes first in the list of names; both names reach the same option.
        if (o.alias)
            names << QLatin1String(o.alias);
        names << QLatin1String(o.name);
        QString description = i18n(o.description);
        // The parser does not show defaults in its help: the text carries it.
        if (o.defaultValue)
            description += QStringLiteral(" (default: %1)").arg(QLatin1String(o.defaultValue));
        QCommandLineOption option(names, description);
        // QCommandLineParser takes an option without a value name as a switch and does not read an
        // argument for it.
        if (o.valueName)
            option.setValueName(QLatin1String(o.valueName));
        // A default is returned by value() but does not make isSet() true, so main() leaves the
        // field of view alone unless the user gives one.
        if (o.defaultValue)
            option.setDefaultValue(QLatin1String(o.defaultValue));
        parser->addOption(option);
    }
}

} // namespace

int main(int argc, char** argv)
{
    KLocalizedString::setApplicationDomain("vorna");
    KAboutData about(QStringLiteral("vnrender"), i18n("Vorna Rendering tester"), QStringLiteral("0.9.1"),
                     i18n("Rendering tester for Vorna"), KAboutLicense::GPL, i18n("(c) The Vorna developers"),
                     QString(), QStringLiteral("https://vorna.example.invalid/"),
                     QStringLiteral("bugs@vorna.example.invalid"));
    about.addAuthor(i18n("The Vorna developers"), i18n("Design and Code"), QStringLiteral("dev@vorna.example.invalid"));

    // Handed over before the registration and the application object, so that it is in place by
    // the time the configuration store is set up.
    VornaConfig::setPostInitFunction(&postInit);
    vnRegisterGlobalObjects();
    // The configuration store reads the program's own file ("vnrenderrc").
    QCoreApplication::setApplicationName(QStringLiteral("vnrender"));

    // Shared by the early pass for information options and by the real parser below, so that both
    // know the same options.
    auto setupParser = [&about](QCommandLineParser* parser) {
        // "-cx 3" is the short form of "--camera-x 3".
        parser->setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        about.setupCommandLine(parser);
        addOptions(parser);
    };
    VnApplication::handleInfoOptions(argc, argv, about, setupParser);

    // Lives outside the inner block, so the application object is destroyed before the status is
    // returned.
    int status = 0;
    {
        VnApplication app(argc, argv, true);
        KAboutData::setApplicationData(about);
        QCommandLineParser parser;
        setupParser(&parser);
        parser.process(app);
        about.processCommandLine(&parser);

        // Closing the last window ends exec() and with it the program.
        QObject::connect(&app, &QGuiApplication::lastWindowClosed, &app, &QCoreApplication::quit);
        RenderMain* window = new RenderMain();
        // Room for the panel and a preview of a useful size.
        window->resize(1000, 720);
        window->show();

        if (parser.isSet(QStringLiteral("maximized")))
            window->showMaximized();
        if (parser.isSet(QStringLiteral("indirect"))) {
            VN_WARNING() << "use indirect rendering (slow!)" << endl;
            if (vnConfig())
                vnConfig()->setWantDirect(false);
        }

        // Taken outside the lambda on purpose: inside it, Q_FUNC_INFO would name the lambda and
        // not main().
        static const char* const sig = Q_FUNC_INFO;
        // Reports the error, deletes the window while the application still exists and yields the
        // exit status 1. Callers have to return its result, because the window pointer is no
        // longer valid.
        auto fail = [&](const char* text) {
            VN_LINE_IN(vnError(), sig) << text << endl;
            delete window;
            return 1;
        };

        QString species;
        QString unit;
        QString object;
        // Zero stands for no type id, so "--unit-id 0" alone selects nothing and ends in the error
        // about species and unit or object.
        unsigned long typeId = 0;
        if (parser.isSet(QStringLiteral("species")))
            species = parser.value(QStringLiteral("species"));
        // Only one of the three selections counts: unit comes before unit-id, and unit-id before
        // object. Each of them falls back to the species "human" if none was given.
        if (parser.isSet(QStringLiteral("unit"))) {
            if (species.isEmpty())
                species = QStringLiteral("human");
            unit = parser.value(QStringLiteral("unit"));
        } else if (parser.isSet(QStringLiteral("unit-id"))) {
            if (species.isEmpty())
                species = QStringLiteral("human");
            bool ok = false;
            // Base 10 only: "12" gives 12, while "0x12" and "abc" leave ok false.
            typeId = parser.value(QStringLiteral("unit-id")).toULong(&ok, 10);
            if (!ok)
                return fail("unit-id must be a number");
        } else if (parser.isSet(QStringLiteral("object"))) {
            if (species.isEmpty())
                species = QStringLiteral("human");
            object = parser.value(QStringLiteral("object"));
        }

        // With none of these options the window opens without a model chosen here. A species alone
        // is an error, since it does not say what to show.
        if (!species.isEmpty()) {
            if (typeId != 0)
                window->changeUnit(species, typeId);
            else if (!unit.isEmpty())
                window->changeUnit(species, unit);
            else if (!object.isEmpty())
                window->changeObject(species, object);
            else
                return fail("you have to specify both species and unit/object!");
        }

        // On failure the window is deleted before the block ends, as in fail(), but no message is
        // written here.
        if (!window->loadCamera(parser)) {
            delete window;
            return 1;
        }

        // The options that carry a single number, each with the message for a value that does not
        // parse.
        const struct {
            const char* name;
            const char* error;
        } numbers[] = {{"fovy", "fovy must be a number"},
                       {"frame", "frame must be a number"},
                       {"lod", "lod must be a number"}};
        for (const auto& n : numbers) {
            const QString name = QLatin1String(n.name);
            // Options not given are skipped, so the preview keeps its own starting values.
            if (!parser.isSet(name))
                continue;
            bool ok = false;
            const QString value = parser.value(name);
            // The field of view may have a fraction, frame and lod may not: "45.5" is fine for
            // fovy, but "2.5" as a frame ends the program with the error text.
            if (name == QLatin1String("fovy")) {
                const float f = value.toFloat(&ok);
                if (!ok)
                    return fail(n.error);
                // The value is sent out as the preview's own signal, so it reaches whatever is
                // connected to it instead of being set directly.
                emit window->preview()->signalFovYChanged(f);
            } else {
                const int i = value.toInt(&ok);
                if (!ok)
                    return fail(n.error);
                if (name == QLatin1String("frame"))
                    emit window->preview()->signalFrameChanged(i);
                else
                    emit window->preview()->signalLODChanged(i);
            }
        }

        status = app.exec();
    }
    return status;
}
