#pragma once
// A configuration file with a current group, as the strategy game's code
// expects: select a group, then read and write keys in it. Every caller that
// reads or writes the game's configuration goes through this wrapper.
#include <KSharedConfig>
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

class VnConfigFile
{
public:
    // A file in the user's configuration directory (XDG_CONFIG_HOME), or an
    // absolute path.
    explicit VnConfigFile(const QString& fileName, KConfig::OpenFlags flags = KConfig::NoGlobals);
    explicit VnConfigFile(KSharedConfigPtr config);

    void setGroup(const QString& group);
    QString group() const { return mGroup; }
    QStringList groupList() const;
    bool hasGroup(const QString& group) const;
    // The group headers of the file as written, in file order, empty groups
    // included (KConfig itself knows only groups that hold entries).
    QStringList fileGroupList() const;

    bool hasKey(const QString& key) const;
    QString readEntry(const QString& key, const QString& defaultValue = QString()) const;
    int readNumEntry(const QString& key, int defaultValue = 0) const;
    unsigned int readUnsignedNumEntry(const QString& key, unsigned int defaultValue = 0) const;
    double readDoubleNumEntry(const QString& key, double defaultValue = 0.0) const;
    bool readBoolEntry(const QString& key, bool defaultValue = false) const;
    QColor readColorEntry(const QString& key, const QColor& defaultValue = QColor()) const;
    QStringList readListEntry(const QString& key, char separator = ',') const;
    QList<int> readIntListEntry(const QString& key) const;

    void writeEntry(const QString& key, const QString& value);
    void writeEntry(const QString& key, const char* value);
    void writeEntry(const QString& key, int value);
    void writeEntry(const QString& key, unsigned int value);
    // Written with six significant digits, so 1.23456789 reads back as 1.23457.
    void writeEntry(const QString& key, double value);
    void writeEntry(const QString& key, bool value);
    void writeEntry(const QString& key, const QColor& value);
    void writeEntry(const QString& key, const QStringList& value, char separator = ',');
    void writeEntry(const QString& key, const QList<int>& value);
    void deleteEntry(const QString& key);

    // The program's own configuration file (the application name followed
    // by "rc"). One object serves every caller, so callers share its current
    // group as they would share the file.
    static VnConfigFile* applicationConfig();
    // Writes and closes it; the next applicationConfig() opens the file
    // again (tests point the configuration directory elsewhere between runs).
    static void resetApplicationConfig();

    void sync();
    void reparseConfiguration();
    KSharedConfigPtr config() const { return mConfig; }

private:
    KConfigGroup currentGroup() const;

    KSharedConfigPtr mConfig;
    QString mGroup;
};
