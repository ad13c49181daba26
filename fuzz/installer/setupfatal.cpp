#include "setupfatal.h"

#include "file.h"
#include "install.h"
#include "install_ui.h"

#include <set>

// The file layer's open and close, followed through the linker's --wrap
// (the names are those of the C++ functions file_open and file_close).
extern "C" {
stream* __real__Z9file_openP12install_infoPKcS2_(install_info* info, const char* path, const char* mode);
int __real__Z10file_closeP12install_infoP6stream(install_info* info, stream* s);
stream* __wrap__Z9file_openP12install_infoPKcS2_(install_info* info, const char* path, const char* mode);
int __wrap__Z10file_closeP12install_infoP6stream(install_info* info, stream* s);
// new_install_record and delete_install, for the record a fatal error in
// the description leaves behind.
install_info* __real__Z18new_install_recordv();
void __real__Z14delete_installP12install_info(install_info* info);
install_info* __wrap__Z18new_install_recordv();
void __wrap__Z14delete_installP12install_info(install_info* info);
}

namespace {

std::set<stream*>& openStreams()
{
    static std::set<stream*> streams;
    return streams;
}

std::set<install_info*>& liveRecords()
{
    static std::set<install_info*> records;
    return records;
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

install_info* __wrap__Z18new_install_recordv()
{
    install_info* info = __real__Z18new_install_recordv();
    if (info)
        liveRecords().insert(info);
    return info;
}

void __wrap__Z14delete_installP12install_info(install_info* info)
{
    liveRecords().erase(info);
    __real__Z14delete_installP12install_info(info);
}

namespace vnfuzz {

void runSetup(void (*call)(void*), void* context)
{
    set_abort_handler(throwOnFatal);
    const std::set<install_info*> before = liveRecords();
    try {
        call(context);
    } catch (const SetupFatal&) {
        const std::set<stream*> left = openStreams();
        for (stream* s : left)
            __wrap__Z10file_closeP12install_infoP6stream(nullptr, s);
        // A record made during the call and not handed out yet.
        const std::set<install_info*> records = liveRecords();
        for (install_info* info : records) {
            if (before.count(info))
                continue;
            if (info->config)
                xmlFreeDoc(info->config);
            __wrap__Z14delete_installP12install_info(info);
        }
    }
}

} // namespace vnfuzz
