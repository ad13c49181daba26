#pragma once
// Archive plug-ins: a registry of unpackers chosen by file name ending.
#include "copy.h"

#include <cstdio>

struct install_info;

struct SetupPlugin {
    char description[256];
    char version[32];
    char author[128];
    unsigned num_extensions;
    const char* extensions[16];
    int (*InitPlugin)();
    int (*FreePlugin)();
    long long (*Size)(install_info* info, const char* path);
    long long (*Copy)(install_info* info, const char* path, const char* dest, const char* label,
                      xmlNodePtr node, UIUpdate update);
};

typedef SetupPlugin* (*GetSetupPluginPtr)();

extern SetupPlugin cpio_plugin;
extern SetupPlugin tar_plugin;

int InitPlugins();
int RegisterPlugin(SetupPlugin* plugin, void* dl);
int FreePlugins();
SetupPlugin* FindPluginForFile(const char* path);
void DumpPlugins(FILE* out);

struct stream;
long long copy_cpio_stream(install_info* info, stream* input, const char* dest, const char* label,
                           xmlNodePtr node, UIUpdate update);
