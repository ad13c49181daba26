#pragma once
// The data object through which the data registry owns a preloaded playfield.
#include "vornadataobject.h"

#include <QString>

class VornaPlayField;

class VornaPlayFieldData : public VornaDataObject
{
public:
    // Takes the playfield and preloads it from the package; the id stays
    // empty when that fails, and the creator then deletes the object.
    VornaPlayFieldData(const QString& file, VornaPlayField* playField);
    ~VornaPlayFieldData() override;

    QString idString() const override { return mId; }
    void* pointer() const override;
    bool load() override;

    VornaPlayField* playField() const { return mPlayField; }

private:
    VornaPlayField* mPlayField;
    QString mId;
};
