// vornaaudioprocess: plays the strategy game's music and sounds on the
// commands its client writes to standard input, one per line.
#include "commandreader.h"
#include "vnaudiocommand.h"
#include "vnaudiothread.h"
#include "vnstandarddirs.h"

#include <KAboutData>
#include <KLocalizedString>

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <cstring>
#include <unistd.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    KAboutData about(QStringLiteral("vornaaudioprocess"), i18n("Vorna Audio Process"), QStringLiteral("0.9.1"),
                     i18n("Vorna Audio Process"), KAboutLicense::GPL);
    KAboutData::setApplicationData(about);

    QCommandLineParser parser;
    about.setupCommandLine(&parser);
    parser.addOption(QCommandLineOption(QStringLiteral("commands"), i18n("list valid commands")));
    parser.process(app);
    about.processCommandLine(&parser);

    VnStandardDirs::global()->addPrefix(QStringLiteral("/usr"));

    if (parser.isSet(QStringLiteral("commands"))) {
        printCommands();
        return 0;
    }

    auto* thread = new VnAudioThread();
    thread->start();
    const int error = readCommands(STDIN_FILENO, [thread](VnAudioCommand* command) { thread->enqueueCommand(command); });
    if (error != 0)
        fprintf(stderr, "cannot read the commands: %s\n", strerror(error));
    // What was read before the end still runs and the sounds it started play
    // out; then the thread releases the audio device and the process ends.
    thread->finish();
    thread->wait();
    delete thread;
    return 0;
}
