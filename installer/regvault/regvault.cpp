// Records, paths and whole products of the installed-product database.
#include "internal.h"

#include "detect.h"
#include "md5.h"
#include "relpath.h"
#include "runs.h"

#include <libxml/parser.h>
#include <libxml/xmlsave.h>

#include <dirent.h>
#include <fcntl.h>
#include <glob.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

using namespace regvault;

const char* const script_types[2] = {"pre-uninstall", "post-uninstall"};

namespace regvault {

const xmlChar* X(const char* s) { return reinterpret_cast<const xmlChar*>(s); }

namespace {

// What xmlGetProp would copy, read where the parser left it: the value of a
// named attribute that is one piece of text (null when the element has no
// such attribute and no DTD could lend it a default). False when only
// xmlGetProp can tell.
bool plain_attr(xmlNodePtr node, const char* name, const char** value)
{
    *value = nullptr;
    if (node->type != XML_ELEMENT_NODE)
        return true;
    for (xmlAttrPtr a = node->properties; a; a = a->next) {
        if (!xmlStrEqual(a->name, X(name)))
            continue;
        xmlNodePtr text = a->children;
        if (!text) {
            *value = "";
            return true;
        }
        if (!text->next && (text->type == XML_TEXT_NODE || text->type == XML_CDATA_SECTION_NODE) && text->content) {
            *value = reinterpret_cast<const char*>(text->content);
            return true;
        }
        return false;
    }
    return !(node->doc && (node->doc->intSubset || node->doc->extSubset));
}

} // namespace

std::string attr(xmlNodePtr node, const char* name, bool* has)
{
    // Thousands of entries are read on every open: no copy through the
    // library where the text can be read in place.
    const char* plain = nullptr;
    if (plain_attr(node, name, &plain)) {
        if (has)
            *has = plain != nullptr;
        return plain ? std::string(plain) : std::string();
    }
    xmlChar* value = xmlGetProp(node, X(name));
    if (has)
        *has = value != nullptr;
    if (!value)
        return std::string();
    std::string out(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return out;
}

const char* attr_text(xmlNodePtr node, const char* name, std::string& owned)
{
    const char* plain = nullptr;
    if (plain_attr(node, name, &plain))
        return plain;
    bool has = false;
    owned = attr(node, name, &has);
    return has ? owned.c_str() : nullptr;
}

void set_attr(xmlNodePtr node, const char* name, const std::string& value)
{
    xmlSetProp(node, X(name), X(value.c_str()));
}

std::string mode_text(unsigned int mode)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04o", mode);
    return buf;
}

xmlNodePtr add_text_child(xmlNodePtr parent, const char* name, const char* text)
{
    // The library escapes the text itself, whatever its length: a path cut
    // to fit an escaping buffer would name another file.
    return xmlNewTextChild(parent, nullptr, X(name), X(text));
}

void copy_field(char* field, size_t size, const char* text)
{
    std::snprintf(field, size, "%s", text ? text : "");
}

void mark_changed(product_t* product)
{
    if (product)
        product->changed = 1;
}

std::string script_path(product_t* product, const char* name)
{
    return std::string(product->info.root) + "/.manifest/scripts/" + quor_script_file_name(name) +
           ".sh";
}

namespace {
bool indexed_type(file_type_t type) { return type != QUOR_FILE_RPM && type != QUOR_FILE_SCRIPT; }
} // namespace

void index_entry(product_t* product, product_file_t* entry)
{
    // Before the index is made, the entries in the lists are what counts.
    if (product && product->path_index_built && indexed_type(entry->type))
        ++product->path_index[entry->path];
}

bool path_indexed(product_t* product, const std::string& path)
{
    if (!product->path_index_built) {
        product->path_index_built = true;
        for (product_component_t* comp = product->components; comp; comp = comp->next)
            for (product_option_t* opt = comp->options; opt; opt = opt->next)
                for (product_file_t* f = opt->files; f; f = f->next)
                    index_entry(product, f);
    }
    auto it = product->path_index.find(path);
    return it != product->path_index.end() && it->second > 0;
}

void free_entry(product_file_t* entry)
{
    product_t* product = quor_getproduct_file(entry);
    if (product && product->path_index_built && indexed_type(entry->type)) {
        auto it = product->path_index.find(entry->path);
        if (it != product->path_index.end() && --it->second <= 0)
            product->path_index.erase(it);
    }
    delete entry;
}

void free_component(product_component_t* comp, bool remove_script_files)
{
    auto drop = [&](product_file_t* f) {
        if (remove_script_files && f->type == QUOR_FILE_SCRIPT)
            unlink(script_path(comp->product, f->path.c_str()).c_str());
        free_entry(f);
    };
    for (product_option_t* opt = comp->options; opt;) {
        product_option_t* next = opt->next;
        for (product_file_t* f = opt->files; f;) {
            product_file_t* fn = f->next;
            drop(f);
            f = fn;
        }
        delete opt;
        opt = next;
    }
    for (product_file_t* f = comp->scripts; f;) {
        product_file_t* fn = f->next;
        drop(f);
        f = fn;
    }
    delete comp;
}

void append_option_entry(product_option_t* opt, product_file_t* entry)
{
    entry->next = nullptr;
    if (opt->files_tail)
        opt->files_tail->next = entry;
    else
        insert_end_file(entry, &opt->files);
    opt->files_tail = entry;
}

void prepend_option_entry(product_option_t* opt, product_file_t* entry)
{
    entry->next = opt->files;
    opt->files = entry;
    if (!opt->files_tail)
        opt->files_tail = entry;
}

void unregister_entry(product_file_t** list, product_file_t* entry)
{
    if (product_option_t* opt = entry->option; opt && opt->files_tail == entry) {
        opt->files_tail = nullptr;
        for (product_file_t* f = opt->files; f; f = f->next)
            if (f != entry && (!f->next || f->next == entry))
                opt->files_tail = f;
    }
    for (product_file_t** p = list; *p; p = &(*p)->next) {
        if (*p == entry) {
            *p = entry->next;
            break;
        }
    }
    if (entry->node) {
        xmlUnlinkNode(entry->node);
        xmlFreeNode(entry->node);
    }
    free_entry(entry);
}

script_type_t script_type_of(const std::string& text)
{
    return text == script_types[QUOR_SCRIPT_POSTUNINSTALL] ? QUOR_SCRIPT_POSTUNINSTALL
                                                            : QUOR_SCRIPT_PREUNINSTALL;
}

int mkdir_quiet(const std::string& path, unsigned mode)
{
    struct stat st;
    if (lstat(path.c_str(), &st) == 0) {
        errno = EEXIST;
        return -1;
    }
    if (!note_making_folder(path))
        return -1;
    return mkdir(path.c_str(), mode);
}

bool md5_from_text(std::string_view text, unsigned char out[16])
{
    if (text.size() != 32)
        return false;
    // Digits and letters alternate at random: tested without a branch each.
    bool hex = true;
    for (char c : text)
        hex &= (unsigned(c - '0') < 10) | (unsigned((c | 0x20) - 'a') < 6);
    if (!hex)
        return false;
    std::memcpy(out, get_md5_bin(text.data()), 16);
    return true;
}

product_file_t* read_entry(product_t* product, product_option_t* opt, xmlNodePtr node)
{
    static const struct {
        const char* element;
        file_type_t type;
    } kinds[] = {
        {"file", QUOR_FILE_REGULAR}, {"directory", QUOR_FILE_DIRECTORY},
        {"symlink", QUOR_FILE_SYMLINK}, {"device", QUOR_FILE_DEVICE},
        {"fifo", QUOR_FILE_FIFO}, {"rpm", QUOR_FILE_RPM}, {"script", QUOR_FILE_SCRIPT},
    };
    auto* entry = new product_file_t;
    entry->node = node;
    entry->option = opt;
    entry->type = QUOR_FILE_NONE;
    for (const auto& kind : kinds)
        if (xmlStrcmp(node->name, X(kind.element)) == 0)
            entry->type = kind.type;
    // Every entry of a document is read on each open: the attributes are
    // looked at in place.
    std::string owned;
    if (entry->type == QUOR_FILE_REGULAR) {
        if (const char* md5 = attr_text(node, "md5", owned))
            md5_from_text(md5, entry->data.md5sum);
    } else if (entry->type == QUOR_FILE_SCRIPT) {
        entry->data.scr_type = script_type_of(attr(node, "type"));
    }
    auto yes = [](const char* text) { return text && text[0] == 'y'; };
    entry->patched = yes(attr_text(node, "patched", owned));
    entry->is_mutable = yes(attr_text(node, "mutable", owned));
    const char* mode = attr_text(node, "mode", owned);
    entry->mode = mode ? unsigned(std::strtoul(mode, nullptr, 8)) : 0644;
    entry->path = get_xml_string(product, node);
    index_entry(product, entry);
    return entry;
}

} // namespace regvault

const char* get_xml_base()
{
    const char* base = std::getenv("REGVAULT_XML_BASE");
    return base ? base : ".";
}

char* get_productname(char* path)
{
    char* name = std::strrchr(path, '/');
    name = name ? name + 1 : path;
    if (char* ext = std::strstr(name, ".xml"))
        *ext = '\0';
    return name;
}

char* expand_path(product_t* product, const char* path, char* buf, size_t len)
{
    if (path[0] == '/')
        std::snprintf(buf, len, "%s", path);
    else
        std::snprintf(buf, len, "%s/%s", product->info.root, path);
    return buf;
}

const char* quor_remove_root(product_t* product, const char* path)
{
    if (product) {
        const char* root = product->info.root;
        size_t len = std::strlen(root);
        // Only a whole leading folder counts: /opt/gamedata is not below /opt/game.
        if (len && std::strcmp(path, root) != 0 && std::strncmp(path, root, len) == 0 &&
            (path[len] == '/' || root[len - 1] == '/'))
            path += root[len - 1] == '/' ? len : len + 1;
    }
    if (path[0] == '.' && path[1] == '/')
        path += 2;
    return path;
}

const char* substitute_xml_string(const char* text)
{
    static char buf[8190];
    static const struct {
        char c;
        const char* entity;
    } substs[] = {{'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}, {'\'', "&apos;"}, {'"', "&quot;"}};
    size_t n = 0;
    for (const char* p = text; *p; ++p) {
        const char* piece = nullptr;
        for (const auto& s : substs)
            if (*p == s.c)
                piece = s.entity;
        size_t plen = piece ? std::strlen(piece) : 1;
        // Cut before a piece that does not fit whole, never inside an entity.
        if (n + plen > sizeof buf - 1)
            break;
        if (piece)
            std::memcpy(buf + n, piece, plen);
        else
            buf[n] = *p;
        n += plen;
    }
    buf[n] = '\0';
    return buf;
}

std::string get_xml_string(product_t* product, xmlNodePtr node)
{
    // A path is one text node: read in place rather than copied twice.
    xmlNodePtr only = node->children;
    if (only && !only->next && (only->type == XML_TEXT_NODE || only->type == XML_CDATA_SECTION_NODE) &&
        only->content)
        return reinterpret_cast<const char*>(only->content);
    xmlChar* text = xmlNodeListGetString(product->doc, node->children, 1);
    if (!text)
        return std::string();
    std::string out(reinterpret_cast<const char*>(text));
    xmlFree(text);
    return out;
}

void insert_end_file(product_file_t* entry, product_file_t** list)
{
    entry->next = nullptr;
    product_file_t** p = list;
    while (*p)
        p = &(*p)->next;
    *p = entry;
}

/* Product listing */

namespace {

std::vector<std::string> search_matches;
size_t search_cursor = 0;

std::vector<std::string> search_links()
{
    std::vector<std::string> out;
    std::string pattern = std::string(detect_home()) + "/.quor/installed/" + get_xml_base() + "/*.xml";
    glob_t g;
    if (glob(pattern.c_str(), 0, nullptr, &g) == 0) {
        for (size_t i = 0; i < g.gl_pathc; ++i)
            out.emplace_back(g.gl_pathv[i]);
    }
    globfree(&g);
    std::sort(out.begin(), out.end());
    return out;
}

std::string product_name_of(const std::string& match)
{
    std::vector<char> buf(match.begin(), match.end());
    buf.push_back('\0');
    return get_productname(buf.data());
}

bool valid_product_name(const char* name)
{
    return name && *name && !std::strchr(name, '/') && std::strcmp(name, ".") != 0 &&
           std::strcmp(name, "..") != 0;
}

void free_product(product_t* product)
{
    // Its entries need not count themselves out one by one.
    product->path_index.clear();
    product->path_index_built = false;
    for (product_component_t* comp = product->components; comp;) {
        product_component_t* next = comp->next;
        free_component(comp, false);
        comp = next;
    }
    if (product->doc)
        xmlFreeDoc(product->doc);
    delete product;
}

// Reads the records of a parsed document; false when a required part is
// missing, so that a damaged document is refused as a whole.
bool read_product(product_t* product, const char* opened_as)
{
    xmlNodePtr root = xmlDocGetRootElement(product->doc);
    if (!root || xmlStrcmp(root->name, X("product")) != 0)
        return false;
    bool has_name, has_root, has_url, has_version, has;
    std::string name = attr(root, "name", &has_name);
    std::string rootdir = attr(root, "root", &has_root);
    std::string url = attr(root, "update_url", &has_url);
    std::string version = attr(root, "xmlversion", &has_version);
    // Recorded paths resolve against the root: a relative one would make
    // them depend on the folder the uninstaller is started in.
    if (!has_name || !has_root || !has_url || !has_version || !valid_product_name(name.c_str()) ||
        rootdir.empty() || rootdir[0] != '/')
        return false;
    product_info_t& info = product->info;
    copy_field(info.name, sizeof info.name, name.c_str());
    copy_field(info.description, sizeof info.description, attr(root, "desc").c_str());
    copy_field(info.root, sizeof info.root, rootdir.c_str());
    copy_field(info.url, sizeof info.url, url.c_str());
    std::string prefix = attr(root, "prefix", &has);
    copy_field(info.prefix, sizeof info.prefix, has ? prefix.c_str() : ".");
    if (opened_as[0] == '/')
        copy_field(info.registry_path, sizeof info.registry_path, opened_as);
    else
        copy_field(info.registry_path, sizeof info.registry_path,
                   (rootdir + "/.manifest/" + name + ".xml").c_str());

    int major = 0, minor = 0;
    if (std::sscanf(version.c_str(), "%d.%d", &major, &minor) < 1)
        return false;
    if (major > QUOR_VERSION_MAJOR || (major == QUOR_VERSION_MAJOR && minor > QUOR_VERSION_MINOR))
        std::fprintf(stderr,
                     "Warning: This XML file was generated with a later version of regvault "
                     "(%d.%d).\nProblems may occur.\n",
                     major, minor);
    product->changed = 0;
    product->default_comp = nullptr;

    for (xmlNodePtr cnode = root->children; cnode; cnode = cnode->next) {
        if (cnode->type != XML_ELEMENT_NODE || xmlStrcmp(cnode->name, X("component")) != 0)
            continue;
        auto* comp = new product_component_t;
        comp->node = cnode;
        comp->product = product;
        comp->next = product->components;
        product->components = comp;
        bool cname, cversion;
        comp->name = attr(cnode, "name", &cname);
        comp->version = attr(cnode, "version", &cversion);
        if (!cname || !cversion)
            return false;
        comp->url = attr(cnode, "update_url", &comp->has_url);
        comp->is_default = attr(cnode, "default").starts_with("y");
        if (comp->is_default)
            product->default_comp = comp;
        for (xmlNodePtr onode = cnode->children; onode; onode = onode->next) {
            if (onode->type != XML_ELEMENT_NODE)
                continue;
            if (xmlStrcmp(onode->name, X("option")) == 0) {
                auto* opt = new product_option_t;
                opt->node = onode;
                opt->component = comp;
                opt->next = comp->options;
                comp->options = opt;
                bool oname;
                opt->name = attr(onode, "name", &oname);
                if (!oname)
                    return false;
                opt->tag = attr(onode, "tag", &opt->has_tag);
                for (xmlNodePtr fnode = onode->children; fnode; fnode = fnode->next) {
                    if (fnode->type != XML_ELEMENT_NODE)
                        continue;
                    product_file_t* entry = read_entry(product, opt, fnode);
                    append_option_entry(opt, entry);
                    // A recorded relative path resolves against the root and
                    // must stay below it; absolute ones are taken as they are.
                    if (entry->path.empty() || (entry->type != QUOR_FILE_RPM && entry->path[0] != '/' &&
                                                !path_stays_inside(entry->path)))
                        return false;
                }
            } else if (xmlStrcmp(onode->name, X("script")) == 0) {
                auto* entry = new product_file_t;
                entry->node = onode;
                entry->type = QUOR_FILE_SCRIPT;
                entry->component = comp;
                entry->data.scr_type = script_type_of(attr(onode, "type"));
                entry->path = get_xml_string(product, onode);
                entry->next = comp->scripts;
                comp->scripts = entry;
            }
        }
    }
    return true;
}

product_t* parse_product(const char* file, const char* opened_as)
{
    xmlDocPtr doc = xmlReadFile(file, nullptr, XML_PARSE_NOBLANKS | XML_PARSE_NONET |
                                                   XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc)
        return nullptr;
    auto* product = new product_t;
    product->doc = doc;
    if (!read_product(product, opened_as)) {
        free_product(product);
        return nullptr;
    }
    return product;
}

// A new file beside the document for its next text: a hidden name of its
// own that no user gives a file, noted as made in the run's journal (the
// record of it that lets the next run remove it should this one stop), or
// -1 (errno tells why).
int copy_for_save(const std::string& document, mode_t mode, std::string* name)
{
    const size_t slash = document.rfind('/');
    return run_create_unique(document.substr(0, slash + 1) + "." + document.substr(slash + 1) + ".setup-save.", mode,
                             name);
}

// 0, or why not all of text went to the file at the offset.
int write_at(int fd, const std::string& text, off_t offset)
{
    for (size_t done = 0; done < text.size();) {
        ssize_t n = pwrite(fd, text.data() + done, text.size() - done, offset + off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        done += size_t(n);
    }
    return 0;
}

// Rewrites the document where it is, as where no other file may be made
// beside it (a folder of the group's owner where the group may only change
// the document). The room for the new text is taken first, so that a full
// disk leaves the old document as it was; the text goes in one write,
// filled out with blanks to the old length, which mean nothing after the
// document's end, and the file is cut to it only after that: stopped at any
// point, the file reads as the old document or the new one. A write that
// fails all the same puts the old text back as far as it can.
int save_in_place(const std::string& path, const std::string& text)
{
    int fd = open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    std::string old;
    char buf[65536];
    for (ssize_t n; (n = pread(fd, buf, sizeof buf, off_t(old.size()))) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            close(fd);
            return -1;
        }
        old.append(buf, size_t(n));
    }
    int error = 0;
    if (text.size() > old.size() && fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, off_t(text.size())) != 0 &&
        errno != EOPNOTSUPP)
        error = errno;
    std::string padded = text;
    if (padded.size() < old.size())
        padded.append(old.size() - padded.size() - 1, ' ').push_back('\n');
    if (error == 0)
        error = write_at(fd, padded, 0);
    if (error == 0 && padded.size() > text.size() && ftruncate(fd, off_t(text.size())) != 0)
        error = errno;
    if (error == 0 && fsync(fd) != 0)
        error = errno;
    if (error != 0 && write_at(fd, old, 0) == 0 && ftruncate(fd, off_t(old.size())) == 0)
        fsync(fd);
    if (close(fd) != 0 && error == 0)
        error = errno;
    errno = error;
    return error != 0 ? -1 : 0;
}

// Writes the document next to its final place and renames it over, so that
// an interrupted or failed save never leaves a truncated document. The new
// file takes the old one's place only where it is the old one in every way
// the saver can see (owner, group and mode) and the old one has no other
// name: otherwise (another owner, a group the saver cannot give, a hard
// link, a folder that takes no new file) the document is rewritten in
// place, as the XML library's saver writes it, with the room kept first.
int save_document(product_t* product)
{
    std::string path = product->info.registry_path;
    char resolved[PATH_MAX];
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && realpath(path.c_str(), resolved))
        path = resolved;
    xmlChar* mem = nullptr;
    int size = 0;
    xmlDocDumpFormatMemory(product->doc, &mem, &size, 1);
    if (!mem)
        return -1;
    const std::string text(reinterpret_cast<const char*>(mem), size_t(size));
    xmlFree(mem);
    // A new document gets 0666 less the umask, as the library's saver
    // would give it.
    struct stat old;
    const bool existed = stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    auto in_place = [&] {
        if (!note_change(path))
            return -1;
        return save_in_place(path, text);
    };
    if (existed && old.st_nlink > 1)
        return in_place();
    std::string name;
    int fd = copy_for_save(path, existed ? 0600 : 0666, &name);
    if (fd < 0)
        return existed && (errno == EACCES || errno == EPERM) ? in_place() : -1;
    bool ok = true;
    if (existed) {
        // The owner first: giving one takes the set-id bits away.
        struct stat made;
        ok = (fchown(fd, old.st_uid, old.st_gid) == 0 || errno == EPERM) &&
             (fchmod(fd, old.st_mode & 07777) == 0 || errno == EPERM) && fstat(fd, &made) == 0;
        if (ok && (made.st_uid != old.st_uid || made.st_gid != old.st_gid ||
                   (made.st_mode & 07777) != (old.st_mode & 07777))) {
            close(fd);
            unlink(name.c_str());
            return in_place();
        }
    }
    ok = ok && note_change(path);
    ok = ok && write_at(fd, text, 0) == 0;
    ok = fsync(fd) == 0 && ok;
    ok = ok && rename(name.c_str(), path.c_str()) == 0;
    int error = errno;
    if (!ok)
        unlink(name.c_str());
    close(fd);
    errno = error;
    return ok ? 0 : -1;
}

} // namespace

namespace {

// The folders of a product's record, deepest first, each that cannot go
// reported; with gone_too, one that is not there any more is no failure.
void remove_record_folders(const std::string& root, bool gone_too)
{
    static const struct {
        const char* sub;
        const char* message;
    } dirs[] = {{"/.manifest/scripts", "Could not remove scripts directory"},
                {"/.manifest", "Could not remove .manifest directory"},
                {"", "Could not remove install directory"}};
    for (const auto& d : dirs) {
        if (rmdir((root + d.sub).c_str()) < 0 && !(gone_too && errno == ENOENT))
            std::fprintf(stderr, "%s: %s\n", d.message, std::strerror(errno));
    }
}

// The product's link goes once its document is gone; a link that still
// leads to a file belongs to another installation of a product of this
// name and stays.
void remove_dangling_link(const std::string& link)
{
    struct stat st, target;
    if (lstat(link.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && stat(link.c_str(), &target) != 0)
        unlink(link.c_str());
}

// Where a link leads, as one absolute path; empty when it is no link.
std::string link_target(const std::string& link)
{
    char target[PATH_MAX];
    ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
    if (n <= 0)
        return std::string();
    std::string to(target, size_t(n));
    if (to[0] != '/')
        to = link.substr(0, link.rfind('/') + 1) + to;
    return run_absolute_path(to);
}

bool gone(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) != 0 && errno == ENOENT;
}

// The document a path names: the path itself, or where it leads when it
// is a link (the product's own link in the home among them).
std::string named_document(const char* path)
{
    struct stat st;
    if (lstat(path, &st) == 0 && S_ISLNK(st.st_mode))
        return link_target(path);
    return run_absolute_path(path);
}

// A removal of the product marks its link before its first change, with a
// date no link is given otherwise (the epoch): a mark that takes no room,
// so that a home too full for the removal's journal still keeps it. A
// link whose document is missing without that mark (the document's disk
// not mounted, say) tells of no removal.
bool mark_removal(const std::string& link)
{
    const struct timespec times[2] = {{0, UTIME_OMIT}, {0, 0}};
    return utimensat(AT_FDCWD, link.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

bool marked_for_removal(const std::string& link)
{
    struct stat st;
    return lstat(link.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && st.st_mtim.tv_sec == 0 && st.st_mtim.tv_nsec == 0;
}

} // namespace

bool quor_document_place(const char* path, std::string* name, std::string* root)
{
    if (!path || !*path)
        return false;
    const std::string full = named_document(path), folder = "/.manifest/", ext = ".xml";
    const size_t at = full.rfind(folder);
    if (at == std::string::npos || at == 0 || full.size() < at + folder.size() + ext.size() + 1 ||
        full.compare(full.size() - ext.size(), ext.size(), ext) != 0)
        return false;
    std::string n = full.substr(at + folder.size(), full.size() - at - folder.size() - ext.size());
    if (!quor_valid_productname(n.c_str()))
        return false;
    *name = n;
    *root = full.substr(0, at);
    return true;
}

bool quor_link_place(const char* path, std::string* name)
{
    if (!path || !std::strchr(path, '/'))
        return false;
    const std::string full = run_absolute_path(path), n = product_name_of(full);
    if (!quor_valid_productname(n.c_str()) || run_absolute_path(quor_product_link(n.c_str())) != full)
        return false;
    *name = n;
    return true;
}

bool quor_findleftover_product(const char* arg, std::string* name, std::string* root)
{
    if (!arg || !*arg)
        return false;
    if (std::strchr(arg, '/')) {
        const std::string document = named_document(arg), link = quor_document_place(arg, name, root)
                                                                      ? quor_product_link(name->c_str())
                                                                      : std::string();
        return !link.empty() && gone(document) && link_target(link) == document && marked_for_removal(link);
    }
    // The first link of that name, as the product is opened by it.
    for (const std::string& match : search_links()) {
        const std::string linked = product_name_of(match);
        if (strcasecmp(linked.c_str(), arg) != 0)
            continue;
        const std::string document = link_target(match);
        std::string n, r;
        if (document.empty() || !quor_document_place(document.c_str(), &n, &r) || n != linked || !gone(document) ||
            !marked_for_removal(match))
            return false;
        *name = n;
        *root = r;
        return true;
    }
    return false;
}

void quor_removeleftover_product(const std::string& name, const std::string& root)
{
    remove_record_folders(root, true);
    remove_dangling_link(quor_product_link(name.c_str()));
}

const char* quor_getfirstproduct()
{
    search_matches = search_links();
    search_cursor = 0;
    if (search_matches.empty())
        return nullptr;
    static std::string name;
    name = product_name_of(search_matches[search_cursor++]);
    return name.c_str();
}

const char* quor_getnextproduct()
{
    if (search_cursor >= search_matches.size())
        return nullptr;
    static std::string name;
    name = product_name_of(search_matches[search_cursor++]);
    return name.c_str();
}

product_t* quor_openproduct(const char* name)
{
    if (!name || !*name)
        return nullptr;
    if (std::strchr(name, '/'))
        return parse_product(name, name);
    for (const std::string& match : search_links()) {
        if (strcasecmp(product_name_of(match).c_str(), name) == 0)
            return parse_product(match.c_str(), name);
    }
    return nullptr;
}

std::string quor_product_link(const char* name)
{
    return std::string(detect_home()) + "/.quor/installed/" + get_xml_base() + "/" + name + ".xml";
}

int quor_valid_productname(const char* name)
{
    // The name becomes <name>.xml in the manifest folder and in the home.
    return valid_product_name(name) && std::strlen(name) + 4 <= NAME_MAX;
}

product_t* quor_create_product(const char* name, const char* root, const char* desc,
                               const char* url)
{
    if (!valid_product_name(name) || !root || !*root)
        return nullptr;
    std::string home = detect_home();
    std::string links = home + "/.quor/installed/" + get_xml_base();
    mkdir_quiet(home + "/.quor", 0700);
    mkdir_quiet(home + "/.quor/installed", 0700);
    mkdir_quiet(links, 0700);
    std::string manifest = std::string(root) + "/.manifest";
    mkdir_quiet(manifest, 0755);

    xmlDocPtr doc = xmlNewDoc(X("1.0"));
    if (!doc)
        return nullptr;
    std::string link = quor_product_link(name);
    std::string document = manifest + "/" + name + ".xml";
    // What stands there is kept for a rollback before it goes; where it
    // cannot be, it stays and no link is made.
    bool linked = note_change(link);
    if (linked) {
        unlink(link.c_str());
        linked = symlink(document.c_str(), link.c_str()) == 0;
    }
    if (!linked)
        std::fprintf(stderr, "Could not create symlink : %s\n", link.c_str());
    mkdir_quiet(manifest + "/scripts", 0755);

    auto* product = new product_t;
    product->doc = doc;
    product->changed = 1;
    xmlNodePtr rootnode = xmlNewDocNode(doc, nullptr, X("product"), nullptr);
    xmlDocSetRootElement(doc, rootnode);
    product_info_t& info = product->info;
    copy_field(info.name, sizeof info.name, name);
    set_attr(rootnode, "name", name);
    copy_field(info.description, sizeof info.description, desc);
    if (desc)
        set_attr(rootnode, "desc", desc);
    char version[16];
    std::snprintf(version, sizeof version, "%d.%d", QUOR_VERSION_MAJOR, QUOR_VERSION_MINOR);
    set_attr(rootnode, "xmlversion", version);
    copy_field(info.root, sizeof info.root, root);
    set_attr(rootnode, "root", root);
    copy_field(info.url, sizeof info.url, url);
    set_attr(rootnode, "update_url", url ? url : "");
    copy_field(info.prefix, sizeof info.prefix, ".");
    copy_field(info.registry_path, sizeof info.registry_path, document.c_str());
    return product;
}

void quor_setroot_product(product_t* product, const char* root)
{
    copy_field(product->info.root, sizeof product->info.root, root);
    set_attr(xmlDocGetRootElement(product->doc), "root", root);
    mark_changed(product);
}

void quor_setprefix_product(product_t* product, const char* prefix)
{
    copy_field(product->info.prefix, sizeof product->info.prefix, prefix);
    set_attr(xmlDocGetRootElement(product->doc), "prefix", prefix);
    mark_changed(product);
}

void quor_setupdateurl_product(product_t* product, const char* url)
{
    copy_field(product->info.url, sizeof product->info.url, url);
    set_attr(xmlDocGetRootElement(product->doc), "update_url", url);
    mark_changed(product);
}

product_info_t* quor_getinfo_product(product_t* product) { return &product->info; }

int quor_closeproduct(product_t* product)
{
    if (!product)
        return 0;
    int result = 0;
    if (product->changed)
        result = save_document(product);
    // A record saved again is no product being removed: a mark a removal
    // stopped before its first change left on the product's link goes.
    const std::string link = quor_product_link(product->info.name);
    if (result == 0 && product->changed && marked_for_removal(link) &&
        link_target(link) == run_absolute_path(product->info.registry_path))
        utimensat(AT_FDCWD, link.c_str(), nullptr, AT_SYMLINK_NOFOLLOW);
    free_product(product);
    return result;
}

int quor_removeproduct(product_t* product)
{
    std::vector<std::string> scripts;
    for (product_component_t* comp = product->components; comp; comp = comp->next) {
        for (product_file_t* s = comp->scripts; s; s = s->next)
            scripts.push_back(script_path(product, s->path.c_str()));
        for (product_option_t* opt = comp->options; opt; opt = opt->next)
            for (product_file_t* f = opt->files; f; f = f->next)
                if (f->type == QUOR_FILE_SCRIPT)
                    scripts.push_back(script_path(product, f->path.c_str()));
    }
    // A document opened through its link goes with the link.
    std::string document = product->info.registry_path, linked;
    char resolved[PATH_MAX];
    struct stat st;
    if (lstat(document.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && realpath(document.c_str(), resolved))
        linked = resolved;
    const std::string real_document = realpath(document.c_str(), resolved) ? std::string(resolved) : document;
    std::string root = product->info.root;
    std::string link = quor_product_link(product->info.name);
    // The product's link, unless it leads to another installation of a
    // product of this name.
    const bool own_link = lstat(link.c_str(), &st) == 0 && S_ISLNK(st.st_mode) &&
                          (!realpath(link.c_str(), resolved) || resolved == real_document);
    // Should the removal stop on the way, the next run for the product
    // finishes it: what goes is in the journal before anything does, and
    // the link is marked first, for a home where no journal can be written.
    if (own_link)
        mark_removal(link);
    std::vector<std::string> going;
    if (own_link)
        going.push_back(link);
    for (const char* sub : {"", "/.manifest", "/.manifest/scripts"})
        going.push_back(root + sub);
    going.insert(going.end(), scripts.begin(), scripts.end());
    if (!linked.empty())
        going.push_back(linked);
    going.push_back(document);
    const bool journaled = run_removal_begin(product->info.name, root.c_str(), going);

    for (const std::string& script : scripts)
        unlink(script.c_str());
    if (!linked.empty())
        unlink(linked.c_str());
    unlink(document.c_str());
    remove_record_folders(root, false);
    remove_dangling_link(link);
    if (journaled)
        run_journal_end();
    free_product(product);
    return 0;
}
