#pragma once
// The music operations that the audio client and the audio process share.
#include <QString>

class VornaAbstractMusicInterface
{
public:
    virtual void playMusic() = 0;
    virtual void stopMusic() = 0;
    virtual void startMusicLoop() = 0;
    virtual void addToMusicList(const QString& file) = 0;
    virtual void clearMusicList() = 0;
    virtual void setMusic(bool on) = 0;
    virtual bool music() const = 0;

protected:
    // Never deleted through this interface.
    ~VornaAbstractMusicInterface() = default;
};
