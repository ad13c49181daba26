#pragma once
// The client side of one species' sounds: every call becomes a command for
// the audio process that carries the species key.
#include "vornaabstractsoundinterface.h"

#include <QMap>
#include <QStringList>

class VornaAudioInterface;

class VornaSoundInterface : public VornaAbstractSoundInterface
{
public:
    VornaSoundInterface(const QString& species, VornaAudioInterface* parent);
    ~VornaSoundInterface() override;

    void playSound(const QString& name) override;
    void playSound(int id) override;
    void addEventSound(const QString& name, const QString& file) override;
    void addEventSound(int id, const QString& file) override;
    void setSound(bool on) override;
    bool sound() const override;

    const QString& species() const { return mSpecies; }

    // Registers "<speciesDir>/sounds/<name>_<1-2 digits>.ogg|wav" for every name.
    void addUnitSounds(const QString& speciesDir, const QStringList& names);
    // Registers the first "<speciesDir>/sounds/<name>.???" of every id.
    void addSounds(const QString& speciesDir, QMap<int, QString> sounds);
    static QStringList soundFiles(const QString& dir, const QString& name);

private:
    QString mSpecies;
    VornaAudioInterface* mParent;
};
