#include "setupfatal.h"

#include "file.h"
#include "install_ui.h"

#include <set>

// The file layer's open and close, followed through the linker's --wrap
// (the names are those of the C++ functions file_open and file_close).
extern "C" {
stream* __real__Z9file_openP12install_infoPKcS2_(install_info* info, const char* path, const char* mode);
int __real__Z10file_closeP12install_infoP6stream(install_info* info, stream* s);
stream* __wrap__Z9file_openP12install_infoPKcS2_(install_info* info, const char* path, const char* mode);
int __wrap__Z10file_closeP12install_infoP6stream(install_info* info, stream* s);
}

namespace {

std::set<stream*>& openStreams()
{
    static std::set<stream*> streams;
    return streams;
}

void throwOnFatal()
{
    throw vnfuzz::SetupFatal();
}

} // namespace

stream* __wrap__Z9file_openP12install_infoPKcS2_(install_info* info, const char* path, const char* mode)
{
    stream* s = __real__Z9file_openP12install_infoPKcS2_(info, path, mode);
    if (s)
        openStreams().insert(s);
    return s;
}

int __wrap__Z10file_closeP12install_infoP6stream(install_info* info, stream* s)
{
    openStreams().erase(s);
    return __real__Z10file_closeP12install_infoP6stream(info, s);
}

namespace vnfuzz {

void runSetup(void (*call)(void*), void* context)
{
    set_abort_handler(throwOnFatal);
    try {
        call(context);
    } catch (const SetupFatal&) {
        const std::set<stream*> left = openStreams();
        for (stream* s : left)
            __wrap__Z10file_closeP12install_infoP6stream(nullptr, s);
    }
}

} // namespace vnfuzz
