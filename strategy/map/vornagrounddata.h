#pragma once
// The data object through which the data registry owns, identifies and
// loads one ground theme.
#include "vornadataobject.h"

#include <QString>

class VornaGroundTheme;

class VornaGroundData : public VornaDataObject
{
public:
    // Takes the theme and reads the index.ground file into it.
    VornaGroundData(const QString& file, VornaGroundTheme* theme);
    ~VornaGroundData() override;

    QString idString() const override { return mIdentifier; }
    void* pointer() const override { return mGroundTheme; }
    // Loads the theme's images from the folder of its index.ground file.
    bool load() override;

    VornaGroundTheme* groundTheme() const { return mGroundTheme; }

private:
    VornaGroundTheme* mGroundTheme;
    QString mIdentifier;
};
