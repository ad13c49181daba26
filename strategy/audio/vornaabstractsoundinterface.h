#pragma once
// The sound operations of one species that the audio client and the audio
// process share.
#include <QString>

class VornaAbstractSoundInterface
{
public:
    virtual void playSound(const QString& name) = 0;
    virtual void playSound(int id) = 0;
    virtual void addEventSound(const QString& name, const QString& file) = 0;
    virtual void addEventSound(int id, const QString& file) = 0;
    virtual void setSound(bool on) = 0;
    virtual bool sound() const = 0;
    virtual ~VornaAbstractSoundInterface() = default;
};
