/*
 * Declares the probe of a front end, which gets the table and the command line by pointer and so
 * can change both, and the slot functions, which take the install_info they work on, except the
 * prompt, which gets just a text and a suggested answer.
 */
#pragma once
// The full-screen dialog front end: its probe fills the front-end table;
// the slots are open to tests.
#include "install_ui.h"

#include <cstddef>

// Named here without its members, which is enough as long as the declarations below use it by
// pointer alone.
struct install_info;

int dialog_okay(Install_UI* table, int* argc, char*** argv);

install_state dialog_front_init(install_info* info, int argc, char** argv, int noninteractive);
install_state dialog_front_license(install_info* info);
install_state dialog_front_readme(install_info* info);
install_state dialog_front_pick_class(install_info* info);
install_state dialog_front_setup(install_info* info);
int dialog_front_update(install_info* info, const char* path, size_t progress, size_t size, const char* current);
void dialog_front_abort(install_info* info);
yesno_answer dialog_front_prompt(const char* txt, yesno_answer suggest);
install_state dialog_front_website(install_info* info);
install_state dialog_front_complete(install_info* info);
void dialog_front_exit(install_info* info);
void dialog_front_shutdown(install_info* info);
