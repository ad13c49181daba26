/*
 * Looks up the information object in the global registry, giving null while no registry exists.
 */
#include "vninfo.h"

#include "vnglobal.h"

VnInfo::VnInfo() = default;

VnInfo::~VnInfo() = default;

VnInfo* vnInfo()
{
    return VnGlobal::mVnGlobal ? VnGlobal::mVnGlobal->mInfo : nullptr;
}
