#pragma once
// Registering an installation in the installed-product database, so that
// the uninstaller can remove it later.
#include <cstdio>

struct install_info;
struct product_component_t;

// 1 once the registration of this run has begun.
extern int uninstall_generated;
// Set when menu entries were written for a desktop with a refresh command.
extern int install_updatemenus_script;

// Writes the registration; what it changed can be taken back (by
// forget_registration) until keep_registration.
void generate_uninstall(install_info* info);
// The installation is complete: its registration stays.
void keep_registration();
void output_script_header(FILE* f, install_info* info, product_component_t* comp);
// The rollback's side: takes this run's product out of the database again.
void forget_registration(install_info* info);
