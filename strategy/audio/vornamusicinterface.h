#pragma once
// The client side of the music: every call becomes a command for the audio
// process.
#include "vornaabstractmusicinterface.h"

#include <QStringList>

class VornaAudioInterface;

class VornaMusicInterface : public VornaAbstractMusicInterface
{
public:
    explicit VornaMusicInterface(VornaAudioInterface* parent);
    virtual ~VornaMusicInterface() = default;

    void playMusic() override;
    void stopMusic() override;
    void startMusicLoop() override;
    void addToMusicList(const QString& file) override;
    void clearMusicList() override;
    void setMusic(bool on) override;
    bool music() const override;
    virtual bool musicLoop() const;

    void playMusicList(const QStringList& files);
    void playDefaultMusic();
    // Every "vorna/music/*.mp3" below the data folders (searched
    // recursively, duplicates kept), then every "*.ogg".
    QStringList defaultMusicList() const;

private:
    void send(int type, const QString& file = QString());

    VornaAudioInterface* mParent;
};
