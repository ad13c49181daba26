/*
 * Sends the sound commands of one species and finds the sound files to register for it. Sounds go
 * by name or by number: addUnitSounds() registers every numbered variant of a name, while
 * addSounds() registers one file for each number. Both list the "sounds" folder with wildcards,
 * narrow the result with a regular expression and pass each hit to addEventSound(). The switch
 * belongs to the parent and is shared by all species.
 */
#include "vornasoundinterface.h"

#include "vnaudiocommand.h"
#include "vndebug.h"
#include "vornaaudiointerface.h"

#include <QDir>
#include <QRegularExpression>

namespace {
const int audioArea = 200;

QString withSlash(const QString& dir)
{
    return dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
}

// The filters are wildcards separated by semicolons. The result holds bare entry names, so callers
// put the folder in front; sorting makes the order repeatable.
QStringList listing(const QString& dir, const QString& filters)
{
    QDir d(dir);
    d.setNameFilters(filters.split(QLatin1Char(';')));
    d.setSorting(QDir::Name | QDir::IgnoreCase);
    d.setFilter(QDir::AllEntries | QDir::Hidden | QDir::System);
    return d.entryList();
}
} // namespace

VornaSoundInterface::VornaSoundInterface(const QString& species, VornaAudioInterface* parent)
    : mSpecies(species), mParent(parent)
{
}

VornaSoundInterface::~VornaSoundInterface() = default;

void VornaSoundInterface::playSound(const QString& name)
{
    // Sounds played by name are stopped here while the switch is off, before a command is made.
    if (!sound())
        return;
    mParent->sendCommand(new VnAudioCommand(PlaySound, mSpecies, -1, name, QString()));
}

void VornaSoundInterface::playSound(int id)
{
    // The audio process drops it while its own sound switch is off.
    mParent->sendCommand(new VnAudioCommand(PlaySound, mSpecies, id, QString(), QString()));
}

void VornaSoundInterface::addEventSound(const QString& name, const QString& file)
{
    if (file.isEmpty()) {
        VN_WARNING(audioArea) << "cannot add empty filename for " << name << endl;
        return;
    }
    // The name travels in the first string and the file in the second; -1 fills the unused number.
    // The overload below sends the number and leaves the first string empty.
    mParent->sendCommand(new VnAudioCommand(AddUnitSound, mSpecies, -1, name, file));
}

void VornaSoundInterface::addEventSound(int id, const QString& file)
{
    if (file.isEmpty()) {
        VN_WARNING(audioArea) << "cannot add empty filename for " << id << endl;
        return;
    }
    mParent->sendCommand(new VnAudioCommand(AddGeneralSound, mSpecies, id, QString(), file));
}

void VornaSoundInterface::setSound(bool on)
{
    mParent->setSound(on);
}

bool VornaSoundInterface::sound() const
{
    return mParent->sound();
}

void VornaSoundInterface::addUnitSounds(const QString& speciesDir, const QStringList& names)
{
    // withSlash() would turn an empty folder into "/", and the search would go to "/sounds".
    if (speciesDir.isEmpty() || names.isEmpty())
        return;
    const QString soundDir = withSlash(speciesDir) + QStringLiteral("sounds");
    for (const QString& name : names) {
        if (name.isEmpty())
            continue;
        const QStringList files = soundFiles(soundDir, name);
        for (const QString& file : files)
            addEventSound(name, file);
    }
}

// Finds the numbered variants of a name. For "shot" the wildcards also let shot_big.ogg through;
// the expression wants one or two digits, a dot and three more characters, so shot_1.ogg and
// shot_12.wav stay while shot_123.ogg is dropped.
QStringList VornaSoundInterface::soundFiles(const QString& dir, const QString& name)
{
    const QStringList entries = listing(dir, QStringLiteral("%1_*.ogg;%2_*.wav").arg(name, name));
    // The name goes in unescaped: sound names are plain words.
    const QRegularExpression re(QStringLiteral("^%1_[0-9]{1,2}\\....").arg(name));
    const QString path = QDir(dir).absolutePath();
    QStringList files;
    for (const QString& entry : entries) {
        if (re.match(entry).hasMatch())
            files.append(path + QLatin1Char('/') + entry);
    }
    return files;
}

void VornaSoundInterface::addSounds(const QString& speciesDir, QMap<int, QString> sounds)
{
    const QString soundDir = withSlash(speciesDir) + QStringLiteral("sounds/");
    const QStringList entries = listing(soundDir, QStringLiteral("*.ogg;*.wav"));
    if (entries.isEmpty()) {
        VN_WARNING(audioArea) << "no sound files found - is the data module installed?"
                             << endl;
        return;
    }
    for (auto it = sounds.constBegin(); it != sounds.constEnd(); ++it) {
        // The dot must follow the name directly, so "boom" finds boom.ogg but not boom_1.ogg.
        const QRegularExpression re(QStringLiteral("^%1\\....").arg(it.value()));
        for (const QString& entry : entries) {
            if (re.match(entry).hasMatch()) {
                addEventSound(it.key(), soundDir + entry);
                // The first match in sorted order wins: with boom.ogg and boom.wav present, only
                // boom.ogg is registered. A number without a match sends nothing.
                break;
            }
        }
    }
}
