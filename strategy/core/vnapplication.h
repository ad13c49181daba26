#pragma once
// The application object of the strategy game's programs. It makes resource
// look-ups also search below "/usr" and brackets the life of every registered
// global object: they exist from the end of the constructor to the start of
// the destructor, while the application itself still exists.
#include <QApplication>
#include <functional>

class KAboutData;
class QCommandLineParser;

class VnApplication : public QApplication
{
    Q_OBJECT
public:
    VnApplication(int& argc, char** argv, bool allowStyles = true);
    // The companion programs' variant: keeps the "config" directories that
    // were known before the "/usr" prefix was added. Qt has no GUI-less
    // QApplication, so guiEnabled only documents the caller's intent.
    VnApplication(int& argc, char** argv, bool allowStyles, bool guiEnabled);
    ~VnApplication() override;

    // Answers --help, --help-all, --version, --author and --license and ends
    // the program; returns when none of them was given. Called before the
    // application object exists, so they work without a display. setup
    // gives a parser every option of the program, as main does again for
    // its own parser.
    static void handleInfoOptions(int& argc, char** argv, KAboutData& about,
                                  const std::function<void(QCommandLineParser*)>& setup);
};
