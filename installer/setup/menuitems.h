#pragma once
// Desktop menu entries for the installed programs.

struct install_info;

enum desktop_type {
    DESKTOP_MENUDEBIAN = 0,
    DESKTOP_REDHAT = 1,
    DESKTOP_GNOME = 2,
    DESKTOP_KDE = 3,
    DESKTOP_CDE = 4,
    DESKTOP_IRIX = 5,
    MAX_DESKTOPS = 6
};

// 1 when this kind is done and no further kind is to be tried.
int install_menuitems(install_info* info, desktop_type desktop);

// Test seam: a folder put in front of every system path the menu entries
// look at ("" or null: the real root). The user's home comes from the
// platform detection's own seam.
void menuitems_set_root(const char* root);
