#include "platform/document/word_basic.h"

#include "platform/document/process.h"
#include "platform/document/template_source.h"
#include "platform/document/zip_package.h"
#include "util/constants.h"
#include "util/interaction.h"
#include "util/paths.h"
#include "util/text.h"

namespace document {
namespace fs = std::filesystem;
using xbase::ErrorKind;
using xbase::Status;

namespace {

void stop_message(const std::string& text) {
    util::interaction().ask(text, util::Buttons::kOk, util::Icon::kStop);
}

// "<stem>.docx", or "<stem>-2.docx" ... when taken (by anything, a dangling link too), in the
// folder.
fs::path free_name(const fs::path& folder, const std::string& stem) {
    std::error_code ec;
    fs::path candidate = folder / (stem + ".docx");
    for (int n = 2; fs::exists(fs::symlink_status(candidate, ec)); ++n)
        candidate = folder / (stem + "-" + std::to_string(n) + ".docx");
    return candidate;
}

// The program that shows a finished document: the settings' word processor, or the system's
// opener.
std::string opener_program() {
    const DocumentSettings& settings = document_settings();
    return settings.opener.empty() ? "xdg-open" : settings.opener;
}

}  // namespace

Status WordBasic::load(const fs::path& path, bool as_new_document) {
    fs::path source = path;
    switch (sniff_format(path)) {
        case FileFormat::kOoxml:
            break;
        case FileFormat::kBinary: {
            auto converted = converted_copy(path);
            if (!converted.ok()) return converted.status();
            source = *converted;
            break;
        }
        case FileFormat::kUnknown:
            return Status(ErrorKind::kNotATable,
                          path.string() + ": not a word-processing document or template");
    }
    auto package = read_package(source.string());
    if (!package.ok()) return package.status();
    auto document = WordDocument::open(std::move(*package), path.string(), as_new_document);
    if (!document.ok()) return document.status();
    document_ = std::move(*document);
    readable_name_ = path.stem().string();
    // An opened document is the stored file itself until it is changed; a new one is no file.
    saved_path_ = as_new_document ? fs::path() : path;
    changed_since_saved_ = as_new_document;
    return Status::Ok();
}

Status WordBasic::FileNew(const std::string& template_path) {
    auto found = find_document_file(template_path);
    if (!found) return Status(ErrorKind::kNotFound, "Can't Find " + template_path);
    return load(*found, /*as_new_document=*/true);
}

Status WordBasic::FileOpen(const std::string& document_path) {
    auto found = find_document_file(document_path);
    if (!found) return Status(ErrorKind::kNotFound, "Can't Find " + document_path);
    return load(*found, /*as_new_document=*/false);
}

Status WordBasic::FileSaveAs(const std::string& document_path) {
    if (!document_) return Status(ErrorKind::kInvalidArgument, "no document is open");
    const fs::path target = util::resolve_path(document_path);
    XB_RETURN_IF_ERROR(write_package(target.string(), document_->to_package()));
    saved_path_ = target;
    changed_since_saved_ = false;
    return Status::Ok();
}

void WordBasic::EditBookmark(std::string_view name, int, int, int, int) {
    if (document_) document_->go_to_bookmark(name);
}

void WordBasic::Insert(std::string_view text) {
    if (!document_) return;
    document_->insert(text);
    changed_since_saved_ = true;
}

void WordBasic::NextCell() {
    if (!document_) return;
    document_->next_cell();
    changed_since_saved_ = true;
}

Status WordBasic::AppShow() {
    if (!document_) return Status(ErrorKind::kInvalidArgument, "no document is open");
    if (show_held_) {
        show_asked_ = true;
        return Status::Ok();
    }
    // A document as it was saved or opened is shown as that file, so that what the user saves in
    // the word processor lands in it; one with changes not saved is shown as a copy.
    fs::path target = saved_path_;
    if (target.empty() || changed_since_saved_) {
        const fs::path folder = document_temp_folder();
        if (folder.empty()) return Status(ErrorKind::kIo, "no temporary folder for the document");
        // The copy holds a seaman's personal data and lies in a shared folder: for its user only,
        // from its first byte on, under a name no other workstation took meanwhile.
        for (int tries = 0;; ++tries) {
            target = free_name(folder, readable_name_);
            Status written =
                write_package(target.string(), document_->to_package(), PackageFile::kNewPrivate);
            if (written.ok()) break;
            if (written.kind() != ErrorKind::kExists || tries >= 100) return written;
        }
    }
    shown_path_ = target;
    const DocumentSettings& settings = document_settings();
    if (settings.show) {
        settings.show(target);
        return Status::Ok();
    }
    const std::string opener = opener_program();
    if (!spawn_detached({opener, target.string()}))
        return Status(ErrorKind::kNotFound, "cannot start " + opener + " for " + target.string());
    return Status::Ok();
}

Status WordBasic::maker_finished() {
    show_held_ = false;
    if (!show_asked_) return Status::Ok();
    show_asked_ = false;
    return AppShow();
}

std::unique_ptr<WordBasic> GetComInstance(std::string_view class_name, std::string_view document) {
    if (!util::equal_ignoring_ascii_case(class_name, "word.basic")) return nullptr;
    // Without a program to show the finished document there is no word processor to fill it for.
    if (!document_settings().show && !find_program(opener_program())) return nullptr;
    auto instance = std::make_unique<WordBasic>();
    if (!document.empty() && find_document_file(std::string(document))) {
        if (!instance->FileOpen(std::string(document)).ok()) return nullptr;
    }
    return instance;
}

std::string template_path(std::string_view file_name) {
    return template_path(document_settings().program_folder, file_name);
}

std::string template_path(std::string_view program_folder, std::string_view file_name) {
    std::string path(program_folder);
    if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
    path += file_name;
    return path;
}

TemplateChoice find_template(const std::string& template_path) {
    TemplateChoice choice;
    auto found = find_document_file(template_path);
    if (!found) return choice;
    choice.found = true;
    if (sniff_format(*found) == FileFormat::kBinary && !converter_available()) {
        choice.file = ooxml_sibling(*found);
        choice.needs_converter = !choice.file;
        return choice;
    }
    choice.file = found;
    return choice;
}

std::unique_ptr<WordBasic> begin_document(const std::string& template_path) {
    const TemplateChoice choice = find_template(template_path);
    if (!choice.found) {
        stop_message("Can't Find " + template_path);
        return nullptr;
    }
    auto word = GetComInstance("word.basic", "");
    if (!word || choice.needs_converter) {
        stop_message("Microsoft Word Required ...");
        return nullptr;
    }
    Status status = word->FileNew(choice.file->string());
    if (!status.ok()) {
        stop_message("Can't Open " + template_path + std::string(util::strend) + status.message());
        return nullptr;
    }
    return word;
}

}  // namespace document
