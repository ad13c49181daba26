#pragma once
// Regvault: the installed-product database shared by setup and uninstall.
// One XML document per product under <root>/.manifest, linked from
// ~/.quor/installed/<base>/<name>.xml.
#include <libxml/tree.h>

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#define QUOR_VERSION_MAJOR 1
#define QUOR_VERSION_MINOR 6

enum file_type_t {
    QUOR_FILE_REGULAR = 0,
    QUOR_FILE_DIRECTORY,
    QUOR_FILE_SYMLINK,
    QUOR_FILE_DEVICE,
    QUOR_FILE_SOCKET,
    QUOR_FILE_FIFO,
    QUOR_FILE_RPM,
    QUOR_FILE_SCRIPT,
    QUOR_FILE_NONE
};

enum script_type_t { QUOR_SCRIPT_PREUNINSTALL = 0, QUOR_SCRIPT_POSTUNINSTALL = 1 };
extern const char* const script_types[2];

enum file_check_t { QUOR_OK = 0, QUOR_CHANGED = 1, QUOR_REMOVED = 2 };

struct product_t;
struct product_component_t;
struct product_option_t;

struct product_info_t {
    char name[64];
    char description[128];
    char root[4095];
    char url[4095];
    char registry_path[4095];
    char prefix[4095];
};

struct product_file_t {
    xmlNodePtr node = nullptr;
    product_option_t* option = nullptr;
    std::string path;
    file_type_t type = QUOR_FILE_NONE;
    unsigned int mode = 0644;
    unsigned patched : 1 = 0;
    unsigned is_mutable : 1 = 0;
    union {
        unsigned char md5sum[16];
        script_type_t scr_type;
    } data{};
    product_file_t* next = nullptr;
    // The component a component's own script belongs to (option is null then).
    product_component_t* component = nullptr;
};

struct product_option_t {
    xmlNodePtr node = nullptr;
    product_component_t* component = nullptr;
    std::string name;
    bool has_tag = false;
    std::string tag;
    product_option_t* next = nullptr;
    product_file_t* files = nullptr;
    // The last entry of files, so that appending does not walk the list.
    product_file_t* files_tail = nullptr;
};

struct product_component_t {
    xmlNodePtr node = nullptr;
    product_t* product = nullptr;
    std::string name;
    std::string version;
    bool has_url = false;
    std::string url;
    int is_default = 0;
    product_option_t* options = nullptr;
    product_file_t* scripts = nullptr;
    product_component_t* next = nullptr;
};

struct product_t {
    xmlDocPtr doc = nullptr;
    product_info_t info{};
    int changed = 0;
    product_component_t* components = nullptr;
    product_component_t* default_comp = nullptr;
    // How many file, directory, link, device and FIFO entries hold each
    // stored path, so that looking up a path that is not registered yet
    // costs nothing. Made from the entries at the first lookup: a document
    // opened only to be read or removed never needs it.
    std::unordered_map<std::string, int> path_index;
    bool path_index_built = false;
};

typedef void (*product_file_cb)(const char* path, file_type_t type, product_component_t* comp,
                                product_option_t* opt);

// Paths and texts
const char* get_xml_base();
char* get_productname(char* path);
char* expand_path(product_t* product, const char* path, char* buf, size_t len);
const char* quor_remove_root(product_t* product, const char* path);
const char* substitute_xml_string(const char* text);
std::string get_xml_string(product_t* product, xmlNodePtr node);
void insert_end_file(product_file_t* entry, product_file_t** list);

// Products
const char* quor_getfirstproduct();
const char* quor_getnextproduct();
product_t* quor_openproduct(const char* name);
// <home>/.quor/installed/<base>/<name>.xml, the link that makes a product
// known by its name.
std::string quor_product_link(const char* name);
// 1 when a product of that name can have its documents in the database.
int quor_valid_productname(const char* name);
product_t* quor_create_product(const char* name, const char* root, const char* desc,
                               const char* url);
void quor_setroot_product(product_t* product, const char* root);
void quor_setprefix_product(product_t* product, const char* prefix);
void quor_setupdateurl_product(product_t* product, const char* url);
product_info_t* quor_getinfo_product(product_t* product);
// 0, or -1 when the changed document could not be saved; frees the product.
int quor_closeproduct(product_t* product);
int quor_removeproduct(product_t* product);
// A product whose document is gone while its link still leads to where the
// document was, <root>/.manifest/<name>.xml: what a removal of the product
// that stopped after its document went leaves (the link goes last). arg
// names it as quor_openproduct takes it: a name, in any case, or the
// document's path. False when arg names no such product; name and root tell
// the product's otherwise.
bool quor_findleftover_product(const char* arg, std::string* name, std::string* root);
// Finishes that removal: the product's folders go as far as they are empty,
// each that cannot be reported as quor_removeproduct reports it, then its
// link.
void quor_removeleftover_product(const std::string& name, const std::string& root);
// The product's name and install folder as the path of its document tells
// them (<root>/.manifest/<name>.xml), named by that path or by a link that
// leads there (the product's own link among them); false for any other
// path.
bool quor_document_place(const char* path, std::string* name, std::string* root);
// The product whose link in the home has this path (<home>/.quor/installed/
// <base>/<name>.xml), whether or not the link is there; false for any other
// path.
bool quor_link_place(const char* path, std::string* name);

// Taking back what an unfinished installation wrote. From
// quor_note_changes on, the database notes each folder it makes and what
// stood at each path before it first writes a file or link there (the
// product's link and document, script files, the shared uninstaller and
// its catalogue, the uninstall script). quor_undo_changes ends the noting
// and puts every noted path back as it was, newest first: what was made
// goes, what was replaced comes back. Its result names the paths it could
// not put back, with the copy kept of each where it still waits. A change
// whose note cannot be made (what stands there kept aside, the run's
// journal told) is not made: the call that would make it fails.
// quor_keep_changes ends the noting and keeps what was written.
struct quor_change_failure {
    std::string path;
    bool existed;         // a file or link stood there before
    std::string kept_as;  // where what stood there waits; empty when nowhere
};
void quor_note_changes();
std::vector<quor_change_failure> quor_undo_changes();
void quor_keep_changes();

// Components
product_component_t* quor_getfirst_component(product_t* product);
product_component_t* quor_getnext_component(product_component_t* comp);
product_component_t* quor_getdefault_component(product_t* product);
product_component_t* quor_find_component(product_t* product, const char* name);
const char* quor_getname_component(product_component_t* comp);
const char* quor_getversion_component(product_component_t* comp);
const char* quor_geturl_component(product_component_t* comp);
const char* quor_getmessage_component(product_component_t* comp);
int quor_isdefault_component(product_component_t* comp);
size_t quor_getsize_component(product_component_t* comp);
product_component_t* quor_create_component(product_t* product, const char* name,
                                           const char* version);
void quor_setdefault_component(product_component_t* comp);
void quor_setversion_component(product_component_t* comp, const char* version);
void quor_seturl_component(product_component_t* comp, const char* url);
void quor_setmessage_component(product_component_t* comp, const char* message);
void quor_remove_component(product_component_t* comp);

// Options
product_option_t* quor_getfirst_option(product_component_t* comp);
product_option_t* quor_getnext_option(product_option_t* opt);
product_option_t* quor_find_option(product_component_t* comp, const char* name);
const char* quor_getname_option(product_option_t* opt);
const char* quor_gettag_option(product_option_t* opt);
size_t quor_getsize_option(product_option_t* opt);
product_option_t* quor_create_option(product_component_t* comp, const char* name,
                                     const char* tag);
void quor_remove_option(product_option_t* opt);

// Entries
product_file_t* quor_getfirst_file(product_option_t* opt);
product_file_t* quor_getnext_file(product_file_t* file);
file_type_t quor_gettype_file(product_file_t* file);
const char* quor_getpath_file(product_file_t* file);
unsigned int quor_getmode_file(product_file_t* file);
void quor_setmode_file(product_file_t* file, unsigned int mode);
int quor_getpatched_file(product_file_t* file);
void quor_setpatched_file(product_file_t* file, int flag);
int quor_getmutable_file(product_file_t* file);
void quor_setmutable_file(product_file_t* file, int flag);
product_option_t* quor_getoption_file(product_file_t* file);
product_component_t* quor_getcomponent_file(product_file_t* file);
product_t* quor_getproduct_file(product_file_t* file);
const unsigned char* quor_getmd5_file(product_file_t* file);
int quor_enumerate_files(product_option_t* opt, product_file_cb cb);
product_file_t* quor_findpath(const char* path, product_t* product);
product_file_t* quor_register_file(product_option_t* opt, const char* path, const char* md5);
file_check_t quor_check_file(product_file_t* file);
int quor_unregister_path(product_option_t* opt, const char* path);
int quor_unregister_file(product_file_t* file);

// Versions
void quor_split_version(const char* version, char* base, size_t baselen, char* rest,
                        size_t restlen);
int quor_newer_version(const char* version1, const char* version2);

// Scripts, RPM entries, the shared uninstaller
int quor_registerscript_component(product_component_t* comp, script_type_t type,
                                  const char* name, const char* script);
int quor_registerscript(product_option_t* opt, script_type_t type, const char* name,
                        const char* script);
int quor_registerscript_fromfile_component(product_component_t* comp, script_type_t type,
                                           const char* name, const char* path);
int quor_registerscript_fromfile(product_option_t* opt, script_type_t type, const char* name,
                                 const char* path);
int quor_unregister_script(product_component_t* comp, const char* name);
int quor_runscripts(product_component_t* comp, script_type_t type);
int quor_register_rpm(product_option_t* opt, const char* name, const char* version,
                      int revision, int autoremove);
int quor_unregister_rpm(product_t* product, const char* name);
// Puts the shared uninstaller into the home when the copy there is missing
// or older, and writes the product's uninstall script; each file is whole
// or left as it was. -1 (errno tells why) when what it had to write leaves
// the product without a way to be uninstalled: the script could not be
// written, or the uninstaller could not, and none that works stands there.
int quor_upgrade_uninstall(product_t* product, const char* src_bins, const char* locale_path);
const char* copy_binary_to_tmp(const char* path);
// The text of a product's uninstall script for a document path.
std::string quor_uninstall_script_text(const char* registry_path);
// For programs with a home of their own (the demo): the uninstall script
// looks for the shared uninstaller below that home instead of $HOME. Null
// goes back to $HOME.
void quor_set_script_home(const char* home);
// The file name a script of this name is kept in (no folder parts).
std::string quor_script_file_name(const char* name);
