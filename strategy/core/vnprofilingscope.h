#pragma once
// Times a profiling event from construction to every return of the scope
// it lives in. Without a profiling store (tools, tests) it does nothing.
#include "vornaprofiling.h"

class VnProfilingScope
{
public:
    explicit VnProfilingScope(int event) : mEvent(event)
    {
        if (VornaProfiling* p = vnProfiling())
            p->start(mEvent);
    }
    ~VnProfilingScope()
    {
        if (VornaProfiling* p = vnProfiling())
            p->stop(mEvent, true);
    }
    VnProfilingScope(const VnProfilingScope&) = delete;
    VnProfilingScope& operator=(const VnProfilingScope&) = delete;

private:
    int mEvent;
};
