#pragma once
// The sounds of one species in the audio process: files registered under
// sound names (several per name, one picked at random) or sound ids (the
// first registration of an id stays).
#include "vornaabstractsoundinterface.h"

#include <QList>
#include <QMap>
#include <QString>

class VnPlayObject;
class VornaAudio;

class VornaSound : public VornaAbstractSoundInterface
{
public:
    explicit VornaSound(VornaAudio* parent);
    ~VornaSound() override;
    VornaSound(const VornaSound&) = delete;
    VornaSound& operator=(const VornaSound&) = delete;

    void playSound(const QString& name) override;
    void playSound(int id) override;
    void addEventSound(const QString& name, const QString& file) override;
    void addEventSound(int id, const QString& file) override;
    void setSound(bool on) override;
    bool sound() const override;

    VornaAudio* audio() const;
    // The play objects registered under a name, in registration order.
    QList<VnPlayObject*> soundsByName(const QString& name) const;
    VnPlayObject* soundById(int id) const;

private:
    class VornaSoundPrivate;
    VornaSoundPrivate* d;
};
