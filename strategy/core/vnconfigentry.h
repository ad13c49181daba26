#pragma once
// Typed, named values of the configuration store. Each entry reads and writes
// itself in group "Vorna" of the configuration file it is handed; the store
// decides when that happens and restores the caller's group afterwards.
#include <QColor>
#include <QList>
#include <QString>

class VnConfigFile;
class VornaConfig;

class VnConfigEntry
{
public:
    // The numbers type() returns and the store's messages print. Include
    // this header before X11's, which defines Bool as a macro.
    enum VnConfigEntryType {
        Bool = 0,
        Int = 1,
        UInt = 2,
        Double = 3,
        String = 4,
        IntList = 5,
        Color = 6
    };

    // Registers the entry with parent, which owns it from then on.
    VnConfigEntry(VornaConfig* parent, const QString& key);
    virtual ~VnConfigEntry();

    virtual void activate(VnConfigFile* conf);
    virtual void save(VnConfigFile* conf) = 0;
    virtual void load(VnConfigFile* conf) = 0;
    virtual int type() const = 0;

    const QString& key() const { return mKey; }

private:
    QString mKey;
};

class VnConfigBoolEntry : public VnConfigEntry
{
public:
    VnConfigBoolEntry(VornaConfig* parent, const QString& key, bool defaultValue);
    void save(VnConfigFile* conf) override;
    void load(VnConfigFile* conf) override;
    int type() const override { return Bool; }
    bool value() const { return mValue; }
    void setValue(bool v) { mValue = v; }

private:
    bool mValue;
};

class VnConfigIntEntry : public VnConfigEntry
{
public:
    VnConfigIntEntry(VornaConfig* parent, const QString& key, int defaultValue);
    void save(VnConfigFile* conf) override;
    void load(VnConfigFile* conf) override;
    int type() const override { return Int; }
    int value() const { return mValue; }
    void setValue(int v) { mValue = v; }

private:
    int mValue;
};

class VnConfigUIntEntry : public VnConfigEntry
{
public:
    VnConfigUIntEntry(VornaConfig* parent, const QString& key, unsigned int defaultValue);
    void save(VnConfigFile* conf) override;
    void load(VnConfigFile* conf) override;
    int type() const override { return UInt; }
    unsigned int value() const { return mValue; }
    void setValue(unsigned int v) { mValue = v; }

private:
    unsigned int mValue;
};

class VnConfigDoubleEntry : public VnConfigEntry
{
public:
    VnConfigDoubleEntry(VornaConfig* parent, const QString& key, double defaultValue);
    // Six significant digits are stored.
    void save(VnConfigFile* conf) override;
    void load(VnConfigFile* conf) override;
    int type() const override { return Double; }
    double value() const { return mValue; }
    void setValue(double v) { mValue = v; }

private:
    double mValue;
};

class VnConfigStringEntry : public VnConfigEntry
{
public:
    VnConfigStringEntry(VornaConfig* parent, const QString& key, const QString& defaultValue);
    void save(VnConfigFile* conf) override;
    void load(VnConfigFile* conf) override;
    int type() const override { return String; }
    const QString& value() const { return mValue; }
    void setValue(const QString& v) { mValue = v; }

private:
    QString mValue;
};

class VnConfigIntListEntry : public VnConfigEntry
{
public:
    VnConfigIntListEntry(VornaConfig* parent, const QString& key, const QList<int>& defaultValue);
    void save(VnConfigFile* conf) override;
    // A key missing from the file gives an empty list, not the old value.
    void load(VnConfigFile* conf) override;
    int type() const override { return IntList; }
    const QList<int>& value() const { return mValue; }
    void setValue(const QList<int>& v) { mValue = v; }

private:
    QList<int> mValue;
};

class VnConfigColorEntry : public VnConfigEntry
{
public:
    VnConfigColorEntry(VornaConfig* parent, const QString& key, const QColor& defaultValue);
    void save(VnConfigFile* conf) override;
    void load(VnConfigFile* conf) override;
    int type() const override { return Color; }
    QColor value() const { return QColor::fromRgba(mValue); }
    void setValue(const QColor& v) { mValue = v.rgba(); }

private:
    // Only the packed value is kept, alpha included.
    QRgb mValue;
};
