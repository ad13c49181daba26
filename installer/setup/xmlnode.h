#pragma once
// Small read helpers on the parsed product description.
#include <libxml/tree.h>

#include <string>

// The attribute's value inside the document, or null when absent. Valid
// until the attribute is changed.
const char* xml_prop(xmlNodePtr node, const char* name);
bool xml_is(xmlNodePtr node, const char* name);
// The element's text with entities resolved; empty when it has none.
std::string xml_text(xmlDocPtr doc, xmlNodePtr node);
bool xml_has_text(xmlDocPtr doc, xmlNodePtr node);

// Reads one line of a description text into buf (capacity len), skipping
// leading blanks and blank lines, expanding ${NAME} and ${NAME|default}
// from the environment and cutting trailing blanks. Returns the length;
// 0 when the text is exhausted. Moves the cursor.
int parse_line(const char** cursor, char* buf, int len);
// The first non-empty line of a text (expanded), cut to len - 1.
std::string first_line(const char* text, int len = 4096);
// Every line of a text, each followed by "\n".
std::string all_lines(const char* text);
