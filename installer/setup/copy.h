#pragma once
// The copy engine: walks the product description and puts the chosen
// options on the disk through the file layer and the archive plug-ins.
#include "relpath.h"

#include <libxml/tree.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct install_info;
struct component_elem;
struct option_elem;
struct file_elem;
struct product_t;
struct stream;

typedef int (*UIUpdate)(install_info* info, const char* path, size_t progress, size_t size,
                        const char* current);

extern component_elem* current_component;
extern char current_option_txt[200];

long long copy_tree(install_info* info, xmlNodePtr node, const char* dest, UIUpdate update);
long long copy_node(install_info* info, xmlNodePtr node, const char* dest, UIUpdate update);
long long copy_list(install_info* info, const char* filedesc, const char* dest, const char* from_cdrom,
                    const char* srcpath, int strip_dirs, xmlNodePtr node, UIUpdate update);
long long copy_path(install_info* info, const char* path, const char* dest, const char* cdrom,
                    int strip_dirs, xmlNodePtr node, UIUpdate update);
long long copy_directory(install_info* info, const char* path, const char* dest, const char* cdrom,
                         xmlNodePtr node, UIUpdate update);
long long copy_file(install_info* info, const char* cdrom, const char* path, const char* dest,
                    char* final, int binary, int strip_dirs, xmlNodePtr node, UIUpdate update,
                    file_elem** elem);
long long copy_binary(install_info* info, xmlNodePtr node, const char* filedesc, const char* dest,
                      const char* from_cdrom, UIUpdate update);
int copy_script(install_info* info, xmlNodePtr node, const char* script, const char* dest,
                UIUpdate update);

// What one file written by copy_member became.
struct member_copy {
    unsigned long long copied = 0;    // bytes copied from the input
    unsigned long long position = 0;  // where writing stands (holes included)
    unsigned char md5[16] = {};       // of the bytes written
    file_elem* elem = nullptr;        // its entry in the install record
    uint32_t byte_sum = 0;            // sum of the bytes, for archive checksums
};
constexpr unsigned long long COPY_TO_END = ~0ull;

// Writes one file from an input stream in a single pass: each buffer read
// is written, added to the checksum and reported to update. count is the
// number of bytes the file has in the input (COPY_TO_END: up to its end);
// progress reports use size as the whole. An input that ends before count
// bytes is fatal ("Unexpected end of archive"), like a short write. False
// when the file cannot be created (already warned).
bool copy_member(install_info* info, stream* input, const std::string& target, bool is_mutable,
                 unsigned long long count, unsigned long long size, const char* label, UIUpdate update,
                 member_copy* result);

// The three steps of copy_member, for a file written in pieces (a sparse
// member): open_member creates and registers the file (null when it cannot
// be created, with the system's error in errno); copy_into copies count
// bytes of the input into it, with the same rules as copy_member, and is
// false when update asked to stop; finish_member closes it and keeps its
// digest.
stream* open_member(install_info* info, const std::string& target, bool is_mutable, member_copy* result);
bool copy_into(install_info* info, stream* input, stream* out, unsigned long long count, unsigned long long size,
               const char* label, UIUpdate update, member_copy* result);
void finish_member(install_info* info, stream* out, const std::string& target, member_copy* result);

unsigned long long size_tree(install_info* info, xmlNodePtr node);
unsigned long long size_node(install_info* info, xmlNodePtr node);
unsigned long long size_list(install_info* info, const char* from_cdrom, const char* srcpath,
                             const char* filedesc);
unsigned long long size_binary(install_info* info, const char* from_cdrom, const char* filedesc);
unsigned long long size_readme(install_info* info, xmlNodePtr node);
int has_binaries(install_info* info, xmlNodePtr node);

// The restore list: while it is not empty only the files it names are written.
void add_corrupt_file(product_t* product, const char* path, const char* option);
int file_is_corrupt(product_t* product, const char* path);
void select_corrupt_options(install_info* info);
int restoring_corrupt();
void free_corrupt_files();
