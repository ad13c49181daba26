#pragma once
// Small read helpers on the parsed product description.
#include <libxml/tree.h>

// The attribute's value inside the document, or null when absent. Valid
// until the attribute is changed.
const char* xml_prop(xmlNodePtr node, const char* name);
bool xml_is(xmlNodePtr node, const char* name);
