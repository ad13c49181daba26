/* A shared object that is no outfit: it exports no entry point, or, built
   with WITH_ENTRY, the smallest record a plug-in can hand over. */
#ifdef WITH_ENTRY
struct minimal_record {
    void* entries[9];
    const char* name;
    unsigned char draw_flag;
};

struct minimal_record myplug = {{0}, "Minimal", 0};

struct minimal_record* get_plugin_pointer(void) { return &myplug; }
#else
int bare_module_value(void) { return 42; }
#endif
