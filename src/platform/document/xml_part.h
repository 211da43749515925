// Parsing and writing the XML parts of a package, safely and without reformatting.
//
// Parsing keeps whitespace-only text (it is significant inside w:t) and the XML declaration, and
// writing is raw, so untouched content goes back byte for byte as far as XML allows. A part that
// holds a document type declaration is refused: OOXML parts may not have one, and refusing it
// rules out entity expansion ("billion laughs") and external entities altogether. pugixml never
// expands entities declared in a DTD nor reads external ones; an undeclared entity reference is
// left as literal text.
#pragma once

#include <pugixml.hpp>

#include <memory>
#include <string>

#include "platform/xbase/status.h"

namespace document {

// `where` names the part for messages, e.g. "salary.dotx: word/document.xml".
xbase::Result<std::unique_ptr<pugi::xml_document>> parse_xml_part(const std::string& bytes,
                                                                  const std::string& where);
std::string write_xml_part(const pugi::xml_document& xml);

// The prefix of a qualified name ("w" of "w:document"; empty when there is none).
std::string prefix_of(const char* qualified_name);
// The local part of a qualified name ("document" of "w:document").
const char* local_name(const char* qualified_name);

}  // namespace document
