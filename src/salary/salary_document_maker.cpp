/*
 * Makes the Word salary list from a template and salary_document's data, giving null when the
 * template, the list or the showing of the document fails.
 */
#include "salary/salary_document_maker.h"

#include "platform/document/document_fill.h"
#include "storage/context.h"

namespace salary {

std::unique_ptr<document::WordBasic> make_salary_document(const std::string& kod_crls,
                                                          const std::string& year,
                                                          records::Language language,
                                                          const util::CodePage& page) {
    // The template is opened before the list is read, so without one no table is touched.
    auto word = document::begin_document(
        document::template_path(storage::context().program_folder(), kSalaryTemplate));
    if (!word) return nullptr;
    const SalaryDocument data = salary_document(kod_crls, year, language, page);
    if (data.bookmarks.empty()) return nullptr;  // no such list
    document::fill_bookmarks(*word, data.bookmarks);
    document::fill_table(*word, "t_list", data.rows);
    // The date bookmarks are kept apart from the others because they are filled after the table.
    document::fill_bookmarks(*word, data.date_bookmarks);
    if (!document::show_document(*word)) return nullptr;
    return word;
}

}  // namespace salary
