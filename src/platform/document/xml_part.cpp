/*
 * Turns the bytes of an XML part into a pugixml DOM and back, and splits qualified names at the
 * colon. Parsing rejects malformed XML, a document type declaration or a missing root. Writing
 * produces UTF-8, and parsing prepares for that by adjusting the encoding named in the
 * declaration.
 */
#include "platform/document/xml_part.h"

#include <cstring>

namespace document {

using xbase::ErrorKind;
using xbase::Result;
using xbase::Status;

Result<std::unique_ptr<pugi::xml_document>> parse_xml_part(const std::string& bytes,
                                                           const std::string& where) {
    auto xml = std::make_unique<pugi::xml_document>();
    // parse_doctype makes a DOCTYPE visible as a node so that it can be refused below.
    unsigned options =
        pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_declaration | pugi::parse_doctype;
    // load_buffer works on its own copy, so the DOM does not depend on bytes afterwards. The
    // encoding is detected from the first bytes.
    pugi::xml_parse_result parsed =
        xml->load_buffer(bytes.data(), bytes.size(), options, pugi::encoding_auto);
    if (!parsed) {
        return Status(ErrorKind::kCorrupt, where + ": not well-formed XML (" +
                                               parsed.description() + " at byte " +
                                               std::to_string(parsed.offset) + ")");
    }
    // A DOCTYPE can only stand at the top level, so the document's direct children are all that
    // needs checking.
    for (pugi::xml_node node = xml->first_child(); node; node = node.next_sibling()) {
        if (node.type() == pugi::node_doctype) {
            return Status(ErrorKind::kCorrupt,
                          where +
                              ": holds a document type declaration, which a document part "
                              "may not have (entities are not expanded)");
        }
    }
    if (!xml->document_element()) return Status(ErrorKind::kCorrupt, where + ": no root element");
    // Parts are written back in UTF-8 whatever they were read in (UTF-16 too): their declaration
    // says so.
    pugi::xml_node declaration = xml->first_child();
    // A declaration without an encoding is left alone, as XML then assumes UTF-8.
    if (declaration.type() == pugi::node_declaration && declaration.attribute("encoding")) {
        declaration.attribute("encoding").set_value("UTF-8");
    }
    return xml;
}

std::string write_xml_part(const pugi::xml_document& xml) {
    struct StringWriter : pugi::xml_writer {
        std::string out;
        void write(const void* data, size_t size) override {
            out.append(static_cast<const char*>(data), size);
        }
    } writer;
    // Raw format adds no indentation or line breaks, which could otherwise become text of the
    // document.
    xml.save(writer, "", pugi::format_raw, pugi::encoding_utf8);
    // A member is not moved out implicitly on return; without std::move the whole text would be
    // copied.
    return std::move(writer.out);
}

std::string prefix_of(const char* qualified_name) {
    const char* colon = std::strchr(qualified_name, ':');
    return colon ? std::string(qualified_name, colon) : std::string();
}

const char* local_name(const char* qualified_name) {
    const char* colon = std::strchr(qualified_name, ':');
    // Points into the caller's string, so it is valid only as long as that string.
    return colon ? colon + 1 : qualified_name;
}

}  // namespace document
