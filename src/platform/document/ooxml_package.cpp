/*
 * Locates the main document part of a package and edits the package's metadata so that a template
 * becomes an ordinary document. The lookup only reads; the conversion takes the name found and
 * changes the package in memory, leaving it to the caller to write it out. Its order matters:
 * macro relationships go first, then the parts they name, then the content types, whose clean-up
 * depends on which parts remain. A failure at the content types comes after the earlier edits, so
 * the package may already be changed when an error is returned.
 */
#include "platform/document/ooxml_package.h"

#include <cstring>
#include <vector>

#include "platform/document/xml_part.h"

namespace document {
namespace {

using xbase::ErrorKind;
using xbase::Result;
using xbase::Status;

constexpr const char* kContentTypes = "[Content_Types].xml";
constexpr const char* kPackageRels = "_rels/.rels";
constexpr const char* kDefaultMain = "word/document.xml";

// Names are looked up in the package without a leading "/", but relationship targets and content
// type entries may carry one: "/word/document.xml" becomes "word/document.xml".
std::string without_leading_slash(std::string s) {
    while (!s.empty() && s.front() == '/') s.erase(s.begin());
    return s;
}

// The relationships part of a part: "word/document.xml" -> "word/_rels/document.xml.rels".
std::string rels_of(const std::string& part) {
    // A part at the package root has no folder, so "document.xml" gives "_rels/document.xml.rels".
    size_t slash = part.rfind('/');
    std::string folder = slash == std::string::npos ? "" : part.substr(0, slash + 1);
    std::string file = slash == std::string::npos ? part : part.substr(slash + 1);
    return folder + "_rels/" + file + ".rels";
}

// Keeps the trailing "/" so that a relative target can be appended as it is: "word/document.xml"
// gives "word/".
std::string folder_of(const std::string& part) {
    size_t slash = part.rfind('/');
    return slash == std::string::npos ? "" : part.substr(0, slash + 1);
}

}  // namespace

Result<std::string> main_document_part(const Package& package, const std::string& where) {
    // The usual name stands when the package has no relationships part or none of its entries
    // matches.
    std::string main = kDefaultMain;
    if (const PackagePart* rels = package.find(kPackageRels)) {
        auto xml = parse_xml_part(rels->bytes, where + ": " + kPackageRels);
        if (!xml.ok()) return xml.status();
        for (pugi::xml_node rel : (*xml)->document_element().children()) {
            if (std::strcmp(local_name(rel.name()), "Relationship") != 0) continue;
            // Only the end of the type is compared, because the transitional and strict forms of
            // OOXML use different prefixes before it.
            if (std::string_view(rel.attribute("Type").value()).ends_with("/officeDocument")) {
                main = without_leading_slash(rel.attribute("Target").value());
                break;
            }
        }
    }
    if (!package.find(main)) {
        return Status(ErrorKind::kNotATable,
                      where + ": not a word-processing document (no " + main + ")");
    }
    return main;
}

Status make_document_of_template(Package& package, const std::string& main_part,
                                 const std::string& where) {
    // Drop the macro project: its relationship from the main part and the parts it names.
    std::vector<std::string> dropped;
    std::string main_rels = rels_of(main_part);
    if (PackagePart* rels = package.find(main_rels)) {
        auto xml = parse_xml_part(rels->bytes, where + ": " + main_rels);
        if (!xml.ok()) return xml.status();
        pugi::xml_node root = (*xml)->document_element();
        for (pugi::xml_node rel = root.first_child(); rel;) {
            // Taken before the node can be removed, since a removed node can't lead to its
            // sibling.
            pugi::xml_node next = rel.next_sibling();
            if (std::string_view(rel.attribute("Type").value()).ends_with("/vbaProject")) {
                // A target is relative to the main part's folder, or from the package's root
                // when it begins with "/".
                const std::string target = rel.attribute("Target").value();
                // With the main part "word/document.xml", both "vbaProject.bin" and
                // "/word/vbaProject.bin" give "word/vbaProject.bin".
                dropped.push_back(target.rfind('/', 0) == 0 ? without_leading_slash(target)
                                                            : folder_of(main_part) + target);
                root.remove_child(rel);
            }
            rel = next;
        }
        rels->bytes = write_xml_part(**xml);
    }
    // Each dropped part takes its own relationships part with it, here
    // "word/_rels/vbaProject.bin.rels".
    for (const std::string& part : dropped) {
        package.remove(part);
        package.remove(rels_of(part));
    }

    PackagePart* types = package.find(kContentTypes);
    if (!types) return Status(ErrorKind::kCorrupt, where + ": no " + std::string(kContentTypes));
    auto xml = parse_xml_part(types->bytes, where + ": " + kContentTypes);
    if (!xml.ok()) return xml.status();
    pugi::xml_node root = (*xml)->document_element();
    bool overridden = false;
    for (pugi::xml_node entry = root.first_child(); entry;) {
        pugi::xml_node next = entry.next_sibling();
        std::string name = without_leading_slash(entry.attribute("PartName").value());
        // Default entries go by extension and are left alone. An Override for a part no longer in
        // the package is removed, whatever the reason the part is absent.
        if (std::strcmp(local_name(entry.name()), "Override") == 0) {
            if (name == main_part) {
                entry.attribute("ContentType").set_value(kDocumentMainType);
                overridden = true;
            } else if (!package.find(name)) {
                root.remove_child(entry);  // the part was dropped above
            }
        }
        entry = next;
    }
    // The main part may have had its type from a Default entry, which could cover other parts too,
    // so it gets an Override of its own.
    if (!overridden) {
        // The new element must share the root's namespace prefix: under "ct:Types" it is
        // "ct:Override", under a plain "Types" just "Override".
        std::string prefix = prefix_of(root.name());
        pugi::xml_node entry =
            root.append_child((prefix.empty() ? "Override" : prefix + ":Override").c_str());
        entry.append_attribute("PartName") = ("/" + main_part).c_str();
        entry.append_attribute("ContentType") = kDocumentMainType;
    }
    types->bytes = write_xml_part(**xml);
    return Status::Ok();
}

}  // namespace document
