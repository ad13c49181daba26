#pragma once
// What the data registry files: a loadable piece of game data (a ground
// theme, a playfield, a campaign) that wraps the real object and knows the
// id it is filed under.
#include <QString>

class VornaDataObject
{
public:
    explicit VornaDataObject(const QString& file) : mFile(file) {}
    virtual ~VornaDataObject() = default;
    VornaDataObject(const VornaDataObject&) = delete;
    VornaDataObject& operator=(const VornaDataObject&) = delete;

    virtual QString file() const { return mFile; }
    // Must not change while the object is filed.
    virtual QString idString() const = 0;
    // The wrapped object.
    virtual void* pointer() const = 0;
    virtual bool load() = 0;

private:
    QString mFile;
};
