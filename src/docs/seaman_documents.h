// The Seaman's Documents window (wrd_docs) without widgets: the reference ("Характеристика"),
// Form 2 and Form 8 of one seaman, made from a template of WORDTEMP (the template chooser
// combotemp), filled through the document output, saved by the user in the word processor and
// stored whole in the database: the reference in SEAMANS.refer, the forms in ACC_DOCS.
//
// Each document has one temporary file in the temporary folder, "Характеристика " + t + ".doc"
// and so on, t one NAME_TMP taken when the window opens. The window remembers the file's time as
// it last wrote or loaded it; a different time means the user saved it in the word processor, and
// only then is it stored (when the word processor has let go of it: file_release.h). The file
// shown to the user is that very file, filled, so what the user saves is what is stored.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "docs/file_release.h"
#include "platform/document/document_fill.h"
#include "platform/xbase/date.h"
#include "platform/xbase/status.h"
#include "records/language.h"

namespace docs {

enum class SeamanDocument { kReference = 0, kForm2 = 1, kForm8 = 2 };

struct DocumentKind {
    const char* choice;     // the document choice's text
    const char* docum;      // WORDTEMP.docum
    const char* file_stem;  // the temporary file's name before " " + t + ".doc"
    const char* typ_doc;    // ACC_DOCS.typ_doc; empty for the reference (SEAMANS.refer)
    const char* name_doc;   // ACC_DOCS.name_doc of a new record
    const char* named;      // the document's name in questions
};
inline constexpr std::array<DocumentKind, 3> kDocumentKinds = {{
    {"Характеристика", "REFER", "Характеристика", "", "", "Характеристика"},
    {"Форма_2", "FORM_2", "Форма_2", "2", "Форма-2", "Форма-2"},
    {"Форма_8", "FORM_8", "Форма_8", "8", "АФорма-8", "Форма-8"},
}};
const DocumentKind& kind_of(SeamanDocument d);

// One template of WORDTEMP (texts UTF-8, trimmed).
struct WordTemplate {
    std::string docum;
    std::string rus_lat;  // "L" English, "R" Russian
    std::string fname;    // the file in the program folder
    std::string docname;
};
// combotemp's find_template: the templates of the kind and language, in the order of the tag
// docum.
std::vector<WordTemplate> find_template(const std::string& mDocum, const std::string& mRus_lat);
// The templates a new installation holds and lists in WORDTEMP (made by
// scripts/make_templates.py): a reference, a Form 2 and a Form 8 in English and in Russian.
const std::vector<WordTemplate>& installation_templates();

// Form 2 and Form 8 of the seaman, always in Russian, dated `today`. Form 2 leaves "height"
// unvisited for a height of 0 and "eyes" for none.
document::BookmarkFills form2_fields(const std::string& kod_man, xbase::Date today);
document::BookmarkFills form8_fields(const std::string& kod_man, xbase::Date today);
// The "position" of both forms: the rank and vessel of the assignment covering `today` (the
// first by start date), else the seaman's own rank, in Russian.
std::string form_position(const std::string& kod_man, xbase::Date today);

class WrdDocs {
  public:
    // The window for the seaman `kod_man`, its temporary files in `temp_folder` (an
    // operating-system path) under the temporary name `t`.
    WrdDocs(std::string kod_man, std::filesystem::path temp_folder, std::string t,
            xbase::Date today);
    // The same in the temporary folder of the installation, t = NAME_TMP().
    static WrdDocs open(const std::string& kod_man, xbase::Date today);

    // The controls: document choice (the reference at opening), language (English at opening),
    // the chooser's templates and choice.
    SeamanDocument document() const { return document_; }
    records::Language language() const { return language_; }
    const std::vector<WordTemplate>& templates() const { return templates_; }
    int chosen_template() const { return chosen_; }
    // Choosing a document or a language runs find_template; the first template is chosen.
    void choose_document(SeamanDocument d);
    void choose_language(records::Language language);
    void choose_template(int index);

    // "View & Edit": enabled while the chosen document has a temporary file or a stored copy.
    bool view_enabled() const;
    // Whether document n is stored (the reference: refer not empty; a form: its record exists).
    bool is_stored(SeamanDocument d) const;
    const std::filesystem::path& tmp_filnam(SeamanDocument d) const;

    // free_tmpfil: whether document n's temporary file is free; when it is and was saved since
    // the window last touched it, it is stored. A file that cannot be stored is said (stop icon)
    // and counts as not free, so that it is neither overwritten nor erased.
    bool free_tmpfil(SeamanDocument d);

    // "Generate Document", "View & Edit" and leaving the window, as their questions and
    // messages say (through the current Interaction). generate and view_edit: true when a
    // document was shown.
    bool generate();
    bool view_edit();
    // EXIT: every temporary file stored if saved and erased; while one is held open the user
    // chooses Retry or Cancel (the file stays, not stored).
    void leave();

  private:
    size_t at(SeamanDocument d) const { return static_cast<size_t>(d); }
    void find_templates();
    xbase::Status store(SeamanDocument d);
    xbase::Status write_out(SeamanDocument d, bool& had_copy);
    bool busy_message(SeamanDocument d);

    std::string kod_man_;
    std::filesystem::path folder_;
    xbase::Date today_;
    SeamanDocument document_ = SeamanDocument::kReference;
    records::Language language_ = records::Language::kEnglish;
    std::vector<WordTemplate> templates_;
    int chosen_ = -1;
    std::array<std::filesystem::path, 3> files_;
    std::array<FileTime, 3> times_;
};

}  // namespace docs
