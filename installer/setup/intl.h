#pragma once
// Messages of the installer pass through the catalogue of its text domain.
#include <libintl.h>

#define _(text) gettext(text)
