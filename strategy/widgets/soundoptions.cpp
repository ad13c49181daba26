/*
 * Lets the player silence weapon sounds and single unit sounds. The boxes are phrased negatively,
 * a tick meaning off, while the configuration stores unit sounds as activated, so load() and
 * apply() invert them. mUnitSounds ties each box to its event and drives both loops.
 */
#include "soundoptions.h"

#include "unitsoundevent.h"
#include "vornaconfig.h"

#include <KLocalizedString>

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

SoundOptions::SoundOptions(QWidget* parent) : QWidget(parent)
{
    QVBoxLayout* layout = new QVBoxLayout(this);
    QLabel* label = new QLabel(
        i18n("Disable the following unit sounds (please send a bug report if you can think of more descriptive names):"),
        this);
    label->setWordWrap(true);
    layout->addWidget(label);
    mWeaponSounds = new QCheckBox(i18n("Weapon sounds"), this);
    mWeaponSounds->setObjectName(QStringLiteral("weaponSounds"));
    layout->addWidget(mWeaponSounds);
    // A new unit sound needs one more row here; loading, saving and resetting follow from the map.
    const struct {
        const char* text;
        int event;
    } sounds[] = {{"Order Move", OrderMove},
                  {"Order Attack", OrderAttack},
                  {"Order Select", OrderSelect},
                  {"Report Produced", ReportProduced},
                  {"Report Destroyed", ReportDestroyed},
                  {"Report Under Attack", ReportUnderAttack}};
    for (const auto& s : sounds) {
        QCheckBox* box = new QCheckBox(i18n(s.text), this);
        box->setObjectName(QString::number(s.event));
        layout->addWidget(box);
        mUnitSounds.insert(box, s.event);
    }
}

void SoundOptions::load()
{
    // An activated sound gives an unticked box. The weapon setting is itself stored as a
    // deactivation and is taken over unchanged.
    for (auto it = mUnitSounds.constBegin(); it != mUnitSounds.constEnd(); ++it)
        it.key()->setChecked(!vnConfig()->unitSoundActivated(it.value()));
    mWeaponSounds->setChecked(vnConfig()->deactivateWeaponSounds());
}

void SoundOptions::apply()
{
    for (auto it = mUnitSounds.constBegin(); it != mUnitSounds.constEnd(); ++it)
        vnConfig()->setUnitSoundActivated(it.value(), !it.key()->isChecked());
    vnConfig()->setDeactivateWeaponSounds(mWeaponSounds->isChecked());
}

void SoundOptions::setDefaults()
{
    // False clears the unit boxes, so by default these sounds are on.
    setUnitSoundsDeactivated(false);
    mWeaponSounds->setChecked(false);
}

void SoundOptions::setUnitSoundsDeactivated(bool deactivated)
{
    for (QCheckBox* box : mUnitSounds.keys())
        box->setChecked(deactivated);
}
