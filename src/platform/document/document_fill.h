// The filling steps every document maker shares: fields at their bookmarks, and a table written
// row by row from the bookmark in its first cell, as the automation calls do it.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/document/word_basic.h"

namespace document {

using BookmarkFills = std::vector<std::pair<std::string, std::string>>;

// For each field in order: EditBookmark to its bookmark, then Insert of its value.
void fill_bookmarks(WordBasic& word, const BookmarkFills& fields);

// EditBookmark to `bookmark` (in the table's first cell); then for each row NextCell before it
// (not before the first) and its cells as Insert, NextCell, Insert ... From the last cell of the
// table NextCell adds a row, so the template needs one row for the first line only.
template <class Rows>
void fill_table(WordBasic& word, std::string_view bookmark, const Rows& rows) {
    word.EditBookmark(bookmark, 0, 0, 0, 1);
    bool first_row = true;
    for (const auto& row : rows) {
        if (!first_row) word.NextCell();
        first_row = false;
        bool first_cell = true;
        for (const auto& cell : row) {
            if (!first_cell) word.NextCell();
            first_cell = false;
            word.Insert(cell);
        }
    }
}

// The last step: AppShow. A document that cannot be shown (no room for its copy, the word
// processor not started) says so with a stop message rather than vanishing; false then.
bool show_document(WordBasic& word);
// The stop message of a document that could not be shown: "Can't Show The Document" + CR LF +
// the fault.
void report_show_failure(const xbase::Status& status);

}  // namespace document
