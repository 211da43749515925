// The Service History screen's documents without a window, each filled bookmark by bookmark in
// the order the word processor is driven: the Application Form ("applic1.dot"), the certificate
// of sea service ("spravka.dot") and the reference "Penalty & Other" ("referenc.dot"), whose
// contents (refer_to_wrd) the Seaman's Documents window uses too. The program folder's template
// is the user's own of that name, else the installation's ".dotx" beside it.
//
// Each maker shows the document as the automation object did right after the new document was
// made, but the word processor only sees it once the maker has finished filling it (an outside
// word processor shown the file at that moment would show an empty document).
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/document/document_fill.h"
#include "platform/document/word_basic.h"
#include "platform/xbase/date.h"
#include "records/language.h"

namespace docs {

inline constexpr char kApplicationTemplate[] = "applic1.dot";
inline constexpr char kSpravkaTemplate[] = "spravka.dot";
inline constexpr char kReferenceTemplate[] = "referenc.dot";

// The texts of the seaman's coded answers (mas_mari, mas_eng: Russian, English), the row number
// in SEAMANS.family / SEAMANS.english, 0 for none.
struct CodedAnswers {
    std::vector<std::array<std::string, 2>> mas_mari;
    std::vector<std::array<std::string, 2>> mas_eng;
};
// The text of row `n` (1-based) in `column` (0 Russian, 1 English); empty for 0 or out of range.
std::string answer_text(const std::vector<std::array<std::string, 2>>& list, int n, int column);

// What a document is filled with: fields, a table at a bookmark, further fields.
struct DocumentFill {
    document::BookmarkFills before;
    std::string table_bookmark;  // empty: no table
    std::vector<std::vector<std::string>> rows;
    document::BookmarkFills after;
    // Bookmarks that are visited and receive nothing ("grt").
    std::vector<std::string> visited;
};

// The Application Form of the seaman; empty (no fields) when there is no such seaman.
DocumentFill application_form(const std::string& kod_man, const CodedAnswers& answers,
                              xbase::Date today);
// The certificate of sea service of the assignment `kod_scr`; empty when there is none.
DocumentFill spravka(const std::string& kod_scr);
// The reference: the seaman's names and rank, in English or Russian, and the notes.
DocumentFill reference(const std::string& kod_man, records::Language language);

// Drives the word processor through a fill, in order.
void fill_document(document::WordBasic& word, const DocumentFill& fill);

// refer_to_wrd: fills the reference in `language` into the active document.
void refer_to_wrd(document::WordBasic& word, const std::string& kod_man,
                  records::Language language);

// gen_appform, gen_spravka, gen_refer: make the document and show it. A missing template gives
// "Can't Find " + its path and no word processor "Microsoft Word Required ..." (OK, stop icon);
// nothing is made then. The certificate without an assignment does nothing. The document shown,
// or null.
std::unique_ptr<document::WordBasic> gen_appform(const std::string& kod_man,
                                                 const CodedAnswers& answers, xbase::Date today);
std::unique_ptr<document::WordBasic> gen_spravka(const std::string& kod_scr);
std::unique_ptr<document::WordBasic> gen_refer(const std::string& kod_man);

}  // namespace docs
