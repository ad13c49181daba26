#pragma once
// The strategy game's resource directories: an ordered directory list per
// resource type ("data", "config"), with look-ups that accept wildcards in
// directory components. The order: the user's own folder (XDG_DATA_HOME,
// XDG_CONFIG_HOME), the folder the program was installed with, the XDG
// system folders (where another install may lie), added prefixes, added
// directories.
#include <QString>
#include <QStringList>

class VnStandardDirs
{
public:
    VnStandardDirs();

    // The process-wide directory layer.
    static VnStandardDirs* global();
    // Forgets added prefixes and directories and rereads the environment.
    static void resetGlobal();

    // Adds a prefix: "data" is then also looked up in <prefix>/share and
    // "config" in <prefix>/etc/xdg. A prefix is added once.
    void addPrefix(const QString& prefix);
    // Adds an absolute directory to a resource type, after the others.
    bool addResourceDir(const QString& type, const QString& dir);

    // The directories of a type in search order, each ending in "/",
    // without duplicates (compared as canonical paths where they exist).
    QStringList resourceDirs(const QString& type) const;

    // The first existing file of that relative name in the type's directories,
    // or an empty string.
    QString locate(const QString& type, const QString& fileName) const;

    // Every existing file matching a relative pattern; "*" and "?" may stand in
    // any path component ("vorna/themes/grounds/*/index.ground"), directory by
    // directory in search order. A file of the same relative name in several
    // directories is listed from each: the callers decide which one counts
    // (the ground themes and playfields go by the identifier inside).
    QStringList findAllResources(const QString& type, const QString& pattern) const;

    // The user's own directory of a type (created on demand), ending in "/".
    QString saveLocation(const QString& type, const QString& subDir = QString()) const;

private:
    QStringList baseDirs(const QString& type) const;

    QStringList mPrefixes;
    QStringList mDataExtra;
    QStringList mConfigExtra;
};
