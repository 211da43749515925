/*
 * Carries a seaman's three papers between a Word template, a temporary file and the database.
 * generate fills a template into the temporary file, view_edit brings a stored copy back into it
 * through write_out, and both paths record the file's time in times_. free_tmpfil compares that
 * time before a file is overwritten, reopened or erased, and calls store when it differs. files_,
 * times_ and kDocumentKinds share one index, the SeamanDocument value. store and write_out choose
 * the table by whether typ_doc is empty. leave comes last, storing what changed and removing the
 * files it could settle.
 */
#include "docs/seaman_documents.h"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "docs/history_documents.h"
#include "docs/seaman_tables.h"
#include "platform/document/word_basic.h"
#include "records/assignment.h"
#include "storage/context.h"
#include "storage/record_fields.h"
#include "storage/scratch.h"
#include "storage/table_handle.h"
#include "util/codepage.h"
#include "util/constants.h"
#include "util/dates.h"
#include "util/interaction.h"
#include "util/text.h"

namespace docs {
namespace fs = std::filesystem;
using xbase::ErrorKind;
using xbase::Status;
using xbase::Value;

namespace {

void stop_message(const std::string& text) {
    util::interaction().ask(text, util::Buttons::kOk, util::Icon::kStop);
}

std::string dob(xbase::Table& s) {
    return date_text(storage::field_date(s, "birthday")) + "г., " + text_of(s, "birthplacr");
}

// Binary mode keeps the document's bytes unchanged. A file that cannot be opened is an error, not
// an empty text, so store stops before it touches the table.
xbase::Result<std::string> read_whole(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return Status(ErrorKind::kIo, "cannot read " + file.string());
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return Status(ErrorKind::kIo, "cannot read " + file.string());
    return bytes;
}

// Writes the bytes as the file, for its user only; an existing file of that name is replaced.
Status write_whole(const fs::path& file, const std::string& bytes) {
    // O_NOFOLLOW makes the open fail when the name is a symbolic link, so the bytes cannot land in
    // some other file.
    const int fd =
        ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return Status(ErrorKind::kIo, "cannot write " + file.string());
    size_t done = 0;
    // write may take fewer bytes than offered: if 4096 of 10000 are taken, the next call starts at
    // offset 4096 with 5904 left. A result of 0 or less ends the loop as a failure.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            ::close(fd);
            return Status(ErrorKind::kIo, "cannot write " + file.string());
        }
        done += static_cast<size_t>(n);
    }
    // Some file systems report a failed write only at close, so its result counts too.
    if (::close(fd) != 0) return Status(ErrorKind::kIo, "cannot write " + file.string());
    return Status::Ok();
}

// The extension a stored document's bytes show: ".docx" for an OOXML package, else ".doc".
const char* extension_of(const std::string& bytes) {
    // rfind with position 0 tests just the beginning of the bytes, without searching the rest.
    return bytes.rfind("PK\x03\x04", 0) == 0 ? ".docx" : ".doc";
}

// The error_code form does not throw; a path that cannot be examined counts as absent, as does an
// empty one.
bool present(const fs::path& file) {
    std::error_code ec;
    return !file.empty() && fs::exists(file, ec);
}

}  // namespace

// The enum's values are positions in kDocumentKinds, so a new kind must take the same place in
// both.
const DocumentKind& kind_of(SeamanDocument d) {
    return kDocumentKinds[static_cast<size_t>(d)];
}

// The key is converted to the tables' code page and compared with the raw field, while the texts
// returned are converted by text_of. A table that cannot be opened, or a kind without rows, gives
// an empty list.
std::vector<WordTemplate> find_template(const std::string& mDocum, const std::string& mRus_lat) {
    std::vector<WordTemplate> found;
    storage::TableHandle t("WORDTEMP", "docum", storage::TableHandle::kOwnHandle);
    if (!t) return found;
    const std::string key = util::tables_code_page().from_utf8(mDocum);
    if (!storage::seek_key(*t, key)) return found;
    // seek_key lands on a row of the kind and the tag keeps such rows together, so the first
    // different docum ends the list. A failed skip ends it too, keeping what was found.
    for (Status st = Status::Ok(); st.ok() && !t->eof(); st = t->skip()) {
        if (storage::field_trimmed(*t, "docum") != key) break;
        WordTemplate w{text_of(*t, "docum"), text_of(*t, "rus_lat"), text_of(*t, "fname"),
                       text_of(*t, "docname")};
        // The language letter matches in either case, "r" as well as "R". A row without a file
        // name is left out, since there would be no template to open.
        if (util::upper_ascii(w.rus_lat) == util::upper_ascii(mRus_lat) && !w.fname.empty())
            found.push_back(std::move(w));
    }
    return found;
}

// Built once, on the first call; the reference stays valid until the program ends.
const std::vector<WordTemplate>& installation_templates() {
    static const std::vector<WordTemplate> templates = {
        {"REFER", "L", "refer_l.dotx", "Reference"},
        {"REFER", "R", "refer_r.dotx", "Характеристика"},
        {"FORM_2", "L", "form2_l.dotx", "Form 2"},
        {"FORM_2", "R", "form2_r.dotx", "Форма 2"},
        {"FORM_8", "L", "form8_l.dotx", "Form 8"},
        {"FORM_8", "R", "form8_r.dotx", "Форма 8"},
    };
    return templates;
}

// Walks the seaman's SHIPCREW rows in tag order and stops at the first that covers the day. The
// result is the rank, then т/х and the vessel's name in quotes, or the rank alone when no vessel
// was found.
std::string form_position(const std::string& kod_man, xbase::Date today) {
    std::string position, vessel;
    {
        storage::TableHandle crew("SHIPCREW", "kod_man", storage::TableHandle::kOwnHandle);
        if (!util::blank(kod_man) && crew && storage::seek_key(*crew, kod_man)) {
            for (Status st = Status::Ok(); st.ok() && !crew->eof(); st = crew->skip()) {
                if (storage::field_text(*crew, "kod_man") != kod_man) break;
                const records::Assignment a =
                    records::read_assignment(*crew, records::Notes::kSkipped);
                // Both ends are inclusive: an assignment from the 1st till the 20th covers the 1st
                // and the 20th but not the 21st. An empty dat_till means still open; a row without
                // dat_from is passed over.
                if (!a.dat_from.empty() && a.dat_from <= today &&
                    (a.dat_till.empty() || a.dat_till >= today)) {
                    position = a.position;
                    vessel = a.vessel;
                    break;
                }
            }
        }
    }
    // The test is on the vessel, not the rank: a covering assignment that names no vessel also
    // falls through to the seaman's own rank.
    if (!vessel.empty()) {
        return lookup("POSITION", "kod", position, "namer") + " т/х \"" +
               lookup("VESSEL", "shipfile", vessel, "shipnamer") + "\"";
    }
    return lookup("POSITION", "kod", stored_field("SEAMANS", "kod_man", kod_man, "position"),
                  "namer");
}

namespace {

// Opens the seaman's record; the fields below read from it.
template <class Read>
document::BookmarkFills with_seaman(const std::string& kod_man, Read read) {
    // The table is open only while read runs, so read must return finished texts and keep no
    // reference to the record. A blank code, an unopened table or an unknown seaman gives an empty
    // list of fills.
    storage::TableHandle seamans("SEAMANS", "kod_man", storage::TableHandle::kOwnHandle);
    if (util::blank(kod_man) || !seamans || !storage::seek_key(*seamans, kod_man)) return {};
    return read(*seamans);
}

std::string day_text(xbase::Date today) {
    return today.empty() ? std::string() : number_text(today.day(), 2);
}
std::string month_text(xbase::Date today) {
    return today.empty() ? std::string() : std::string(util::genitive_month(today.month()));
}

}  // namespace

// The position is worked out first because it comes from other lookups than the seaman's record
// passed to the lambda.
document::BookmarkFills form2_fields(const std::string& kod_man, xbase::Date today) {
    const std::string position = form_position(kod_man, today);
    return with_seaman(kod_man, [&](xbase::Table& s) {
        document::BookmarkFills f = {
            {"fio", russian_names(s)}, {"dob", dob(s)}, {"position", position}};
        const int height = storage::field_whole(s, "height");
        if (height != 0) f.push_back({"height", number_text(height, 3)});
        const std::string eyes = text_of(s, "eyes");
        if (!eyes.empty()) f.push_back({"eyes", eyes});
        const std::string primety = text_of(s, "primety");
        // Unlike height and eyes, this bookmark is always filled: no distinguishing marks is
        // stated as "нет".
        f.push_back({"primety", primety.empty() ? "нет" : primety});
        f.push_back({"date1", day_text(today)});
        f.push_back({"date2", month_text(today) + " " + std::to_string(today.year()) + " года"});
        return f;
    });
}

// Here the month and the year go to separate bookmarks, date2 and date3, where Form 2 puts both in
// date2. The bookmark names must match those in the templates.
document::BookmarkFills form8_fields(const std::string& kod_man, xbase::Date today) {
    const std::string position = form_position(kod_man, today);
    return with_seaman(kod_man, [&](xbase::Table& s) {
        return document::BookmarkFills{{"passport", text_of(s, "passport")},
                                       {"fio", russian_names(s)},
                                       {"dob", dob(s)},
                                       {"position", position},
                                       {"date1", day_text(today)},
                                       {"date2", month_text(today)},
                                       {"date3", std::to_string(today.year()) + " г."}};
    });
}

// All three names are fixed here, whether or not the files ever come to exist: with t "123" the
// reference is "Характеристика 123.doc". write_out may later change an extension.
WrdDocs::WrdDocs(std::string kod_man, fs::path temp_folder, std::string t, xbase::Date today)
    : kod_man_(std::move(kod_man)), folder_(std::move(temp_folder)), today_(today) {
    for (size_t n = 0; n < files_.size(); ++n)
        files_[n] = folder_ / (std::string(kDocumentKinds[n].file_stem) + " " + t + ".doc");
    // Loads the list for the opening choice, the reference in English, so templates() is filled
    // before the user chooses anything.
    find_templates();
}

WrdDocs WrdDocs::open(const std::string& kod_man, xbase::Date today) {
    const fs::path folder = storage::os_path(storage::context().temp_folder());
    // The folder is shared by every workstation: a name none of whose files is there yet, moving
    // on by one hundredth as the scratch tables do.
    const long now = std::stol(storage::NAME_TMP());
    std::string t = storage::NAME_TMP(now);
    for (long step = 0; step < 1000; ++step) {
        t = storage::NAME_TMP(now + step);
        bool taken = false;
        // A t counts as free only when all six names are absent, three kinds with two extensions
        // each; .docx is tested because write_out can switch a file to it.
        for (const DocumentKind& kind : kDocumentKinds) {
            for (const char* extension : {".doc", ".docx"})
                taken =
                    taken || present(folder / (std::string(kind.file_stem) + " " + t + extension));
        }
        if (!taken) break;
    }
    return WrdDocs(kod_man, folder, t, today);
}

// Runs after each change of kind or language. Indexes into the old list mean nothing in the new
// one, so the choice goes back to the first row, or to -1 when there is none.
void WrdDocs::find_templates() {
    templates_ = find_template(kind_of(document_).docum,
                               language_ == records::Language::kRussian ? "R" : "L");
    chosen_ = templates_.empty() ? -1 : 0;
}

void WrdDocs::choose_document(SeamanDocument d) {
    document_ = d;
    find_templates();
}

void WrdDocs::choose_language(records::Language language) {
    language_ = language;
    find_templates();
}

// An index outside the list, -1 included, leaves the earlier choice standing.
void WrdDocs::choose_template(int index) {
    if (index >= 0 && index < static_cast<int>(templates_.size())) chosen_ = index;
}

const fs::path& WrdDocs::tmp_filnam(SeamanDocument d) const {
    return files_[at(d)];
}

bool WrdDocs::is_stored(SeamanDocument d) const {
    const DocumentKind& kind = kind_of(d);
    if (util::blank(kod_man_)) return false;
    // An empty typ_doc marks the reference, which lives in a field of the seaman's own record, so
    // the record's existence is not enough and the field must hold something.
    if (*kind.typ_doc == '\0') {
        storage::TableHandle seamans("SEAMANS", "kod_man", storage::TableHandle::kOwnHandle);
        if (!seamans || !storage::seek_key(*seamans, kod_man_)) return false;
        return !storage::field_text(*seamans, "refer").empty();
    }
    // The seek key is the seaman's code followed directly by the type, "2" or "8", which tells the
    // two forms apart under one tag.
    storage::TableHandle docs("ACC_DOCS", "kod_man", storage::TableHandle::kOwnHandle);
    return docs && storage::seek_key(*docs, kod_man_ + kind.typ_doc);
}

// The temporary file is tried first, which spares opening a table when a document was already made
// or loaded.
bool WrdDocs::view_enabled() const {
    return present(files_[at(document_)]) || is_stored(document_);
}

// Copies the temporary file whole into the database and, on success alone, takes its time as the
// new mark. After a failure times_ is unchanged, so the file still counts as changed and the next
// free_tmpfil tries again.
Status WrdDocs::store(SeamanDocument d) {
    const fs::path& file = files_[at(d)];
    auto bytes = read_whole(file);
    if (!bytes.ok()) return bytes.status();
    // Taken before the table work: a save that arrives during it leaves a different time and is
    // stored on the next check.
    const FileTime time = file_time(file);
    const DocumentKind& kind = kind_of(d);
    if (*kind.typ_doc == '\0') {
        storage::TableHandle seamans("SEAMANS", "kod_man", storage::TableHandle::kOwnHandle);
        if (!seamans) return Status(ErrorKind::kNotFound, "the seamen (SEAMANS) cannot be opened");
        if (!storage::seek_key(*seamans, kod_man_))
            return Status(ErrorKind::kNotFound, "the seaman is no longer in the register");
        if (!seamans.lock()) return Status(ErrorKind::kRecordInUse, "the seaman cannot be locked");
        const Status written = seamans->put("refer", Value::Text(*bytes));
        // The unlock runs before either result is judged, so a failed put does not return with the
        // record still locked. The put's error is reported ahead of the unlock's.
        const bool unlocked = seamans.unlock().ok();
        if (!written.ok()) return written;
        if (!unlocked) return Status(ErrorKind::kIo, "the seaman's record cannot be written");
    } else {
        storage::TableHandle docs("ACC_DOCS", "kod_man", storage::TableHandle::kOwnHandle);
        if (!docs) return Status(ErrorKind::kNotFound, "the documents (ACC_DOCS) cannot be opened");
        const std::string key = kod_man_ + kind.typ_doc;
        bool created = false;
        if (!storage::seek_key(*docs, key)) {
            // The count is kept because an append is believed only if the table grew and stands on
            // a record; otherwise the puts below would go to the wrong place.
            const uint32_t before = docs->record_count();
            if (!docs.append() || docs->record_count() == before || docs->eof())
                return Status(ErrorKind::kRecordInUse, "no document record can be added");
            created = true;
            // Only name_doc needs converting from the source's UTF-8; the document itself goes
            // into rep_acc byte for byte.
            const util::CodePage& page = util::tables_code_page();
            Status st = docs->put("kod_man", Value::Text(kod_man_));
            if (st.ok()) st = docs->put("typ_doc", Value::Text(kind.typ_doc));
            if (st.ok()) st = docs->put("name_doc", Value::Text(page.from_utf8(kind.name_doc)));
            if (!st.ok()) {
                // A record with half its key fields is deleted again, and with_undo is told
                // whether both the deletion and the unlock worked.
                const bool undone = docs->mark_deleted().ok();
                const bool unlocked = docs.unlock().ok();
                return with_undo(st, undone && unlocked, "removing the new document record");
            }
        } else if (!docs.lock()) {
            return Status(ErrorKind::kRecordInUse, "the document record cannot be locked");
        }
        // A found record has been locked above, a new one carries its key fields; from here both
        // take the same path through put and unlock.
        const Status written = docs->put("rep_acc", Value::Text(*bytes));
        // No record of a form without its file.
        const bool undone = written.ok() || !created || docs->mark_deleted().ok();
        const bool unlocked = docs.unlock().ok();
        if (!written.ok())
            return with_undo(written, undone && unlocked, "removing the new document record");
        if (!unlocked) return Status(ErrorKind::kIo, "the document record cannot be written");
    }
    // Reached only when the put and the unlock both succeeded.
    times_[at(d)] = time;
    return Status::Ok();
}

// True tells the caller the file may be overwritten, reopened or erased without losing the user's
// work. The callers make sure the file exists first. The release check comes before the time,
// since a file still held may yet change.
bool WrdDocs::free_tmpfil(SeamanDocument d) {
    const fs::path& file = files_[at(d)];
    if (!file_is_free(file)) return false;
    // Tested for equality, not for newer: a file put back with an older time is also stored.
    if (file_time(file) == times_[at(d)]) return true;
    const Status stored = store(d);
    if (stored.ok()) return true;
    stop_message(std::string("Can't Store ") + kind_of(d).named + std::string(util::strend) +
                 stored.message());
    return false;
}

// Returns false so that generate and view_edit can report and leave in one statement.
bool WrdDocs::busy_message(SeamanDocument d) {
    stop_message(files_[at(d)].string() + " Is Opened By Another Application ...");
    return false;
}

// Builds the document in the temporary file and shows it. Nothing reaches the database here: that
// waits until the user saves and free_tmpfil sees the new time.
bool WrdDocs::generate() {
    const SeamanDocument d = document_;
    // Asked only when there is something to replace, with No as the default answer; any answer but
    // Yes leaves everything as it was.
    if (view_enabled() &&
        util::interaction().ask("Do You Want To Generate New Document?", util::Buttons::kYesNo,
                                util::Icon::kQuestion, util::Answer::kNo) != util::Answer::kYes) {
        return false;
    }
    const fs::path& file = files_[at(d)];
    // Edits saved from the previous document are stored before the new one takes over its file.
    if (present(file) && !free_tmpfil(d)) return busy_message(d);

    const std::string fname = chosen_ >= 0 ? util::trim(templates_[chosen_].fname) : std::string();
    auto word = document::begin_document(document::template_path(
        storage::context().program_folder(), util::tables_code_page().from_utf8(fname)));
    if (!word) return false;
    // The file is given its place before any filling; if this save fails, the filling is skipped
    // and the message below is shown.
    Status saved = word->FileSaveAs(file.string());
    if (saved.ok()) {
        // Only the reference is passed the language. For the forms it affects which template was
        // chosen, not the data filled in.
        switch (d) {
            case SeamanDocument::kReference:
                refer_to_wrd(*word, kod_man_, language_);
                break;
            case SeamanDocument::kForm2:
                document::fill_bookmarks(*word, form2_fields(kod_man_, today_));
                break;
            case SeamanDocument::kForm8:
                document::fill_bookmarks(*word, form8_fields(kod_man_, today_));
                break;
        }
        // The word processor is shown the watched file itself, filled.
        saved = word->FileSaveAs(file.string());
    }
    if (!saved.ok()) {
        stop_message("Can't Write " + file.string() + std::string(util::strend) + saved.message());
        return false;
    }
    // The file holds the seaman's personal data in a shared folder: for its user only. (A file
    // system without modes keeps what it gives; the document is no less made.)
    std::error_code ec;
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace,
                    ec);
    // Must follow the last save, or the program's own writing would look like the user's. A
    // document generated but never saved in the word processor is therefore erased by leave
    // without being stored.
    times_[at(d)] = file_time(file);
    return document::show_document(*word);
}

// Loads the stored copy into the temporary file. An unopened table, a missing record or an empty
// field gives Ok with had_copy false; an error means the file could not be written.
Status WrdDocs::write_out(SeamanDocument d, bool& had_copy) {
    had_copy = false;
    const DocumentKind& kind = kind_of(d);
    std::string bytes;
    if (*kind.typ_doc == '\0') {
        storage::TableHandle seamans("SEAMANS", "kod_man", storage::TableHandle::kOwnHandle);
        if (!seamans || !storage::seek_key(*seamans, kod_man_)) return Status::Ok();
        bytes = storage::field_text(*seamans, "refer");
    } else {
        storage::TableHandle docs("ACC_DOCS", "kod_man", storage::TableHandle::kOwnHandle);
        if (!docs || !storage::seek_key(*docs, kod_man_ + kind.typ_doc)) return Status::Ok();
        bytes = storage::field_text(*docs, "rep_acc");
    }
    if (bytes.empty()) return Status::Ok();
    // Works on a copy of the path, so files_ keeps its old name if the write fails. Bytes of an
    // OOXML package turn "Форма_2 123.doc" into "Форма_2 123.docx", and later calls use that name.
    fs::path file = files_[at(d)];
    file.replace_extension(extension_of(bytes));
    XB_RETURN_IF_ERROR(write_whole(file, bytes));
    files_[at(d)] = file;
    // Marks the file as just loaded, so viewing it without saving does not store it back.
    times_[at(d)] = file_time(file);
    had_copy = true;
    return Status::Ok();
}

bool WrdDocs::view_edit() {
    const SeamanDocument d = document_;
    // An existing temporary file is preferred to the stored copy, as it may hold later text;
    // free_tmpfil first stores any saved changes.
    if (present(files_[at(d)])) {
        if (!free_tmpfil(d)) return busy_message(d);
    } else {
        bool had_copy = false;
        const Status written = write_out(d, had_copy);
        if (!written.ok()) {
            stop_message("Can't Write " + files_[at(d)].string() + std::string(util::strend) +
                         written.message());
            return false;
        }
        // A form without a copy ends here without a message; the reference goes on and is answered
        // by "Can not find Document" below.
        if (!had_copy && d != SeamanDocument::kReference) return false;
    }
    auto word = document::GetComInstance("word.basic", "");
    if (!word) {
        stop_message("Microsoft Word Required ...");
        return false;
    }
    // files_ is read after write_out, so this is the name with the extension that fits the bytes.
    const fs::path& file = files_[at(d)];
    if (!present(file)) {
        stop_message("Can not find Document");
        return false;
    }
    const Status opened = word->FileOpen(file.string());
    if (!opened.ok()) {
        stop_message("Can't Open " + file.string() + std::string(util::strend) + opened.message());
        return false;
    }
    return document::show_document(*word);
}

// Settles each file on its own, so one that is busy or cannot be stored does not hold back the
// others.
void WrdDocs::leave() {
    for (size_t n = 0; n < files_.size(); ++n) {
        const SeamanDocument d = static_cast<SeamanDocument>(n);
        const fs::path& file = files_[n];
        if (!present(file)) continue;
        // Each Retry tests the file afresh; only a free file, or an answer other than Retry, ends
        // the loop.
        for (;;) {
            if (file_is_free(file)) {
                if (!free_tmpfil(d)) break;  // not stored: said, and the file is kept
                std::error_code ec;
                // Comes after free_tmpfil has returned true, so saved changes are already in the
                // database. A failed removal is ignored and does not stop the window from closing.
                fs::remove(file, ec);
                break;
            }
            const util::Answer answer = util::interaction().ask(
                file.string() + " Is Opened By Another Application ..." +
                    std::string(util::strend) + " Do You Want To Save " + kind_of(d).named + " ?",
                util::Buttons::kRetryCancel, util::Icon::kExclamation);
            if (answer != util::Answer::kRetry) break;
        }
    }
}

}  // namespace docs
