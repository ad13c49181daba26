#include "xmlnode.h"

const char* xml_prop(xmlNodePtr node, const char* name)
{
    if (!node)
        return nullptr;
    xmlAttrPtr attr = xmlHasProp(node, reinterpret_cast<const xmlChar*>(name));
    if (!attr)
        return nullptr;
    if (!attr->children || !attr->children->content)
        return "";
    return reinterpret_cast<const char*>(attr->children->content);
}

bool xml_is(xmlNodePtr node, const char* name)
{
    return node && node->type == XML_ELEMENT_NODE &&
           xmlStrcmp(node->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}
