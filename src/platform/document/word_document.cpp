/*
 * Edits the main part of a word-processing package through its DOM. open() finds and parses that
 * part and notes its namespace prefix; go_to_bookmark() or next_cell() then sets cursor_, which
 * insert() uses and moves on, and to_package() puts the serialized DOM into a copy of the package.
 * The cursor holds node handles into dom_, so code that removes a node must also take it out of
 * the cursor. While the cursor has no parent, insert() and next_cell() do nothing.
 */
#include "platform/document/word_document.h"

#include <cstring>

#include "platform/document/ooxml_package.h"
#include "platform/document/xml_part.h"
#include "util/codepage.h"
#include "util/text.h"

namespace document {
namespace {

using xbase::ErrorKind;
using xbase::Result;
using xbase::Status;

// The next node in document order (depth first), without recursion.
pugi::xml_node next_in_document(pugi::xml_node node) {
    if (node.first_child()) return node.first_child();
    while (node) {
        // With no child to enter, climb until some ancestor has a next sibling; past the last node
        // the climb ends at null.
        if (node.next_sibling()) return node.next_sibling();
        node = node.parent();
    }
    return {};
}

// The next node in document order inside `root` (null past its last descendant).
pugi::xml_node next_within(pugi::xml_node node, pugi::xml_node root) {
    if (node.first_child()) return node.first_child();
    // Stopping at the root before looking at its siblings keeps the walk from running on into the
    // next row.
    while (node && node != root) {
        if (node.next_sibling()) return node.next_sibling();
        node = node.parent();
    }
    return {};
}

// Text ready for a w:t: valid UTF-8 without the control characters XML forbids. Tabs and line
// ends are split off by the caller.
std::string clean_text(std::string_view text) {
    std::string out;
    size_t pos = 0;
    while (pos < text.size()) {
        // The decoder advances pos itself, so the skip below cannot stall the loop.
        std::optional<char32_t> ch = util::decode_utf8(text, pos);
        char32_t c = ch.value_or(0xFFFD);
        if (c < 0x20 || c == 0xFFFE || c == 0xFFFF) continue;
        util::append_utf8(out, c);
    }
    return out;
}

}  // namespace

Result<std::unique_ptr<WordDocument>> WordDocument::open(Package package, const std::string& where,
                                                         bool as_new_document) {
    auto main = main_document_part(package, where);
    if (!main.ok()) return main.status();
    if (as_new_document) XB_RETURN_IF_ERROR(make_document_of_template(package, *main, where));

    auto dom = parse_xml_part(package.find(*main)->bytes, where + ": " + *main);
    if (!dom.ok()) return dom.status();
    const char* root = (*dom)->document_element().name();
    if (std::strcmp(local_name(root), "document") != 0) {
        return Status(ErrorKind::kNotATable,
                      where + ": " + *main + " is not a word-processing document");
    }
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<WordDocument> doc(new WordDocument());
    doc->package_ = std::move(package);
    doc->main_part_ = *main;
    std::string prefix = prefix_of(root);
    // A root "w:document" gives "w:", so w("p") is "w:p"; a root without a prefix gives "" and
    // plain "p".
    doc->prefix_ = prefix.empty() ? "" : prefix + ":";
    doc->dom_ = std::move(*dom);
    return doc;
}

bool WordDocument::is(pugi::xml_node node, const char* local) const {
    // Compares the whole qualified name, so an element of another prefix with the same local name
    // does not match. A null node gives false.
    return node.type() == pugi::node_element && w(local) == node.name();
}

pugi::xml_node WordDocument::enclosing(pugi::xml_node node, const char* local) const {
    for (; node; node = node.parent())
        if (is(node, local)) return node;
    return {};
}

pugi::xml_node WordDocument::paragraph_at_or_after(pugi::xml_node node) const {
    // The search begins with the node itself and may leave its cell or table, up to the end of the
    // document.
    for (; node; node = next_in_document(node))
        if (is(node, "p")) return node;
    return {};
}

void WordDocument::place_at_paragraph_start(pugi::xml_node paragraph) {
    cursor_ = {};
    cursor_.parent = paragraph;
    pugi::xml_node first = paragraph.first_child();
    // Paragraph properties must stay the first child of a paragraph, so new runs go after them.
    if (is(first, "pPr")) cursor_.after = first;
}

bool WordDocument::go_to_bookmark(std::string_view name) {
    // Cleared before the search, so that every failing return leaves the insertion point nowhere.
    cursor_ = {};
    pugi::xml_node body = dom_->document_element();
    pugi::xml_node start;
    for (pugi::xml_node n = body; n; n = next_in_document(n)) {
        if (is(n, "bookmarkStart") &&
            util::equal_ignoring_ascii_case(n.attribute(w("name").c_str()).value(), name)) {
            start = n;
            break;
        }
    }
    if (!start) return false;

    if (!enclosing(start, "p")) {
        // Between paragraphs, rows or cells: the text goes to the next paragraph.
        pugi::xml_node paragraph = paragraph_at_or_after(start);
        // The bookmark exists, but with no paragraph after it there is nowhere to put text, which
        // counts as not found.
        if (!paragraph) return false;
        place_at_paragraph_start(paragraph);
        return true;
    }
    cursor_.parent = start.parent();
    cursor_.after = start;
    // The runs the bookmark encloses inside the same parent become the selection.
    std::string id = start.attribute(w("id").c_str()).value();
    pugi::xml_node end;
    for (pugi::xml_node n = start.next_sibling(); n; n = n.next_sibling()) {
        if (is(n, "bookmarkEnd") && id == n.attribute(w("id").c_str()).value()) {
            end = n;
            break;
        }
        // Collected before it is known whether the end follows. For start, run A, run B, end, both
        // runs are selected and the cursor stays after the start; insert() then leaves start, new
        // run, end.
        if (is(n, "r")) cursor_.selection.push_back(n);
    }
    // A bookmark that ends in another paragraph selects nothing: its text goes in at the start.
    if (!end) cursor_.selection.clear();
    // A collapsed bookmark stays collapsed: its text goes after the end, as the word processor
    // does, so that the bookmark still marks the same place the next time.
    if (end && cursor_.selection.empty()) cursor_.after = end;
    return true;
}

pugi::xml_node WordDocument::format_source() const {
    if (!cursor_.selection.empty()) return cursor_.selection.front();
    // After an insert, cursor_.after is the run just written, so a following insert takes the same
    // formatting.
    for (pugi::xml_node n = cursor_.after; n; n = n.previous_sibling())
        if (is(n, "r")) return n;
    pugi::xml_node from =
        cursor_.after ? cursor_.after.next_sibling() : cursor_.parent.first_child();
    for (pugi::xml_node n = from; n; n = n.next_sibling())
        if (is(n, "r")) return n;
    return {};
}

// Splits the text at tabs and line ends. "a", tab, "b", CR LF, "c" becomes t(a), tab, t(b), br,
// t(c): CR and LF at 3 and 4 give one break, and begin moves to 5.
void WordDocument::fill_run(pugi::xml_node run, std::string_view text) const {
    size_t begin = 0;
    auto flush_text = [&](size_t end) {
        if (end <= begin) return;
        std::string clean = clean_text(text.substr(begin, end - begin));
        if (clean.empty()) return;
        pugi::xml_node t = run.append_child(w("t").c_str());
        // Without this attribute a word processor may drop spaces at either end of the text.
        t.append_attribute("xml:space") = "preserve";
        t.text().set(clean.c_str());
    };
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c != '\t' && c != '\r' && c != '\n') continue;
        flush_text(i);
        run.append_child(w(c == '\t' ? "tab" : "br").c_str());
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        begin = i + 1;
    }
    flush_text(text.size());
}

void WordDocument::insert(std::string_view text) {
    if (!cursor_.parent) return;
    // The source may be one of the selected runs, so its properties have to be copied before the
    // selection is removed below.
    pugi::xml_node source = format_source();
    pugi::xml_node properties;
    if (source) {
        properties = source.child(w("rPr").c_str());
    } else if (pugi::xml_node ppr = cursor_.parent.child(w("pPr").c_str())) {
        properties = ppr.child(w("rPr").c_str());  // the paragraph mark's formatting
    }

    pugi::xml_node run = cursor_.after
                             ? cursor_.parent.insert_child_after(w("r").c_str(), cursor_.after)
                             : cursor_.parent.prepend_child(w("r").c_str());
    if (properties) {
        // Copied before any text is added, because rPr has to be the first child of a run.
        pugi::xml_node copy = run.append_copy(properties);
        // Revision marks of a paragraph mark do not belong on a run.
        for (const char* mark : {"ins", "del", "moveFrom", "moveTo"})
            while (pugi::xml_node m = copy.child(w(mark).c_str())) copy.remove_child(m);
    }
    fill_run(run, text);
    // Empty text gets this far too: the selection is then replaced by a run without text.
    for (pugi::xml_node selected : cursor_.selection) selected.parent().remove_child(selected);
    cursor_.selection.clear();
    // The next insert goes behind this run, so successive inserts read in the order they were
    // made.
    cursor_.after = run;
}

pugi::xml_node WordDocument::add_row_like(pugi::xml_node row) {
    pugi::xml_node copy = row.parent().insert_copy_after(row, row);
    // No bookmark may be duplicated; every cell keeps one emptied paragraph.
    std::vector<pugi::xml_node> bookmarks;
    // Marks are gathered first and removed afterwards; removing one during the walk would lose the
    // walk's place.
    for (pugi::xml_node n = copy.first_child(); n; n = next_within(n, copy)) {
        if (is(n, "bookmarkStart") || is(n, "bookmarkEnd")) bookmarks.push_back(n);
    }
    for (pugi::xml_node mark : bookmarks) mark.parent().remove_child(mark);
    for (pugi::xml_node cell = copy.first_child(); cell; cell = cell.next_sibling()) {
        if (!is(cell, "tc")) continue;
        pugi::xml_node kept_paragraph;
        for (pugi::xml_node child = cell.first_child(); child;) {
            // The sibling is fetched before the child may be removed, since a removed node no
            // longer leads anywhere.
            pugi::xml_node next = child.next_sibling();
            if (is(child, "tcPr")) {
            } else if (is(child, "p") && !kept_paragraph) {
                kept_paragraph = child;
            } else {
                cell.remove_child(child);
            }
            child = next;
        }
        if (!kept_paragraph) {
            // A table cell must hold at least one paragraph.
            cell.append_child(w("p").c_str());
            continue;
        }
        pugi::xml_node kept_run;
        for (pugi::xml_node child = kept_paragraph.first_child(); child;) {
            pugi::xml_node next = child.next_sibling();
            if (is(child, "pPr")) {
            } else if (is(child, "r") && !kept_run) {
                // The first run survives with only its rPr. next_cell() selects it, so the first
                // insert copies its formatting and then replaces it.
                kept_run = child;
                for (pugi::xml_node part = child.first_child(); part;) {
                    pugi::xml_node after = part.next_sibling();
                    if (!is(part, "rPr")) child.remove_child(part);
                    part = after;
                }
            } else {
                kept_paragraph.remove_child(child);
            }
            child = next;
        }
    }
    return copy;
}

bool WordDocument::next_cell() {
    if (!cursor_.parent) return false;
    // The nearest cell counts, so inside a nested table the move stays in the inner table.
    pugi::xml_node cell = enclosing(cursor_.parent, "tc");
    if (!cell) return false;
    pugi::xml_node next = cell.next_sibling(w("tc").c_str());
    if (!next) {
        pugi::xml_node row = enclosing(cell, "tr");
        pugi::xml_node next_row = row ? row.next_sibling(w("tr").c_str()) : pugi::xml_node();
        // From the third cell of a last row of three, neither a next cell nor a next row is found;
        // the row is copied and the cursor goes to the copy's first cell.
        if (!next_row && row) next_row = add_row_like(row);  // this row is the last
        next = next_row ? next_row.child(w("tc").c_str()) : pugi::xml_node();
    }
    if (!next) return false;
    pugi::xml_node paragraph = next.child(w("p").c_str());
    if (!paragraph) paragraph = next.append_child(w("p").c_str());
    place_at_paragraph_start(paragraph);
    // Only runs that are direct children of the first paragraph are selected; further paragraphs
    // of the cell stay as they are.
    for (pugi::xml_node n = paragraph.first_child(); n; n = n.next_sibling())
        if (is(n, "r")) cursor_.selection.push_back(n);
    return true;
}

Package WordDocument::to_package() const {
    // Working on a copy leaves package_ as it was opened, so editing can go on and this can be
    // called again.
    Package out = package_;
    out.put(main_part_, write_xml_part(*dom_));
    return out;
}

}  // namespace document
