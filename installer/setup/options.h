#pragma once
// Options, components and requirements of the product description.
#include <libxml/tree.h>

struct install_info;

// Whether the element's lang, arch, libc and distro filters match.
int element_matches(install_info* info, xmlNodePtr node);
// Whether the element's arch, libc and distro filters match.
int element_matches_platform(install_info* info, xmlNodePtr node);
const char* get_optiontags_string(install_info* info);
