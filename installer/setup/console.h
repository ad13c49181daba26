#pragma once
// The console front end: its probe fills the front-end table; the slots
// are open to tests.
#include "install_ui.h"

struct install_info;

int gtkui_okay(Install_UI* table, int* argc, char*** argv);
int console_okay(Install_UI* table, int* argc, char*** argv);

install_state console_init(install_info* info, int argc, char** argv, int noninteractive);
install_state console_license(install_info* info);
install_state console_readme(install_info* info);
install_state console_pick_class(install_info* info);
install_state console_setup(install_info* info);
int console_update(install_info* info, const char* path, size_t progress, size_t size, const char* current);
void console_abort(install_info* info);
yesno_answer console_prompt(const char* prompt, yesno_answer suggest);
install_state console_website(install_info* info);
install_state console_complete(install_info* info);
// The pager the probe chose.
const char* console_pager();
