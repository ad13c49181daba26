/*
 * Reads attributes and text from a libxml2 tree and breaks description text into expanded lines.
 * The xml_ functions leave the tree as it is; xml_prop returns a pointer into it, xml_text a copy.
 * first_line and all_lines both run on parse_line, which keeps its place between calls only in the
 * caller's cursor.
 */
#include "xmlnode.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

const char* xml_prop(xmlNodePtr node, const char* name)
{
    if (!node)
        return nullptr;
    xmlAttrPtr attr = xmlHasProp(node, reinterpret_cast<const xmlChar*>(name));
    if (!attr)
        return nullptr;
    // An attribute that is present but empty gives "", so callers can tell it from an absent one.
    if (!attr->children || !attr->children->content)
        return "";
    return reinterpret_cast<const char*>(attr->children->content);
}

bool xml_is(xmlNodePtr node, const char* name)
{
    return node && node->type == XML_ELEMENT_NODE &&
           xmlStrcmp(node->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

std::string xml_text(xmlDocPtr doc, xmlNodePtr node)
{
    xmlChar* text = xmlNodeListGetString(doc, node->children, 1);
    if (!text)
        return std::string();
    std::string out(reinterpret_cast<const char*>(text));
    // libxml2 allocated this string for the caller, so it is freed once copied.
    xmlFree(text);
    return out;
}

bool xml_has_text(xmlDocPtr doc, xmlNodePtr node)
{
    xmlChar* text = xmlNodeListGetString(doc, node->children, 1);
    bool has = text != nullptr;
    xmlFree(text);
    return has;
}

int parse_line(const char** cursor, char* buf, int len)
{
    if (len <= 0)
        return 0;
    buf[0] = '\0';
    if (!cursor || !*cursor)
        return 0;
    const char* p = *cursor;
    while (*p && std::isspace((unsigned char)*p))
        ++p;
    int n = 0;
    // One byte is kept for the terminator. With len 5, "abcdefgh" gives "abcd" and leaves the
    // cursor on "e", where the next call goes on.
    auto room = [&] { return n < len - 1; };
    while (*p && *p != '\r' && *p != '\n' && room()) {
        if (p[0] == '$' && p[1] == '{' && p[2]) {
            const char* close = std::strchr(p + 3, '}');
            if (close) {
                std::string inner(p + 2, size_t(close - p - 2));
                // The default ends at a second bar: "DIR|/opt|x" gives the name DIR and the
                // default "/opt".
                size_t bar = inner.find('|');
                std::string name = inner.substr(0, bar);
                std::string fallback;
                if (bar != std::string::npos) {
                    fallback = inner.substr(bar + 1);
                    size_t bar2 = fallback.find('|');
                    if (bar2 != std::string::npos)
                        fallback.resize(bar2);
                }
                const char* value = std::getenv(name.c_str());
                // The default serves only for an unset variable; one set to an empty string
                // expands to nothing.
                const char* use = value ? value : (!fallback.empty() ? fallback.c_str() : nullptr);
                if (use) {
                    // A value is copied as it stands, up to a line break.
                    for (const char* v = use; *v && *v != '\n' && *v != '\r' && room(); ++v)
                        buf[n++] = *v;
                    p = close + 1;
                    continue;
                }
                // With neither value nor default the reference is copied literally, braces
                // included.
                size_t ref = size_t(close - p + 1);
                for (size_t i = 0; i < ref && room(); ++i)
                    buf[n++] = p[i];
                p = close + 1;
                continue;
            }
        }
        buf[n++] = *p++;
    }
    while (n > 0 && std::isspace((unsigned char)buf[n - 1]))
        --n;
    buf[n] = '\0';
    *cursor = p;
    return n;
}

std::string first_line(const char* text, int len)
{
    // At least one zeroed byte is allocated, so the result is an empty string when len is 0 or
    // less and parse_line writes nothing.
    std::vector<char> buf(size_t(len > 0 ? len : 1));
    const char* cursor = text;
    parse_line(&cursor, buf.data(), len);
    return buf.data();
}

std::string all_lines(const char* text)
{
    std::string out;
    char buf[8192];
    const char* cursor = text;
    while (parse_line(&cursor, buf, sizeof buf) > 0) {
        out += buf;
        out += "\n";
    }
    return out;
}
