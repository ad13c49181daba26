/*
 * Offers the choice between the OpenGL and the standard cursor and lists the installed cursor
 * themes by name. load selects what the configuration holds; apply does not write it back but
 * emits signalCursorChanged, and the receiver acts on the choice.
 */
#include "cursoroptions.h"

#include "vndebug.h"
#include "vornaconfig.h"
#include "vornacursor.h"

#include <KConfig>
#include <KConfigGroup>
#include <KLocalizedString>

#include <QComboBox>
#include <QVBoxLayout>

namespace {

// The installed cursor theme directories, and the one used when none is
// listed.
QStringList availableCursorThemes()
{
    return VornaCursor::availableThemes();
}

QString defaultCursorTheme()
{
    return VornaCursor::defaultTheme();
}

} // namespace

CursorOptions::CursorOptions(QWidget* parent) : QWidget(parent)
{
    QVBoxLayout* layout = new QVBoxLayout(this);
    mCursorMode = new QComboBox(this);
    mCursorMode->setObjectName(QStringLiteral("cursorMode"));
    mCursorMode->addItem(i18n("OpenGL Cursor"));
    mCursorMode->addItem(i18n("KDE Standard Cursor"));
    addRow(this, layout, i18n("Cursor"), mCursorMode);
    mCursorTheme = new QComboBox(this);
    mCursorTheme->setObjectName(QStringLiteral("cursorTheme"));
    addRow(this, layout, i18n("Cursor theme"), mCursorTheme);
    for (const QString& dir : availableCursorThemes()) {
        KConfig conf(dir + QStringLiteral("/index.cursor"), KConfig::SimpleConfig);
        if (!conf.hasGroup("Vorna Cursor")) {
            VN_WARNING(210) << "invalid cursor " << dir << endl;
            continue;
        }
        // The name and the directory are appended together, and a directory without the group adds
        // neither, so a combo index is also an index into mCursorThemes. If the second of three
        // directories is invalid, index 1 means the third in both.
        mCursorTheme->addItem(KConfigGroup(&conf, "Vorna Cursor").readEntry("Name", i18n("Unknown")));
        mCursorThemes.append(dir);
    }
}

void CursorOptions::load()
{
    setCursorMode(vnConfig()->cursorMode());
    setCursorTheme(vnConfig()->cursorDir());
}

void CursorOptions::apply()
{
    const int mode = mCursorMode->currentIndex();
    // A combo box without a selection reports -1; nothing is emitted then.
    if (mode < 0) {
        VN_WARNING(210) << "Invalid cursor mode " << mode << endl;
        return;
    }
    const int theme = mCursorTheme->currentIndex();
    // No theme is selected when none was listed, and the default directory is sent instead.
    const QString dir = theme >= 0 ? mCursorThemes.value(theme) : defaultCursorTheme();
    emit signalCursorChanged(mode, dir);
}

void CursorOptions::setDefaults()
{
    setCursorMode(0);
    mCursorTheme->setCurrentIndex(mCursorThemes.isEmpty() ? -1 : 0);
}

void CursorOptions::setCursorMode(int mode)
{
    mCursorMode->setCurrentIndex(mode);
}

void CursorOptions::setCursorTheme(const QString& dir)
{
    // A null directory means that no theme was configured, so the first one is taken without the
    // warning that an unknown directory gets. With no themes at all the selection is cleared.
    if (dir.isNull()) {
        mCursorTheme->setCurrentIndex(mCursorThemes.isEmpty() ? -1 : 0);
        return;
    }
    const int index = mCursorThemes.indexOf(dir);
    if (index < 0) {
        VN_WARNING() << "could not find cusor theme " << dir << endl;
        mCursorTheme->setCurrentIndex(mCursorThemes.isEmpty() ? -1 : 0);
        return;
    }
    mCursorTheme->setCurrentIndex(index);
}
