// An archive unpacked through the copy engine's plug-in into a folder of
// its own; nothing may appear beside that folder.
#include "install.h"
#include "plugins.h"
#include "setupfatal.h"

#include "fuzzsupport.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vnfuzz::clearScratch();
    // Names that climb out of the destination land in the sandbox or the
    // scratch folder above it, where the check below finds them.
    const std::string sandbox = vnfuzz::scratch() + "/sandbox";
    const std::string archive = vnfuzz::writeInput(std::string("sandbox/") + ARCHIVE_NAME, data, size);
    const std::string dest = sandbox + "/out";
    fs::create_directories(dest);

    install_info* info = new_install_record();
    std::snprintf(info->install_path, sizeof info->install_path, "%s", dest.c_str());
    component_elem* comp = add_component_entry(info, "Default", "1.0", 1);
    current_option = add_option_entry(comp, "Base", nullptr);
    vnfuzz::runSetup([&] { ARCHIVE_PLUGIN.Copy(info, archive.c_str(), dest.c_str(), "", nullptr, nullptr); });
    current_option = nullptr;
    delete_install(info);

    for (const auto& entry : fs::directory_iterator(vnfuzz::scratch()))
        if (entry.path().filename() != "sandbox")
            std::abort();
    for (const auto& entry : fs::directory_iterator(sandbox))
        if (entry.path() != archive && entry.path() != dest)
            std::abort();
    return 0;
}
