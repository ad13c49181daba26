#pragma once
// Options, components and requirements of the product description: the
// user's choices live in the "install" attributes of its option elements.
#include <libxml/tree.h>

struct install_info;

// Whether the element's lang, arch, libc and distro filters match.
int element_matches(install_info* info, xmlNodePtr node);
// Whether the element's arch, libc and distro filters match.
int element_matches_platform(install_info* info, xmlNodePtr node);

void mark_option(install_info* info, xmlNodePtr node, const char* value, int recurse);
int enable_option(install_info* info, const char* name);
void mark_cmd_options(install_info* info, xmlNodePtr parent, int exclusive);
int CheckRequirements(install_info* info);
const char* get_option_name(install_info* info, xmlNodePtr node, char* name, int len);
const char* get_option_help(install_info* info, xmlNodePtr node);
const char* get_option_warn(install_info* info, xmlNodePtr node);
int get_option_displayed(install_info* info, xmlNodePtr node);
const char* get_optiontags_string(install_info* info);
const char* IsReadyToInstall(install_info* info);
