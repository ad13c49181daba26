#pragma once
// Helpers shared by the files of the Regvault library.
#include "regvault.h"

#include <string>
#include <string_view>

namespace regvault {

const xmlChar* X(const char* s);
// The attribute's value, or empty with has=false when absent.
std::string attr(xmlNodePtr node, const char* name, bool* has = nullptr);
// The same without a copy where the value can be read in place; `owned`
// holds it otherwise. Null when absent.
const char* attr_text(xmlNodePtr node, const char* name, std::string& owned);
void set_attr(xmlNodePtr node, const char* name, const std::string& value);
std::string mode_text(unsigned int mode);
// Adds a child element whose text is the given text, escaped whole.
xmlNodePtr add_text_child(xmlNodePtr parent, const char* name, const char* text);
void copy_field(char* field, size_t size, const char* text);
void mark_changed(product_t* product);
// <root>/.manifest/scripts/<name>.sh
std::string script_path(product_t* product, const char* name);
void free_entry(product_file_t* entry);
// Appends an entry to an option's entries; prepend_option_entry puts it first.
void append_option_entry(product_option_t* opt, product_file_t* entry);
void prepend_option_entry(product_option_t* opt, product_file_t* entry);
// Counts an entry's stored path in its product's index (files, folders,
// links, devices and FIFOs only).
void index_entry(product_t* product, product_file_t* entry);
// Whether any such entry of the product stores exactly this path.
bool path_indexed(product_t* product, const std::string& path);
// Frees a component with its options and entries; with remove_script_files
// the files behind its script entries are deleted too.
void free_component(product_component_t* comp, bool remove_script_files);
// Takes an entry out of its list, frees its element and the entry.
void unregister_entry(product_file_t** list, product_file_t* entry);
product_file_t* read_entry(product_t* product, product_option_t* opt, xmlNodePtr node);
script_type_t script_type_of(const std::string& text);
// Makes a folder, passing over a failure; a folder it makes is noted (one
// that cannot be noted is not made).
int mkdir_quiet(const std::string& path, unsigned mode);
// While quor_note_changes is in force: note_change keeps what stands at a
// path before the database makes, replaces or removes a file or link
// there; note_making_folder records a folder the database is about to
// make. Both go into the run's journal as well (runs.h). False (errno
// tells why) when that could not be done: the change must not be made.
bool note_change(const std::string& path);
bool note_making_folder(const std::string& path);
// 16 bytes from 32 hexadecimal digits; false (out untouched) for other text.
bool md5_from_text(std::string_view text, unsigned char out[16]);

} // namespace regvault
