/*
 * Stores a numeric cursor mode but answers with the plain arrow whatever the mode is. The two
 * static lookups need no cursor object: they find theme folders on disk by their index.cursor
 * file.
 */
#include "vornacursor.h"

#include "vnstandarddirs.h"

#include <QDir>
#include <QFileInfo>
#include <QWidget>

namespace {
const QString themesDir = QStringLiteral("vorna/themes/cursors");
}

// -1 matches none of the view's modes 0 to 2, so the first of them set gets past the equality test
// in VornaKDECursor::setCursor.
VornaCursor::VornaCursor() : QObject(nullptr), mCursorMode(-1) {}

VornaCursor::~VornaCursor() = default;

QCursor VornaCursor::cursor() const
{
    return QCursor(Qt::ArrowCursor);
}

void VornaCursor::renderCursor(float, float) {}

QStringList VornaCursor::availableThemes()
{
    // Each data folder is searched on its own: the directory layer lists a
    // name found in two folders once, the theme list names both.
    QStringList themes;
    const QStringList dataDirs = VnStandardDirs::global()->resourceDirs(QStringLiteral("data"));
    for (const QString& dataDir : dataDirs) {
        QDir dir(dataDir + themesDir);
        if (!dir.exists())
            continue;
        const QStringList entries = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString& entry : entries) {
            const QString index = dir.absoluteFilePath(entry) + QStringLiteral("/index.cursor");
            // The 13 characters cut off are "/index.cursor", which leaves the theme folder's path.
            if (QFileInfo(index).isFile())
                themes << index.left(index.length() - 13);
        }
    }
    return themes;
}

QString VornaCursor::defaultTheme()
{
    const QString relative = themesDir + QStringLiteral("/default");
    const QString file = VnStandardDirs::global()->locate(QStringLiteral("data"), relative + "/index.cursor");
    if (file.isEmpty())
        return relative;
    // Cuts the 28 characters of the relative path and the 13 of "/index.cursor", which leaves the
    // data folder, then appends the relative path again.
    return file.left(file.length() - int(relative.length() + 13)) + relative;
}

VornaKDECursor::VornaKDECursor() = default;

VornaKDECursor::~VornaKDECursor() = default;

void VornaKDECursor::setCursor(int mode)
{
    if (mode == cursorMode())
        return;
    VornaCursor::setCursor(mode);
}

void VornaKDECursor::setWidgetCursor(QWidget* widget)
{
    if (widget)
        widget->setCursor(cursor());
}

QCursor VornaKDECursor::cursor() const
{
    return QCursor(Qt::ArrowCursor);
}

bool VornaKDECursor::insertMode(int, QString, QString)
{
    // The arrow needs no pictures, so each mode is accepted without reading the folders.
    return true;
}
