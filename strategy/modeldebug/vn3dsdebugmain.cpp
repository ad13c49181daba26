// vn3dsdebug: a dialog that lists every .3ds model below "vorna/themes" in
// the data directories and shows its inside.
#include "kgamemodeldebug.h"

#include "vnapplication.h"
#include "vnstandarddirs.h"

#include <KAboutData>
#include <KLocalizedString>
#include <QCommandLineParser>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

// Sets up the application first, because Qt allows no widget before it exists, then builds the
// dialog around one KGameModelDebug and blocks in exec(). The exit code is 0 however the dialog is
// closed.
int main(int argc, char** argv)
{
    KAboutData* about = new KAboutData(QStringLiteral("vn3dsdebug"),
                                       i18n("Vorna .3ds file debug dialog"),
                                       QStringLiteral("0.10"),
                                       i18n("A realtime strategy game for KDE"),
                                       KAboutLicense::GPL,
                                       i18n("(c) The Vorna developers"));

    // Runs while no application object exists yet. The callback adds the KAboutData options to
    // whatever parser it is handed; the parser further down is a separate one and gets them again.
    VnApplication::handleInfoOptions(argc, argv, *about,
                                     [about](QCommandLineParser* parser) { about->setupCommandLine(parser); });

    VnApplication* app = new VnApplication(argc, argv, true, true);
    KAboutData::setApplicationData(*about);
    QCommandLineParser parser;
    // The options must be registered before process(), which ends the program on an option it does
    // not know; processCommandLine() then acts on the parsed result, so it comes last.
    about->setupCommandLine(&parser);
    parser.process(*app);
    about->processCommandLine(&parser);
    QObject::connect(app, &QGuiApplication::lastWindowClosed, app, &QCoreApplication::quit);

    QDialog* dialog = new QDialog(nullptr);
    dialog->setObjectName(QStringLiteral("debug3dsdialog"));
    dialog->setWindowTitle(i18n("Debug 3ds files"));
    dialog->setModal(false);
    QVBoxLayout* dialogLayout = new QVBoxLayout(dialog);
    QWidget* plainPage = new QWidget(dialog);
    // Stretch 1 gives this page the spare height; the separator and the button row keep their own.
    dialogLayout->addWidget(plainPage, 1);
    QFrame* separator = new QFrame(dialog);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    dialogLayout->addWidget(separator);
    QDialogButtonBox* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, dialog);
    // Return presses the default button, so it closes the dialog through rejected and reject().
    buttons->button(QDialogButtonBox::Cancel)->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    dialogLayout->addWidget(buttons);

    QVBoxLayout* pageLayout = new QVBoxLayout(plainPage);
    // The dialog's layout already has margins; a second set would indent the page against the
    // separator.
    pageLayout->setContentsMargins(0, 0, 0, 0);
    KGameModelDebug* models = new KGameModelDebug(plainPage);
    pageLayout->addWidget(models);

    // Several directories may come back, and all their models land in the same combo box.
    const QStringList dirs = VnStandardDirs::global()->resourceDirs(QStringLiteral("data"));
    // Listing the models loads none: the user chooses one.
    for (const QString& dir : dirs) {
        models->addFiles(dir + QStringLiteral("/vorna/themes"));
    }

    // Never wider or taller than the screen, whatever the paths listed.
    dialog->resize(QSize(1000, 640).boundedTo(dialog->screen()->availableGeometry().size()));
    // The model list takes the keyboard first: Up and Down choose a model.
    models->setFocus();
    dialog->exec();

    delete app;
    delete about;
    return 0;
}
