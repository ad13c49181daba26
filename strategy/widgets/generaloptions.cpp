/*
 * Edits the general settings in widgets: load() fills them from the game, the config and the
 * remembered background, and apply() writes them back. The setters and setDefaults() change the
 * widgets alone, so nothing takes effect before apply(). The background is kept in a static string
 * shared by all instances, and apply() also announces it by signal. Both load() and apply() need a
 * game and do nothing but log an error without one.
 */
#include "generaloptions.h"

#include "vndebug.h"
#include "vnfloatnuminput.h"
#include "vnintnuminput.h"
#include "vnstandarddirs.h"
#include "vorna.h"
#include "vornaconfig.h"

#include <KLocalizedString>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QVBoxLayout>

namespace {

// A local static is created on first use, so the static accessors work before any instance of the
// page exists.
QString& currentBackground()
{
    static QString file;
    return file;
}

// "vorna/themes/ui/*/cmdpanel*.png" in every data directory, in directory
// order, duplicates kept.
QStringList findBackgrounds()
{
    QStringList files;
    for (const QString& dir : VnStandardDirs::global()->resourceDirs(QStringLiteral("data"))) {
        // The path is joined without a separator, so each data directory has to end in a slash.
        QDir ui(dir + QStringLiteral("vorna/themes/ui"));
        for (const QString& theme : ui.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            QDir themeDir(ui.filePath(theme));
            for (const QString& file : themeDir.entryList({QStringLiteral("cmdpanel*.png")}, QDir::Files, QDir::Name))
                files << themeDir.filePath(file);
        }
    }
    return files;
}

} // namespace

GeneralOptions::GeneralOptions(QWidget* parent) : QWidget(parent)
{
    QVBoxLayout* layout = new QVBoxLayout(this);
    mGameSpeed = new VnIntNumInput(this);
    mGameSpeed->setObjectName(QStringLiteral("gameSpeed"));
    mGameSpeed->setRange(2, 25, 1);
    mGameSpeed->setValue(5);
    mGameSpeed->setLabel(i18n("Game speed"));
    layout->addWidget(mGameSpeed);

    mMiniMapScale = new VnFloatNumInput(this);
    mMiniMapScale->setObjectName(QStringLiteral("miniMapScale"));
    mMiniMapScale->setRange(1.0f, 5.0f, 1.0f);
    mMiniMapScale->setValue(2.0f);
    mMiniMapScale->setLabel(i18n("Mini Map scale factor"));
    layout->addWidget(mMiniMapScale);

    mCmdBackground = new QComboBox(this);
    mCmdBackground->setObjectName(QStringLiteral("cmdBackground"));
    addRow(this, layout, i18n("Command frame background pixmap"), mCmdBackground);
    // "None" takes position 0, so every file sits one place further down in the combo than in
    // mCmdBackgrounds. setCmdBackground() and apply() both depend on this shift.
    mCmdBackground->addItem(i18n("None"));
    mCmdBackgrounds = findBackgrounds();
    mCmdBackground->addItems(mCmdBackgrounds);

    mRMBMovesWithAttack = new QCheckBox(QStringLiteral("Units attack enemies in sight while moving"), this);
    mRMBMovesWithAttack->setObjectName(QStringLiteral("rmbMovesWithAttack"));
    layout->addWidget(mRMBMovesWithAttack);
    // The config may not exist yet when the page is built; the box then keeps its initial state
    // until load().
    if (vnConfig())
        setRMBMovesWithAttack(vnConfig()->rmbMovesWithAttack());
}

void GeneralOptions::setCurrentCmdBackground(const QString& file)
{
    currentBackground() = file;
}

QString GeneralOptions::currentCmdBackground()
{
    return currentBackground();
}

void GeneralOptions::load()
{
    if (!game()) {
        VN_ERROR(210) << "NULL game" << endl;
        return;
    }
    setGameSpeed(game()->gameSpeed());
    setMiniMapScale(vnConfig()->miniMapScale());
    setRMBMovesWithAttack(vnConfig()->rmbMovesWithAttack());
    setCmdBackground(currentCmdBackground());
}

void GeneralOptions::apply()
{
    if (!game()) {
        VN_ERROR(210) << "NULL game" << endl;
        return;
    }
    // The speed goes through the game's slot, and just when it differs, so an unchanged value
    // causes no call.
    if (mGameSpeed->value() != game()->gameSpeed())
        game()->slotSetGameSpeed(mGameSpeed->value());
    vnConfig()->setMiniMapScale(mMiniMapScale->value());
    vnConfig()->setRMBMovesWithAttack(mRMBMovesWithAttack->isChecked());
    // Undoes the shift by one: combo index 3 reads list entry 2. Index 0 ("None") and -1 (no
    // selection) both give an empty name, which stands for no background.
    const int index = mCmdBackground->currentIndex();
    const QString file = index > 0 ? mCmdBackgrounds.value(index - 1) : QString();
    setCurrentCmdBackground(file);
    emit signalCmdBackgroundChanged(file);
}

void GeneralOptions::setDefaults()
{
    setGameSpeed(5);
    setMiniMapScale(2.0);
    setCmdBackground(QString());
    setRMBMovesWithAttack(true);
}

void GeneralOptions::setGameSpeed(int speed)
{
    mGameSpeed->setValue(speed);
}

void GeneralOptions::setMiniMapScale(double scale)
{
    mMiniMapScale->setValue(float(scale));
}

// An empty name or a file that isn't in the list selects "None". A file at list position 2 selects
// combo index 3; if a path is listed twice, the first one is chosen.
void GeneralOptions::setCmdBackground(const QString& file)
{
    const int index = file.isEmpty() ? -1 : mCmdBackgrounds.indexOf(file);
    mCmdBackground->setCurrentIndex(index < 0 ? 0 : index + 1);
}

void GeneralOptions::setRMBMovesWithAttack(bool attack)
{
    mRMBMovesWithAttack->setChecked(attack);
}
