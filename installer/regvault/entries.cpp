// Components, options and entries of an open product.
#include "internal.h"

#include "md5.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

using namespace regvault;

/* Components */

product_component_t* quor_getfirst_component(product_t* product)
{
    return product ? product->components : nullptr;
}

product_component_t* quor_getnext_component(product_component_t* comp)
{
    return comp ? comp->next : nullptr;
}

product_component_t* quor_getdefault_component(product_t* product)
{
    return product ? product->default_comp : nullptr;
}

// Takes the first exact, case-sensitive match. The product must not be null here, unlike in the
// getfirst and getdefault calls.
product_component_t* quor_find_component(product_t* product, const char* name)
{
    for (product_component_t* comp = product->components; comp; comp = comp->next)
        if (comp->name == name)
            return comp;
    return nullptr;
}

const char* quor_getname_component(product_component_t* comp) { return comp->name.c_str(); }

const char* quor_getversion_component(product_component_t* comp) { return comp->version.c_str(); }

// A component without an address of its own answers with the product's.
const char* quor_geturl_component(product_component_t* comp)
{
    return comp->has_url ? comp->url.c_str() : comp->product->info.url;
}

const char* quor_getmessage_component(product_component_t* comp)
{
    // One string serves all components: the pointer returned is good only until the next call, so
    // a caller that needs two messages copies the first.
    static std::string message;
    for (xmlNodePtr node = comp->node->children; node; node = node->next) {
        if (node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, X("message")) == 0) {
            message = get_xml_string(comp->product, node);
            return message.c_str();
        }
    }
    return nullptr;
}

int quor_isdefault_component(product_component_t* comp) { return comp->is_default; }

// Adds up what the options' files take on the disk now, with a stat for each entry, so it is not a
// cheap getter.
size_t quor_getsize_component(product_component_t* comp)
{
    size_t total = 0;
    for (product_option_t* opt = comp->options; opt; opt = opt->next)
        total += quor_getsize_option(opt);
    return total;
}

// Adds the component to both the XML tree and the list in memory. The node goes last among its
// siblings but the structure goes first in the list, so the two orders differ. Names are not
// compared: with two of the same name, quor_find_component returns the later one.
product_component_t* quor_create_component(product_t* product, const char* name,
                                           const char* version)
{
    xmlNodePtr node =
        xmlNewChild(xmlDocGetRootElement(product->doc), nullptr, X("component"), nullptr);
    if (!node)
        return nullptr;
    auto* comp = new product_component_t;
    comp->node = node;
    comp->product = product;
    comp->name = name;
    comp->version = version ? version : "";
    // Whichever component is created while the product has no default becomes it: the first one,
    // or the next one after the default was removed.
    comp->is_default = product->default_comp == nullptr;
    mark_changed(product);
    set_attr(node, "name", comp->name);
    set_attr(node, "version", comp->version);
    if (comp->is_default) {
        set_attr(node, "default", "yes");
        product->default_comp = comp;
    }
    comp->next = product->components;
    product->components = comp;
    return comp;
}

void quor_setdefault_component(product_component_t* comp)
{
    product_t* product = comp->product;
    // The old mark goes before the new one is set. If comp is the default already, its mark is
    // cleared and then restored; in the reverse order it would end up with none.
    if (product->default_comp) {
        set_attr(product->default_comp->node, "default", "");
        product->default_comp->is_default = 0;
    }
    set_attr(comp->node, "default", "yes");
    comp->is_default = 1;
    product->default_comp = comp;
    mark_changed(product);
}

// The version must not be null, whereas quor_create_component takes null as empty.
void quor_setversion_component(product_component_t* comp, const char* version)
{
    set_attr(comp->node, "version", version);
    comp->version = version;
    mark_changed(comp->product);
}

void quor_seturl_component(product_component_t* comp, const char* url)
{
    set_attr(comp->node, "update_url", url ? url : "");
    // Null and "" differ here: null makes quor_geturl_component fall back to the product's
    // address, while "" is returned as it is.
    comp->has_url = url != nullptr;
    comp->url = url ? url : "";
}

// Replaces the message by dropping the old element and adding a new one; a null message only drops
// it.
void quor_setmessage_component(product_component_t* comp, const char* message)
{
    mark_changed(comp->product);
    for (xmlNodePtr node = comp->node->children; node; node = node->next) {
        if (node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, X("message")) == 0) {
            xmlUnlinkNode(node);
            xmlFreeNode(node);
            // The loop has to end here, as its step would read the next pointer of the freed node.
            break;
        }
    }
    if (message)
        add_text_child(comp->node, "message", message);
}

void quor_remove_component(product_component_t* comp)
{
    // Fetched first, because comp is gone by the end while the product is still needed.
    product_t* product = comp->product;
    xmlUnlinkNode(comp->node);
    // This frees the whole subtree, so the node pointers held by the component's options and
    // entries are dead from here on.
    xmlFreeNode(comp->node);
    // Walking the links rather than the components lets the head of the list be unhooked like any
    // other member.
    for (product_component_t** p = &product->components; *p; p = &(*p)->next) {
        if (*p == comp) {
            *p = comp->next;
            break;
        }
    }
    // No other component is promoted: the product stays without a default until one is set or
    // created.
    if (product->default_comp == comp)
        product->default_comp = nullptr;
    mark_changed(product);
    free_component(comp, true);
}

/* Options */

product_option_t* quor_getfirst_option(product_component_t* comp)
{
    return comp ? comp->options : nullptr;
}

product_option_t* quor_getnext_option(product_option_t* opt) { return opt ? opt->next : nullptr; }

product_option_t* quor_find_option(product_component_t* comp, const char* name)
{
    for (product_option_t* opt = comp->options; opt; opt = opt->next)
        if (opt->name == name)
            return opt;
    return nullptr;
}

const char* quor_getname_option(product_option_t* opt) { return opt->name.c_str(); }

const char* quor_gettag_option(product_option_t* opt)
{
    return opt->has_tag ? opt->tag.c_str() : nullptr;
}

// Counts sizes as they are on the disk now. Entries that cannot be found add nothing, and a link
// counts with the size of its target because stat follows it.
size_t quor_getsize_option(product_option_t* opt)
{
    size_t total = 0;
    struct stat st;
    for (product_file_t* f = opt->files; f; f = f->next)
        if (stat(quor_getpath_file(f), &st) == 0)
            total += size_t(st.st_size);
    return total;
}

// Like a new component, a new option goes to the front of the list while its node goes last under
// the component. A null tag is remembered as no tag, and quor_gettag_option then returns null.
product_option_t* quor_create_option(product_component_t* comp, const char* name, const char* tag)
{
    xmlNodePtr node = xmlNewChild(comp->node, nullptr, X("option"), nullptr);
    if (!node)
        return nullptr;
    auto* opt = new product_option_t;
    opt->node = node;
    opt->component = comp;
    opt->name = name;
    opt->has_tag = tag != nullptr;
    opt->tag = tag ? tag : "";
    opt->next = comp->options;
    comp->options = opt;
    mark_changed(comp->product);
    set_attr(node, "name", opt->name);
    if (tag)
        set_attr(node, "tag", tag);
    return opt;
}

// Drops the option with all its entries. Of the files on the disk, only the scripts registered
// under it are deleted here; installed files stay.
void quor_remove_option(product_option_t* opt)
{
    product_component_t* comp = opt->component;
    xmlUnlinkNode(opt->node);
    xmlFreeNode(opt->node);
    for (product_file_t* f = opt->files; f;) {
        // Read before free_entry, after which f can no longer be followed.
        product_file_t* next = f->next;
        if (f->type == QUOR_FILE_SCRIPT)
            unlink(script_path(comp->product, f->path.c_str()).c_str());
        free_entry(f);
        f = next;
    }
    for (product_option_t** p = &comp->options; *p; p = &(*p)->next) {
        if (*p == opt) {
            *p = opt->next;
            break;
        }
    }
    mark_changed(comp->product);
    delete opt;
}

/* Entries */

product_file_t* quor_getfirst_file(product_option_t* opt) { return opt ? opt->files : nullptr; }

product_file_t* quor_getnext_file(product_file_t* file) { return file ? file->next : nullptr; }

file_type_t quor_gettype_file(product_file_t* file) { return file->type; }

// The paths of RPM and script entries are returned as stored; others are expanded against the
// product. The expansion uses one static buffer, so a result must be copied before the next call
// if both are needed.
const char* quor_getpath_file(product_file_t* file)
{
    static char buf[4095];
    if (file->type == QUOR_FILE_RPM || file->type == QUOR_FILE_SCRIPT)
        return file->path.c_str();
    return expand_path(quor_getproduct_file(file), file->path.c_str(), buf, sizeof buf);
}

unsigned int quor_getmode_file(product_file_t* file) { return file->mode; }

void quor_setmode_file(product_file_t* file, unsigned int mode)
{
    file->mode = mode;
    set_attr(file->node, "mode", mode_text(mode));
    mark_changed(quor_getproduct_file(file));
}

int quor_getpatched_file(product_file_t* file) { return file->patched; }

void quor_setpatched_file(product_file_t* file, int flag)
{
    file->patched = flag & 1;
    set_attr(file->node, "patched", flag ? "yes" : "no");
    mark_changed(quor_getproduct_file(file));
}

int quor_getmutable_file(product_file_t* file) { return file->is_mutable; }

void quor_setmutable_file(product_file_t* file, int flag)
{
    file->is_mutable = flag & 1;
    set_attr(file->node, "mutable", flag ? "yes" : "no");
    mark_changed(quor_getproduct_file(file));
}

product_option_t* quor_getoption_file(product_file_t* file) { return file->option; }

// An entry hangs either under an option or directly under a component; without an option, its own
// component pointer counts.
product_component_t* quor_getcomponent_file(product_file_t* file)
{
    return file->option ? file->option->component : file->component;
}

product_t* quor_getproduct_file(product_file_t* file)
{
    product_component_t* comp = quor_getcomponent_file(file);
    return comp ? comp->product : nullptr;
}

// The 16 raw bytes, not the hexadecimal text. Other kinds of entry have no checksum and give null.
const unsigned char* quor_getmd5_file(product_file_t* file)
{
    return file->type == QUOR_FILE_REGULAR ? file->data.md5sum : nullptr;
}

int quor_enumerate_files(product_option_t* opt, product_file_cb cb)
{
    int count = 0;
    char buf[4095];
    for (product_file_t* f = opt->files; f; f = f->next) {
        const char* path = f->path.c_str();
        if (f->type != QUOR_FILE_RPM && f->type != QUOR_FILE_SCRIPT)
            path = expand_path(opt->component->product, path, buf, sizeof buf);
        // The path may lie in buf, which the next turn overwrites, so the callback copies what it
        // wants to keep. It must not unregister the entry either, since f->next is read
        // afterwards.
        cb(path, f->type, opt->component, opt);
        ++count;
    }
    return count;
}

product_file_t* quor_findpath(const char* path, product_t* product)
{
    if (!product)
        return nullptr;
    const char* rel = quor_remove_root(product, path);
    // The index answers first, so that a path not registered anywhere costs no walk over all
    // options. The walk then finds the entry itself, passing over RPM and script entries.
    if (!path_indexed(product, rel))
        return nullptr;
    for (product_component_t* comp = product->components; comp; comp = comp->next)
        for (product_option_t* opt = comp->options; opt; opt = opt->next)
            for (product_file_t* f = opt->files; f; f = f->next)
                if (f->type != QUOR_FILE_RPM && f->type != QUOR_FILE_SCRIPT && f->path == rel)
                    return f;
    return nullptr;
}

namespace {

// The checksum text of a file: the given one (normalised), else computed
// through gzip unpacking. Empty when the file cannot be read.
std::string checksum_for(const char* full, const char* given)
{
    unsigned char bin[16];
    // Turning the text into bytes and back gives one spelling for equal sums, so that later
    // comparisons as text work. A given sum that cannot be parsed is ignored and the file is read
    // instead.
    if (given && md5_from_text(given, bin))
        return get_md5(bin);
    // 32 hexadecimal digits and the terminator.
    char sum[33];
    if (md5_compute(full, sum, 1) == 0)
        return sum;
    return std::string();
}

// Brings an entry that is registered again up to date: the checksum of a regular file or the
// target of a link. Other kinds need nothing. If no checksum can be had, the old one stays.
void refresh_entry(product_t* product, product_file_t* entry, const char* full, const char* md5)
{
    if (entry->type == QUOR_FILE_REGULAR) {
        std::string sum = checksum_for(full, md5);
        if (sum.empty())
            return;
        set_attr(entry->node, "md5", sum);
        unsigned char bin[16];
        md5_from_text(sum, bin);
        // Has to precede the copy below, which overwrites the old sum. A different sum means the
        // file was replaced since it was registered, and the entry is marked as patched.
        if (std::memcmp(bin, entry->data.md5sum, 16) != 0)
            quor_setpatched_file(entry, 1);
        std::memcpy(entry->data.md5sum, bin, 16);
        mark_changed(product);
    } else if (entry->type == QUOR_FILE_SYMLINK) {
        char target[4096];
        // readlink adds no terminator, so one byte is kept free for it.
        ssize_t n = readlink(full, target, sizeof target - 1);
        if (n < 0) {
            std::fprintf(stderr, "Couldn't read link: %s\n", full);
        } else {
            target[n] = '\0';
            set_attr(entry->node, "dest", target);
        }
        mark_changed(product);
    }
}

} // namespace

// Registers what stands at the path now. If this option has the path already, its entry is
// refreshed and returned. Otherwise the kind is read from the disk, an entry elsewhere in the
// product is dropped, and a new one is built. Null means that the path does not exist or is of a
// kind not recorded here, such as a socket.
product_file_t* quor_register_file(product_option_t* opt, const char* path, const char* md5)
{
    product_t* product = opt->component->product;
    // The path as stored in the database; full is where it lies on the disk.
    std::string rel = quor_remove_root(product, path);
    char full[4095];
    expand_path(product, rel.c_str(), full, sizeof full);

    // A path missing from the index skips the walk, which matters when many files are registered
    // one after another.
    for (product_file_t* f = path_indexed(product, rel) ? opt->files : nullptr; f; f = f->next) {
        if (f->type != QUOR_FILE_RPM && f->type != QUOR_FILE_SCRIPT && f->path == rel) {
            refresh_entry(product, f, full, md5);
            return f;
        }
    }

    struct stat st;
    // Not stat: a link is to be recorded as a link, even one whose target is missing.
    if (lstat(full, &st) < 0)
        return nullptr;
    file_type_t type;
    const char* element;
    if (S_ISREG(st.st_mode)) {
        type = QUOR_FILE_REGULAR;
        element = "file";
    } else if (S_ISDIR(st.st_mode)) {
        type = QUOR_FILE_DIRECTORY;
        element = "directory";
    } else if (S_ISLNK(st.st_mode)) {
        type = QUOR_FILE_SYMLINK;
        element = "symlink";
    } else if (S_ISFIFO(st.st_mode)) {
        type = QUOR_FILE_FIFO;
        element = "fifo";
    } else if (S_ISBLK(st.st_mode) || S_ISCHR(st.st_mode)) {
        type = QUOR_FILE_DEVICE;
        element = "device";
    } else {
        return nullptr;
    }

    // Takes the path over from another option, so that it has one owner in the product. This waits
    // until the kind is known, so a registration that fails above leaves the old entry alone.
    if (product_file_t* other = quor_findpath(path, product))
        quor_unregister_file(other);

    auto* entry = new product_file_t;
    entry->option = opt;
    entry->type = type;
    entry->path = rel;
    entry->node = add_text_child(opt->node, element, rel.c_str());
    switch (type) {
    case QUOR_FILE_REGULAR: {
        std::string sum = checksum_for(full, md5);
        // A file that cannot be read is still registered, only without a checksum; quor_check_file
        // then tests just whether it exists.
        if (!sum.empty()) {
            set_attr(entry->node, "md5", sum);
            md5_from_text(sum, entry->data.md5sum);
        }
        break;
    }
    case QUOR_FILE_SYMLINK: {
        char target[4096];
        ssize_t n = readlink(full, target, sizeof target - 1);
        if (n < 0) {
            std::fprintf(stderr, "readlink: Could not find symbolic link %s\n", full);
        } else {
            target[n] = '\0';
            set_attr(entry->node, "dest", target);
        }
        break;
    }
    case QUOR_FILE_DEVICE: {
        set_attr(entry->node, "type", S_ISBLK(st.st_mode) ? "block" : "char");
        // The low byte is the minor number and the next one the major: 0x0803 gives 8 and 3.
        // quor_check_file splits the number the same way, and the two must stay alike.
        set_attr(entry->node, "major", std::to_string((st.st_rdev >> 8) & 0xff));
        set_attr(entry->node, "minor", std::to_string(st.st_rdev & 0xff));
        break;
    }
    default:
        break;
    }
    // Keeps the permission, set-id and sticky bits and drops the file type: 0100755 becomes 0755.
    entry->mode = st.st_mode & 07777;
    set_attr(entry->node, "mode", mode_text(entry->mode));
    append_option_entry(opt, entry);
    // Without this, path_indexed would not know the path, and neither quor_findpath nor a second
    // registration would find the entry.
    index_entry(product, entry);
    mark_changed(product);
    return entry;
}

// Compares an entry with the disk. Absence is reported first; a mutable file or link then passes
// whatever it holds, and so does an entry with no recorded value to compare. RPM and script
// entries are not examined and count as fine.
file_check_t quor_check_file(product_file_t* file)
{
    const char* path = quor_getpath_file(file);
    struct stat st;
    bool has = false;
    switch (file->type) {
    case QUOR_FILE_REGULAR: {
        if (stat(path, &st) < 0)
            return QUOR_REMOVED;
        if (file->is_mutable)
            return QUOR_OK;
        std::string stored = attr(file->node, "md5", &has);
        if (!has)
            return QUOR_OK;
        char sum[33];
        // Called with the same last argument as in checksum_for, so that both sums are formed
        // alike. A file that exists but cannot be read counts as changed.
        if (md5_compute(path, sum, 1) < 0)
            return QUOR_CHANGED;
        return stored == sum ? QUOR_OK : QUOR_CHANGED;
    }
    case QUOR_FILE_DIRECTORY:
    case QUOR_FILE_SOCKET:
    case QUOR_FILE_FIFO:
        // Only presence is tested, not whether the kind is still the same.
        return stat(path, &st) == 0 ? QUOR_OK : QUOR_REMOVED;
    case QUOR_FILE_SYMLINK: {
        // lstat, so that a link whose target is gone is still present; what is compared below is
        // the link's text, not what it leads to.
        if (lstat(path, &st) < 0)
            return QUOR_REMOVED;
        if (file->is_mutable)
            return QUOR_OK;
        std::string dest = attr(file->node, "dest", &has);
        if (!has)
            return QUOR_OK;
        char target[4096];
        ssize_t n = readlink(path, target, sizeof target - 1);
        if (n < 0)
            return QUOR_CHANGED;
        target[n] = '\0';
        return dest == target ? QUOR_OK : QUOR_CHANGED;
    }
    case QUOR_FILE_DEVICE: {
        if (stat(path, &st) < 0)
            return QUOR_REMOVED;
        std::string type = attr(file->node, "type", &has);
        if (!has)
            return QUOR_OK;
        if ((type == "block" && !S_ISBLK(st.st_mode)) || (type == "char" && !S_ISCHR(st.st_mode)))
            return QUOR_CHANGED;
        std::string major = attr(file->node, "major", &has);
        // Major and minor are each compared only if recorded, so an entry lacking them is judged
        // by the type alone.
        if (has && major != std::to_string((st.st_rdev >> 8) & 0xff))
            return QUOR_CHANGED;
        std::string minor = attr(file->node, "minor", &has);
        if (has && minor != std::to_string(st.st_rdev & 0xff))
            return QUOR_CHANGED;
        return QUOR_OK;
    }
    default:
        return QUOR_OK;
    }
}

// Looks in this option only and returns -1 if the path is not there. It stops at the first match,
// since f must not be followed once it is unregistered.
int quor_unregister_path(product_option_t* opt, const char* path)
{
    const char* rel = quor_remove_root(opt->component->product, path);
    for (product_file_t* f = opt->files; f; f = f->next) {
        if (f->path == rel) {
            quor_unregister_file(f);
            return 0;
        }
    }
    return -1;
}

int quor_unregister_file(product_file_t* file)
{
    // Entries that hang directly under a component have no option list to be taken from and are
    // refused.
    if (!file || !file->option)
        return -1;
    // Fetched while the entry can still be read; mark_changed needs it afterwards.
    product_t* product = file->option->component->product;
    unregister_entry(&file->option->files, file);
    mark_changed(product);
    return 0;
}

/* Versions */

void quor_split_version(const char* version, char* base, size_t baselen, char* rest,
                        size_t restlen)
{
    // The base is the leading run of letters, digits and dots: "1.2b-3" splits into "1.2b" and
    // "-3". A leading "*" is a base by itself. Either part is cut to fit its buffer and always
    // terminated.
    size_t n = 0;
    if (version[0] == '*') {
        n = 1;
    } else {
        while (version[n] && (std::isalnum((unsigned char)version[n]) || version[n] == '.'))
            ++n;
    }
    std::snprintf(base, baselen, "%.*s", int(n), version);
    std::snprintf(rest, restlen, "%s", version + n);
}

// Whether version1 is strictly newer; equal versions give 0. Only the bases count, so "1.2-1" and
// "1.2-2" are equal here. The bases are compared run by run, numbers with numbers and letters with
// letters, and the first difference decides.
int quor_newer_version(const char* version1, const char* version2)
{
    char base1[128], base2[128], rest[128];
    quor_split_version(version1, base1, sizeof base1, rest, sizeof rest);
    quor_split_version(version2, base2, sizeof base2, rest, sizeof rest);
    const char* p = base1;
    const char* q = base2;
    auto alpha = [](char c) { return std::isalpha((unsigned char)c) != 0; };
    auto digit = [](char c) { return std::isdigit((unsigned char)c) != 0; };
    while (*p && *q) {
        if (digit(*p) && digit(*q)) {
            // Compared as numbers, not as text: "1.10" is newer than "1.9" because 10 exceeds 9,
            // and leading zeros make no difference.
            unsigned long long n1 = 0, n2 = 0;
            while (digit(*p))
                n1 = n1 * 10 + unsigned(*p++ - '0');
            while (digit(*q))
                n2 = n2 * 10 + unsigned(*q++ - '0');
            if (n1 != n2)
                return n1 > n2;
        } else if (alpha(*p) && alpha(*q)) {
            // Room for 32 letters and the terminator. A longer run is compared in pieces, the rest
            // on the next turn. Case is ignored, so "1.0RC" equals "1.0rc".
            char run1[33], run2[33];
            size_t i = 0, j = 0;
            while (alpha(*p) && i < 32)
                run1[i++] = *p++;
            while (alpha(*q) && j < 32)
                run2[j++] = *q++;
            run1[i] = run2[j] = '\0';
            int cmp = strcasecmp(run1, run2);
            if (cmp != 0)
                return cmp > 0;
        } else if (alpha(*p)) {
            // Letters against a digit: the final test then makes version1 the newer, as with "1.b"
            // and "1.2". The other way round gives 0 in the branch below.
            break;
        } else {
            return 0;
        }
        // Dots are stepped over on each side by itself, so "1.2b" and "1.2.b" come out equal.
        if (*p == '.')
            ++p;
        if (*q == '.')
            ++q;
    }
    // Letters left over make a version newer: "1.0a" against "1.0" gives 1, and "1.0" against
    // "1.0a" gives 0.
    return alpha(*p) && !alpha(*q);
}
