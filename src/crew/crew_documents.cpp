/*
 * Builds the crew overview's Word document. Both make_word_list forms open the template first and
 * stop with null if that fails; they then pass the document to fill_and_show, which fills it and
 * shows it. Ownership moves along with the pointer.
 */
#include "crew/crew_documents.h"

#include "platform/document/document_fill.h"
#include "storage/context.h"

namespace crew {
namespace {

std::unique_ptr<document::WordBasic> begin(const std::string& template_file) {
    return document::begin_document(
        document::template_path(storage::context().program_folder(), template_file));
}

std::unique_ptr<document::WordBasic> fill_and_show(std::unique_ptr<document::WordBasic> word,
                                                   const WordList& list) {
    document::fill_bookmarks(*word, list.bookmarks);
    document::fill_table(*word, "t_list", list.rows);
    // The date bookmarks are filled in a pass of their own, after the table rows are in place.
    document::fill_bookmarks(*word, list.date_bookmarks);
    // Returning null here also destroys the document, as this function owns it.
    if (!document::show_document(*word)) return nullptr;
    return word;
}

}  // namespace

std::unique_ptr<document::WordBasic> make_word_list(Overview& overview, xbase::Date today) {
    // The template is checked before the rows are read, as the word processor is.
    auto word = begin(word_template(overview.view(), overview.heading().has_charterer()));
    if (!word) return nullptr;
    return fill_and_show(std::move(word), overview.word_list(today));
}

std::unique_ptr<document::WordBasic> make_word_list(const WordList& list) {
    auto word = begin(list.template_file);
    if (!word) return nullptr;
    return fill_and_show(std::move(word), list);
}

}  // namespace crew
