#pragma once
// The strategy game's audio interface, a global object. It would start the
// audio process when sound is switched on; no delivered program switches it on.
#include <QObject>

class VornaAudioInterface : public QObject
{
    Q_OBJECT
public:
    VornaAudioInterface();
    ~VornaAudioInterface() override;
};

VornaAudioInterface* vnAudio();
