#pragma once
#include "optionswidget.h"

#include <QMap>
#include <QWidget>

class QCheckBox;

class SoundOptions : public QWidget, public OptionsWidget
{
    Q_OBJECT
public:
    explicit SoundOptions(QWidget* parent = nullptr);

    void load() override;
    void apply() override;
    void setDefaults() override;

    // Each box on means that unit sound is off.
    void setUnitSoundsDeactivated(bool deactivated);

private:
    QCheckBox* mWeaponSounds;
    QMap<QCheckBox*, int> mUnitSounds;
};
