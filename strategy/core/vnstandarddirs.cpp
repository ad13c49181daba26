#include "vnstandarddirs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <memory>

namespace {

std::unique_ptr<VnStandardDirs>& globalDirs()
{
    static std::unique_ptr<VnStandardDirs> dirs;
    return dirs;
}

QString withSlash(const QString& dir)
{
    return dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
}

QStringList envList(const char* name, const QString& fallback)
{
    QString value = QString::fromLocal8Bit(qgetenv(name));
    if (value.isEmpty())
        value = fallback;
    QStringList dirs;
    for (const QString& d : value.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(d))
            dirs.append(d);
    }
    return dirs;
}

QString envDir(const char* name, const QString& fallback)
{
    QString value = QString::fromLocal8Bit(qgetenv(name));
    return QDir::isAbsolutePath(value) ? value : fallback;
}

// The folder the program lies in, or an empty string.
QString programDir()
{
    const QString program = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    return program.isEmpty() ? QString() : QFileInfo(program).absolutePath();
}

// The existing folders of a list.
QStringList existing(const QStringList& dirs)
{
    QStringList result;
    for (const QString& dir : dirs)
        if (QFileInfo(dir).isDir())
            result.append(dir);
    return result;
}

// The data folder the program was installed with, found from the program's
// own folder, so an installed tree works wherever it was put (another prefix,
// a DESTDIR stage) without any environment variable. None for the programs
// and tests of the build tree.
QStringList installedDataDirs()
{
    const QString bin = programDir();
    if (bin.isEmpty())
        return QStringList();
    return existing({QDir::cleanPath(bin + QLatin1Char('/') + QLatin1String(VN_DATADIR_FROM_BINDIR))});
}

// The configuration folder the program was installed with, where the install
// rules put it by the prefix given to the install: /etc/xdg for /usr (a
// prefix named "usr", which covers a DESTDIR stage), <prefix>/etc/xdg
// otherwise, and an absolute configuration folder as it stands.
QStringList installedConfigDirs()
{
    const QString sysconf = QLatin1String(VN_SYSCONFDIR);
    if (QDir::isAbsolutePath(sysconf))
        return existing({QDir::cleanPath(sysconf + QLatin1String("/xdg"))});
    const QString bin = programDir();
    if (bin.isEmpty())
        return QStringList();
    const QString prefix = QDir::cleanPath(bin + QLatin1Char('/') + QLatin1String(VN_PREFIX_FROM_BINDIR));
    const QString below = QLatin1Char('/') + sysconf + QLatin1String("/xdg");
    QStringList dirs;
    if (QFileInfo(prefix).fileName() == QLatin1String("usr"))
        dirs.append(QDir::cleanPath(prefix + QLatin1String("/..") + below));
    dirs.append(QDir::cleanPath(prefix + below));
    return existing(dirs);
}

bool hasWildcard(const QString& s)
{
    return s.contains(QLatin1Char('*')) || s.contains(QLatin1Char('?')) || s.contains(QLatin1Char('['));
}

// Expands one relative pattern below base; results are relative paths.
void expand(const QString& base, const QStringList& parts, int index, const QString& relative, QStringList& out)
{
    if (index == parts.size()) {
        if (QFileInfo(base + relative).isFile())
            out.append(relative);
        return;
    }
    const QString& part = parts.at(index);
    const QString prefix = relative.isEmpty() ? QString() : relative + QLatin1Char('/');
    if (!hasWildcard(part)) {
        expand(base, parts, index + 1, prefix + part, out);
        return;
    }
    const bool last = index + 1 == parts.size();
    QDir dir(base + relative);
    const QStringList names = dir.entryList(QStringList(part),
                                            (last ? QDir::Files : QDir::Dirs) | QDir::NoDotAndDotDot | QDir::Hidden,
                                            QDir::Name);
    for (const QString& name : names)
        expand(base, parts, index + 1, prefix + name, out);
}

} // namespace

VnStandardDirs::VnStandardDirs() = default;

VnStandardDirs* VnStandardDirs::global()
{
    auto& dirs = globalDirs();
    if (!dirs)
        dirs = std::make_unique<VnStandardDirs>();
    return dirs.get();
}

void VnStandardDirs::resetGlobal()
{
    globalDirs().reset();
}

void VnStandardDirs::addPrefix(const QString& prefix)
{
    QString p = QDir::cleanPath(prefix);
    if (!p.isEmpty() && !mPrefixes.contains(p))
        mPrefixes.append(p);
}

bool VnStandardDirs::addResourceDir(const QString& type, const QString& dir)
{
    if (!QDir::isAbsolutePath(dir))
        return false;
    QStringList* list = type == QLatin1String("data") ? &mDataExtra
                      : type == QLatin1String("config") ? &mConfigExtra
                                                        : nullptr;
    if (!list)
        return false;
    const QString d = withSlash(QDir::cleanPath(dir));
    if (list->contains(d))
        return false;
    list->append(d);
    return true;
}

QStringList VnStandardDirs::baseDirs(const QString& type) const
{
    const QString home = QDir::homePath();
    QStringList dirs;
    if (type == QLatin1String("data")) {
        // The user's own files first, then the program's own installed ones:
        // another install's data, in the system folders, belong to another
        // version.
        dirs.append(envDir("XDG_DATA_HOME", home + QLatin1String("/.local/share")));
        static const QStringList installed = installedDataDirs();
        dirs += installed;
        dirs += envList("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share"));
        for (const QString& p : mPrefixes)
            dirs.append(p + QLatin1String("/share"));
        dirs += mDataExtra;
    } else if (type == QLatin1String("config")) {
        dirs.append(envDir("XDG_CONFIG_HOME", home + QLatin1String("/.config")));
        static const QStringList installed = installedConfigDirs();
        dirs += installed;
        dirs += envList("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg"));
        for (const QString& p : mPrefixes)
            dirs.append(p + QLatin1String("/etc/xdg"));
        dirs += mConfigExtra;
    }
    return dirs;
}

QStringList VnStandardDirs::resourceDirs(const QString& type) const
{
    QStringList result;
    QSet<QString> seen;
    for (const QString& dir : baseDirs(type)) {
        const QString d = withSlash(QDir::cleanPath(dir));
        // The same folder reached through another spelling or a link must not
        // make every resource in it show up twice.
        QString key = QFileInfo(d).canonicalFilePath();
        if (key.isEmpty())
            key = d;
        if (seen.contains(key))
            continue;
        seen.insert(key);
        result.append(d);
    }
    return result;
}

QString VnStandardDirs::locate(const QString& type, const QString& fileName) const
{
    if (fileName.isEmpty())
        return QString();
    if (QDir::isAbsolutePath(fileName))
        return QFileInfo(fileName).exists() ? fileName : QString();
    for (const QString& dir : resourceDirs(type)) {
        const QString path = dir + fileName;
        if (QFileInfo::exists(path))
            return path;
    }
    return QString();
}

QStringList VnStandardDirs::findAllResources(const QString& type, const QString& pattern) const
{
    QStringList result;
    const QStringList parts = pattern.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return result;
    for (const QString& dir : resourceDirs(type)) {
        QStringList found;
        expand(dir, parts, 0, QString(), found);
        for (const QString& rel : found)
            result.append(dir + rel);
    }
    return result;
}

QString VnStandardDirs::saveLocation(const QString& type, const QString& subDir) const
{
    const QStringList dirs = baseDirs(type);
    if (dirs.isEmpty())
        return QString();
    QString dir = withSlash(dirs.first());
    if (!subDir.isEmpty())
        dir = withSlash(dir + subDir);
    QDir().mkpath(dir);
    return dir;
}
