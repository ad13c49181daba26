/*
 * Wraps a shared KConfig object with a remembered group name, so callers pick a group once and
 * then read or write keys by name alone. Reads and writes go through a group handle built afresh
 * from that name. Written values stay in memory until the configuration is synced. Colours and
 * lists have text forms of their own here, and their readers and writers must stay in step. A
 * lazily created instance for the application is written and dropped when the application object
 * is destroyed.
 */
#include "vnconfigfile.h"

#include <KConfigGroup>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <memory>

namespace {
// KConfig's own name for the entries that stand before the first group header.
const QString kDefaultGroup = QStringLiteral("<default>");
}

VnConfigFile::VnConfigFile(const QString& fileName, KConfig::OpenFlags flags)
    : mConfig(KSharedConfig::openConfig(fileName, flags, QStandardPaths::GenericConfigLocation)), mGroup(kDefaultGroup)
{
}

VnConfigFile::VnConfigFile(KSharedConfigPtr config) : mConfig(std::move(config)), mGroup(kDefaultGroup) {}

void VnConfigFile::setGroup(const QString& group)
{
    // Because the name is stored already replaced, group() returns "<default>" after setGroup(""),
    // and passing that back selects the same group.
    mGroup = group.isEmpty() ? kDefaultGroup : group;
}

QStringList VnConfigFile::groupList() const
{
    return mConfig->groupList();
}

bool VnConfigFile::hasGroup(const QString& group) const
{
    return mConfig->hasGroup(group);
}

// Reads the file on disk, not KConfig's memory, so a group written since the last sync is absent.
// A file that cannot be found or opened gives an empty list.
QStringList VnConfigFile::fileGroupList() const
{
    QString path = mConfig->name();
    // A relative name is searched for in the configuration directories; locate() returns an empty
    // path when nothing matches.
    if (!QFileInfo(path).isAbsolute())
        path = QStandardPaths::locate(QStandardPaths::GenericConfigLocation, path);
    QStringList groups;
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return groups;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.length() < 2 || !line.startsWith(QLatin1Char('[')) || !line.endsWith(QLatin1Char(']')))
            continue;
        // Strips the outer brackets: "[Player 1]" has length 10, so 8 characters from index 1 give
        // "Player 1". "[]" gives an empty name and is dropped below, as are repeated headers.
        const QString group = line.mid(1, line.length() - 2);
        if (!group.isEmpty() && !groups.contains(group))
            groups.append(group);
    }
    return groups;
}

KConfigGroup VnConfigFile::currentGroup() const
{
    return mConfig->group(mGroup);
}

bool VnConfigFile::hasKey(const QString& key) const
{
    return currentGroup().hasKey(key);
}

QString VnConfigFile::readEntry(const QString& key, const QString& defaultValue) const
{
    return currentGroup().readEntry(key, defaultValue);
}

int VnConfigFile::readNumEntry(const QString& key, int defaultValue) const
{
    return currentGroup().readEntry(key, defaultValue);
}

unsigned int VnConfigFile::readUnsignedNumEntry(const QString& key, unsigned int defaultValue) const
{
    return currentGroup().readEntry(key, defaultValue);
}

double VnConfigFile::readDoubleNumEntry(const QString& key, double defaultValue) const
{
    return currentGroup().readEntry(key, defaultValue);
}

bool VnConfigFile::readBoolEntry(const QString& key, bool defaultValue) const
{
    return currentGroup().readEntry(key, defaultValue);
}

// Accepts a "#" colour or "r,g,b" with an optional ",a". Anything malformed yields the default as
// a whole, never a partly read colour.
QColor VnConfigFile::readColorEntry(const QString& key, const QColor& defaultValue) const
{
    const QString text = currentGroup().readEntry(key, QString()).trimmed();
    if (text.isEmpty())
        return defaultValue;
    if (text.startsWith(QLatin1Char('#'))) {
        const QColor c(text);
        return c.isValid() ? c : defaultValue;
    }
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.count() != 3 && parts.count() != 4)
        return defaultValue;
    // Alpha starts at 255, so "10,20,30" reads as opaque, matching the writer, which leaves out an
    // alpha of 255.
    int v[4] = {0, 0, 0, 255};
    for (int i = 0; i < parts.count(); ++i) {
        bool ok = false;
        v[i] = parts.at(i).trimmed().toInt(&ok);
        if (!ok || v[i] < 0 || v[i] > 255)
            return defaultValue;
    }
    return QColor(v[0], v[1], v[2], v[3]);
}

QStringList VnConfigFile::readListEntry(const QString& key, char separator) const
{
    const QString value = currentGroup().readEntry(key, QString());
    // Splitting an empty string would give a list holding one empty item, not an empty list.
    if (value.isEmpty())
        return QStringList();
    // Comma lists use KConfig's own format, which escapes commas inside items. Other separators
    // are split plainly: "a;;b" with ';' gives "a", "" and "b".
    if (separator == ',')
        return currentGroup().readEntry(key, QStringList());
    return value.split(QLatin1Char(separator));
}

QList<int> VnConfigFile::readIntListEntry(const QString& key) const
{
    return currentGroup().readEntry(key, QList<int>());
}

void VnConfigFile::writeEntry(const QString& key, const QString& value)
{
    currentGroup().writeEntry(key, value);
}

// Without this overload a string literal would convert to bool rather than QString and be stored
// as a truth value.
void VnConfigFile::writeEntry(const QString& key, const char* value)
{
    currentGroup().writeEntry(key, QString::fromUtf8(value));
}

void VnConfigFile::writeEntry(const QString& key, int value)
{
    currentGroup().writeEntry(key, value);
}

void VnConfigFile::writeEntry(const QString& key, unsigned int value)
{
    currentGroup().writeEntry(key, value);
}

void VnConfigFile::writeEntry(const QString& key, double value)
{
    currentGroup().writeEntry(key, QString::number(value, 'g', 6));
}

void VnConfigFile::writeEntry(const QString& key, bool value)
{
    currentGroup().writeEntry(key, value);
}

void VnConfigFile::writeEntry(const QString& key, const QColor& value)
{
    // "r,g,b", with ",a" only for a colour that is not opaque.
    QString text = QStringLiteral("%1,%2,%3").arg(value.red()).arg(value.green()).arg(value.blue());
    if (value.alpha() != 255)
        text += QLatin1Char(',') + QString::number(value.alpha());
    currentGroup().writeEntry(key, text);
}

void VnConfigFile::writeEntry(const QString& key, const QStringList& value, char separator)
{
    // Must choose the same branch as readListEntry(). Joined items are not escaped, so they must
    // not contain the separator themselves.
    if (separator == ',')
        currentGroup().writeEntry(key, value);
    else
        currentGroup().writeEntry(key, value.join(QLatin1Char(separator)));
}

void VnConfigFile::writeEntry(const QString& key, const QList<int>& value)
{
    currentGroup().writeEntry(key, value);
}

void VnConfigFile::deleteEntry(const QString& key)
{
    currentGroup().deleteEntry(key);
}

namespace {
// A function-local static exists from its first use, and returning a reference lets both functions
// below fill or empty the same slot.
std::unique_ptr<VnConfigFile>& applicationConfigSlot()
{
    static std::unique_ptr<VnConfigFile> config;
    return config;
}
} // namespace

VnConfigFile* VnConfigFile::applicationConfig()
{
    std::unique_ptr<VnConfigFile>& slot = applicationConfigSlot();
    if (!slot) {
        // The name is read only when the slot is filled, so a later change of application name has
        // no effect until a reset. "demo" opens "demorc".
        QString name = QCoreApplication::applicationName();
        if (name.isEmpty())
            name = QStringLiteral("vorna");
        slot.reset(new VnConfigFile(name + QLatin1String("rc")));
        // Written while the application still exists rather than at static
        // destruction, when the configuration library's own data may be gone.
        if (QCoreApplication::instance())
            qAddPostRoutine(&VnConfigFile::resetApplicationConfig);
    }
    return slot.get();
}

// Pointers obtained from applicationConfig() dangle after this call, so fetch them anew. Repeated
// calls do nothing while the slot is empty, which matters because each refill under an application
// registers the routine again.
void VnConfigFile::resetApplicationConfig()
{
    std::unique_ptr<VnConfigFile>& slot = applicationConfigSlot();
    // Synced explicitly because a caller still holding config() keeps the KConfig object alive,
    // and dropping the wrapper alone would then write nothing.
    if (slot)
        slot->sync();
    slot.reset();
}

void VnConfigFile::sync()
{
    mConfig->sync();
}

void VnConfigFile::reparseConfiguration()
{
    mConfig->reparseConfiguration();
}
