// The word-processor command set the document makers drive ("word.basic"): new document from a
// template, open, save as, go to bookmark, insert, next cell, show. It works on OOXML directly
// (word_document.h); binary templates are converted through LibreOffice (template_source.h).
//
// As with the automation object it stands in for, the editing commands return nothing and never
// fail: a missing bookmark sends the following inserts nowhere. The file commands return a Status
// for the caller that wants to know; begin_document() turns their faults into the messages a
// document maker shows.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/document/document_settings.h"
#include "platform/document/word_document.h"
#include "platform/xbase/status.h"

namespace document {

class WordBasic {
  public:
    // A new document from the template (a stored or operating-system path; .dotx, .docx, .dotm,
    // .docm directly, a binary .dot/.doc through LibreOffice) becomes the active document.
    xbase::Status FileNew(const std::string& template_path);
    // The stored document opens for further commands (its bytes decide the format).
    xbase::Status FileOpen(const std::string& document_path);
    // Saves the active document under exactly that name (a ".doc" name holds the OOXML bytes,
    // which is what the document's bytes show when it is opened again); saved_path() tells the
    // file written, the one a caller watching for the user's save must watch.
    xbase::Status FileSaveAs(const std::string& document_path);
    // Moves the insertion point to the bookmark; the further arguments of the automation call
    // are accepted and ignored.
    void EditBookmark(std::string_view name, int = 0, int = 0, int = 0, int = 1);
    void Insert(std::string_view text);
    void NextCell();
    // Opens the document with the word processor (or hands it to DocumentSettings::show): the
    // stored file itself when it has not changed since it was saved or opened, otherwise a copy
    // written to the temporary folder under a readable name.
    xbase::Status AppShow();

    // A maker that calls AppShow before it fills the document (as the automation object allowed:
    // Word showed the filling as it happened) holds the showing: after hold_show(), AppShow only
    // notes that the document is to be shown, and maker_finished() shows it, filled. An outside
    // word processor shown the file earlier would show it empty. maker_finished() without a
    // held AppShow does nothing.
    void hold_show() { show_held_ = true; }
    xbase::Status maker_finished();

    bool has_document() const { return static_cast<bool>(document_); }
    const std::filesystem::path& saved_path() const { return saved_path_; }
    const std::filesystem::path& shown_path() const { return shown_path_; }
    // Whether the last EditBookmark found its bookmark.
    bool at_bookmark() const { return document_ && document_->has_insertion_point(); }

  private:
    xbase::Status load(const std::filesystem::path& path, bool as_new_document);

    std::unique_ptr<WordDocument> document_;
    std::string readable_name_;         // the stem the shown copy is named after
    std::filesystem::path saved_path_;  // the file the active document is, when it is one
    bool changed_since_saved_ = false;
    std::filesystem::path shown_path_;
    bool show_held_ = false;
    bool show_asked_ = false;
};

// The automation object of a class: "word.basic" (any case) gives a WordBasic, bound to
// `document` when that names an existing document; anything else, or a document that cannot be
// opened, gives null, never an error.
std::unique_ptr<WordBasic> GetComInstance(std::string_view class_name, std::string_view document);

// The path of a template of the program folder: DocumentSettings::program_folder + "\" + the
// file name.
std::string template_path(std::string_view file_name);
// The same for a program folder given as stored (or operating-system) path.
std::string template_path(std::string_view program_folder, std::string_view file_name);

// The one lookup of a template every document maker goes through. A maker names its template as
// the system always has ("salary.dot", "wagelist.dot"); the file used is the user's own of that
// name (matched ignoring case; a binary one is converted through LibreOffice) and else the
// installation's OOXML template beside it ("salary.dotx"). A binary template is also passed over
// for that sibling when LibreOffice is not installed.
struct TemplateChoice {
    std::optional<std::filesystem::path> file;  // the file to make the document from
    bool found = false;                         // some file of that name or its sibling exists
    bool needs_converter = false;  // only a binary template, and nothing to convert it with
};
TemplateChoice find_template(const std::string& template_path);

// The first steps of every document maker: the template must exist, else
//   "Can't Find " + template_path              (OK, stop icon)
// a binary template needs LibreOffice (or an OOXML sibling such as salary.dotx), else
//   "Microsoft Word Required ..."              (OK, stop icon)
// (the template is looked up by find_template) then FileNew; a template that cannot be read
// (damaged or hostile) gives
//   "Can't Open " + template_path + CR LF + the fault.
// Messages go through the current Interaction; null when one was shown.
std::unique_ptr<WordBasic> begin_document(const std::string& template_path);

}  // namespace document
