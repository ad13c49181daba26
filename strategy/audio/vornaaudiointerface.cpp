#include "vornaaudiointerface.h"

#include "vnglobal.h"

VornaAudioInterface::VornaAudioInterface() = default;

VornaAudioInterface::~VornaAudioInterface() = default;

VornaAudioInterface* vnAudio()
{
    return VnGlobal::mVnGlobal ? VnGlobal::mVnGlobal->mAudio : nullptr;
}
