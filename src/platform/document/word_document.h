// One open word-processing document (OOXML): its package, the DOM of its main part and the
// insertion point that the commands move.
//
// Bookmarks are w:bookmarkStart / w:bookmarkEnd pairs, siblings of runs, paired by w:id
// (ISO/IEC 29500-1 §17.13.6). Going to a bookmark puts the insertion point right after its start;
// text goes in as a new run there, formatted like the run it stands in (the run the bookmark
// encloses, else the run before it in the paragraph, else the one after, else the paragraph
// mark). A bookmark that encloses runs is replaced by the first text inserted, as a selection is.
// A bookmark that sits between paragraphs or table cells leads to the next paragraph.
//
// Table cells (§17.4): moving to the next cell selects the runs of its first paragraph; from the
// last cell of a table a copy of the last row is added, emptied to one paragraph per cell with
// its paragraph and first run's formatting kept.
#pragma once

#include <pugixml.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/document/zip_package.h"
#include "platform/xbase/status.h"

namespace document {

class WordDocument {
  public:
    // Opens the package's main document part. With `as_new_document` a template becomes a
    // document: its main part gets the document content type and macros are dropped.
    // `where` names the source in messages.
    static xbase::Result<std::unique_ptr<WordDocument>> open(Package package,
                                                             const std::string& where,
                                                             bool as_new_document);

    // Moves the insertion point to the first bookmark of that name (ignoring ASCII case). A
    // missing bookmark leaves the insertion point nowhere: inserts and cell moves do nothing
    // until the next bookmark is found. True when found.
    bool go_to_bookmark(std::string_view name);
    // Inserts UTF-8 text at the insertion point, which moves after it. Tabs become tab
    // characters, line ends (CR LF, CR, LF) line breaks; other control characters are dropped and
    // malformed UTF-8 becomes U+FFFD.
    void insert(std::string_view text);
    // Moves to the next table cell, adding a row from the last cell of a table. False when the
    // insertion point is nowhere or not in a table.
    bool next_cell();
    bool has_insertion_point() const { return static_cast<bool>(cursor_.parent); }

    // The package with the edited main part.
    Package to_package() const;

  private:
    WordDocument() = default;
    std::string w(const char* local) const { return prefix_ + local; }
    bool is(pugi::xml_node node, const char* local) const;
    void place_at_paragraph_start(pugi::xml_node paragraph);
    pugi::xml_node paragraph_at_or_after(pugi::xml_node node) const;
    pugi::xml_node enclosing(pugi::xml_node node, const char* local) const;
    pugi::xml_node format_source() const;
    pugi::xml_node add_row_like(pugi::xml_node row);
    void fill_run(pugi::xml_node run, std::string_view text) const;

    struct Cursor {
        pugi::xml_node parent;  // null: nowhere
        pugi::xml_node after;   // new content goes after this child; null: at the start
        std::vector<pugi::xml_node> selection;  // runs the next insert replaces
    };

    Package package_;
    std::string main_part_;
    std::string prefix_;  // "w:" (the main namespace's prefix with its colon)
    std::unique_ptr<pugi::xml_document> dom_;
    Cursor cursor_;
};

}  // namespace document
