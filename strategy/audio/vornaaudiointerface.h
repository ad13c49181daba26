#pragma once
// The strategy game's only way to make sound, a global object (vnAudio()).
// It starts the audio process unless sound is switched off at run time,
// keeps the music and sound switches and hands out the music interface and
// one sound interface for each species.
#include <QString>

class VnAudioCommand;
class VornaMusicInterface;
class VornaSoundInterface;

class VornaAudioInterface
{
public:
    VornaAudioInterface();
    virtual ~VornaAudioInterface();
    VornaAudioInterface(const VornaAudioInterface&) = delete;
    VornaAudioInterface& operator=(const VornaAudioInterface&) = delete;

    bool music() const;
    bool sound() const;
    void setMusic(bool on);
    void setSound(bool on);

    VornaMusicInterface* musicInterface() const;
    // Created on the first request for a key and owned here; never null.
    VornaSoundInterface* soundInterface(const QString& species);

    // Takes ownership; without a running process the command is dropped.
    void sendCommand(VnAudioCommand* command);

    // The audio process's id while it runs, else 0.
    qint64 processId() const;

private:
    class VornaAudioInterfacePrivate;
    VornaAudioInterfacePrivate* d;
};

VornaAudioInterface* vnAudio();
