#pragma once
// The install run, its rollback and the end-of-installation actions.
#include "copy.h"
#include "install_ui.h"

struct install_info;

int install_preinstall(install_info* info);
install_state install(install_info* info, UIUpdate update);
int install_postinstall(install_info* info);
// Removes what an unfinished installation put on the disk, newest first.
void uninstall(install_info* info);
int launch_browser(install_info* info, int (*launcher)(const char* url));
install_state launch_game(install_info* info);
