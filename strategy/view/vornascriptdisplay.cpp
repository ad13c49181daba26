// The script functions' game view lives with the view, so a view can set it
// (and clear it when it dies) without the script library.
#include "vornascript.h"

VornaBigDisplayBase* VornaScript::mDisplay = nullptr;
