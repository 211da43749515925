/*
 * Turns a .docx on disk into plain strings by walking the XML tree of its main part. Extraction
 * opens the package, locates and parses that part, and passes back the status of the first step
 * that fails. One walk over the tree then fills both results, so a table cell's paragraphs are
 * read once for the flat list and again for the cell text. Both tree walks climb back through
 * parent links instead of recursing, so deep nesting uses no extra stack.
 */
#include "platform/document/document_text.h"

#include <cstring>
#include <functional>

#include "platform/document/ooxml_package.h"
#include "platform/document/xml_part.h"
#include "platform/document/zip_package.h"

namespace document {
namespace {

// False for a null node and for text nodes, since the type check comes first, so callers can test
// n.parent() directly.
bool named(pugi::xml_node node, const char* local) {
    return node.type() == pugi::node_element && std::strcmp(local_name(node.name()), local) == 0;
}

// The text of one paragraph: its runs in order, at any depth (hyperlinks, fields, insertions).
std::string paragraph_text(pugi::xml_node paragraph) {
    std::string out;
    for (pugi::xml_node n = paragraph.first_child(); n;) {
        bool descend = true;
        if (named(n, "t")) {
            out += n.text().get();
            descend = false;
        } else if (named(n, "tab") && named(n.parent(), "r")) {
            // The parent check matters because a tab element outside a run can define a tab stop
            // rather than a character.
            out += '\t';
        } else if ((named(n, "br") || named(n, "cr")) && named(n.parent(), "r")) {
            out += '\n';
        } else if (named(n, "del") || named(n, "instrText") || named(n, "pPr") || named(n, "rPr") ||
                   named(n, "p")) {
            descend = false;  // nested paragraphs (text boxes) are read on their own
        }
        if (descend && n.first_child()) {
            n = n.first_child();
            continue;
        }
        while (n && n != paragraph && !n.next_sibling()) n = n.parent();
        // Back at the starting paragraph the walk must stop, or it would run on into the
        // paragraph's siblings.
        if (!n || n == paragraph) break;
        n = n.next_sibling();
    }
    return out;
}

}  // namespace

std::string DocumentText::plain() const {
    std::string out;
    for (size_t i = 0; i < paragraphs.size(); ++i) {
        if (i) out += '\n';
        out += paragraphs[i];
    }
    return out;
}

xbase::Result<DocumentText> extract_document_text(const std::string& docx_path) {
    auto package = read_package(docx_path);
    if (!package.ok()) return package.status();
    auto main = main_document_part(*package, docx_path);
    if (!main.ok()) return main.status();
    // The result of find is used unchecked because main_document_part returns only a name it has
    // found in the package.
    auto xml = parse_xml_part(package->find(*main)->bytes, docx_path + ": " + *main);
    if (!xml.ok()) return xml.status();

    DocumentText text;
    pugi::xml_node root = (*xml)->document_element();
    for (pugi::xml_node n = root; n;) {
        if (named(n, "p")) text.paragraphs.push_back(paragraph_text(n));
        // Only direct rows and cells are read here. The walk still descends into the table
        // afterwards, which is how cell paragraphs and nested tables get their own entries.
        if (named(n, "tbl")) {
            auto& table = text.tables.emplace_back();
            for (pugi::xml_node row : n.children()) {
                if (!named(row, "tr")) continue;
                auto& cells = table.emplace_back();
                for (pugi::xml_node cell : row.children()) {
                    if (!named(cell, "tc")) continue;
                    std::string joined;
                    // Testing joined.empty() would not do: an empty first paragraph followed by
                    // "x" must give "\nx".
                    bool first = true;
                    for (pugi::xml_node p : cell.children()) {
                        if (!named(p, "p")) continue;
                        if (!first) joined += '\n';
                        joined += paragraph_text(p);
                        first = false;
                    }
                    cells.push_back(joined);
                }
            }
        }
        // Depth-first without recursion.
        if (n.first_child()) {
            n = n.first_child();
            continue;
        }
        while (n && !n.next_sibling()) n = n.parent();
        if (n) n = n.next_sibling();
    }
    return text;
}

}  // namespace document
