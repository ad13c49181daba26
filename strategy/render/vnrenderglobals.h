#pragma once
// Registers the global objects of vnrender with the registry, in the order
// they must be created. Call it once in main, before the application object.
void vnRegisterGlobalObjects();
