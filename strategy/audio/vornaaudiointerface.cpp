/*
 * Passes music and sound requests on to the audio process through one controller and keeps the two
 * switches that the music and sound interfaces ask for. The constructor either leaves a controller
 * with a running process, or turns both switches off and leaves the controller null. sendCommand()
 * takes that null as the sign to drop a command, so the interfaces work the same way with and
 * without sound. They hold a pointer back to this object and send everything through it.
 */
#include "vornaaudiointerface.h"

#include "vnaudiocommand.h"
#include "vnaudioprocesscontroller.h"
#include "vndebug.h"
#include "vnglobal.h"
#include "vornaconfig.h"
#include "vornamusicinterface.h"
#include "vornasoundinterface.h"

#include <QHash>

namespace {
const int audioArea = 200;

bool soundDisabled()
{
    return vnConfig() && vnConfig()->disableSound();
}
} // namespace

class VornaAudioInterface::VornaAudioInterfacePrivate
{
public:
    VornaMusicInterface* mMusicInterface = nullptr;
    QHash<QString, VornaSoundInterface*> mSoundInterfaces;
    VnAudioProcessController* mController = nullptr;
    bool mMusic = true;
    bool mSound = true;
};

VornaAudioInterface::VornaAudioInterface()
{
    d = new VornaAudioInterfacePrivate;
    // Made before the sound check, so musicInterface() has an object to give even when sound is
    // disabled.
    d->mMusicInterface = new VornaMusicInterface(this);
    if (soundDisabled()) {
        d->mMusic = false;
        d->mSound = false;
        return;
    }
    d->mController = new VnAudioProcessController();
    const bool started = d->mController->start();
    if (started && d->mController->isRunning()) {
        sendCommand(new VnAudioCommand(CreateMusicObject, -1, QString(), QString()));
        return;
    }
    if (started)
        VN_ERROR(audioArea) << "start() returned true, but process isn't running!" << endl;
    VN_WARNING(audioArea) << "Unable to start audio process" << endl;
    d->mMusic = false;
    d->mSound = false;
    // soundDisabled() reads this setting, so later calls of setMusic() and setSound() are held at
    // off too.
    if (vnConfig())
        vnConfig()->setDisableSound(true);
    delete d->mController;
    d->mController = nullptr;
}

VornaAudioInterface::~VornaAudioInterface()
{
    qDeleteAll(d->mSoundInterfaces);
    delete d->mMusicInterface;
    // This can block: the controller waits up to one second for the child to end, then kills it
    // and waits up to three more.
    delete d->mController;
    delete d;
}

bool VornaAudioInterface::music() const
{
    return d->mMusic;
}

bool VornaAudioInterface::sound() const
{
    return d->mSound;
}

void VornaAudioInterface::setMusic(bool on)
{
    if (soundDisabled())
        on = false;
    const bool old = d->mMusic;
    // The switch has to be stored before playMusic() is called, because that method asks music()
    // and sends nothing while it is off. Going from off to on sends EnableMusic with 1, then
    // StartMusic; setting on again sends EnableMusic alone.
    d->mMusic = on;
    sendCommand(new VnAudioCommand(EnableMusic, on ? 1 : 0, QString(), QString()));
    if (old != on && d->mMusicInterface) {
        if (on)
            d->mMusicInterface->playMusic();
        else
            d->mMusicInterface->stopMusic();
    }
}

void VornaAudioInterface::setSound(bool on)
{
    if (soundDisabled())
        on = false;
    d->mSound = on;
    sendCommand(new VnAudioCommand(EnableSound, on ? 1 : 0, QString(), QString()));
}

VornaMusicInterface* VornaAudioInterface::musicInterface() const
{
    return d->mMusicInterface;
}

VornaSoundInterface* VornaAudioInterface::soundInterface(const QString& species)
{
    VornaSoundInterface* s = d->mSoundInterfaces.value(species);
    if (!s) {
        s = new VornaSoundInterface(species, this);
        d->mSoundInterfaces.insert(species, s);
        // Sent before the caller gets the new interface, so it is ahead of every command made
        // through that interface.
        sendCommand(new VnAudioCommand(CreateSoundObject, species, -1, QString(), QString()));
    }
    return s;
}

void VornaAudioInterface::sendCommand(VnAudioCommand* command)
{
    if (!d->mController) {
        delete command;
        return;
    }
    d->mController->sendCommand(command);
}

qint64 VornaAudioInterface::processId() const
{
    return d->mController ? d->mController->processId() : 0;
}

VornaAudioInterface* vnAudio()
{
    return VnGlobal::mVnGlobal ? VnGlobal::mVnGlobal->mAudio : nullptr;
}
