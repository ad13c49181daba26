// The install run as far as this program needs it now: the chosen options
// are copied and an interrupted installation is undone.
#include "setup.h"

#include "copy.h"
#include "description.h"
#include "install.h"
#include "log.h"
#include "script.h"
#include "xmlnode.h"

#include <unistd.h>

#include <cstring>
#include <string>

install_state install(install_info* info, UIUpdate update)
{
    xmlNodePtr root = xmlDocGetRootElement(info->config);
    current_component = nullptr;
    if (GetProductNumComponents(info) == 0)
        current_component = add_component_entry(info, "Default", info->version ? info->version : "", 1);
    info->install_size = size_tree(info, root->children);
    copy_tree(info, root->children, info->install_path, update);
    if (!GetProductIsMeta(info)) {
        // Both queries answer in one buffer: take copies before the next call.
        const char* readme = GetProductREADME(info);
        std::string readme_path = readme ? readme : "";
        const char* eula = GetProductEULA(info);
        std::string eula_path = eula ? eula : "";
        for (const std::string& path : {readme_path, eula_path})
            if (!path.empty())
                copy_path(info, path.c_str(), info->install_path, nullptr, 1, nullptr, update);
    }
    info->install_complete = 1;
    return GetProductURL(info) ? SETUP_WEBSITE : SETUP_COMPLETE;
}

void rollback_install(install_info* info)
{
    auto full = [&](const char* path) {
        return path[0] == '/' ? std::string(path) : std::string(info->install_path) + "/" + path;
    };
    for (component_elem* comp = info->components_list; comp; comp = comp->next) {
        for (option_elem* opt = comp->options_list; opt; opt = opt->next) {
            for (file_elem* f = opt->file_list; f; f = f->next) {
                log_quiet("Removing file %s", full(f->path).c_str());
                unlink(full(f->path).c_str());
            }
            for (dir_elem* d = opt->dir_list; d; d = d->next)
                rmdir(full(d->path).c_str());
        }
    }
    rmdir(info->install_path);
}
