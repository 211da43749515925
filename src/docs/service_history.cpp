/*
 * Builds a seaman's service and notes lists by walking the records that share his code in SHIPCREW
 * and HISTORY, and holds the rules for adding, editing and deleting one note. init_pic fills the
 * screen's state and hands it to refresh_exp, which rereads just the notes and so needs mkod_man
 * set first. An edit goes from propose_note or read_note through the NoteEdit buffer to save_note,
 * which finds the record again by its code, because the table handles are local to each call.
 */
#include "docs/service_history.h"

#include <algorithm>

#include "docs/seaman_tables.h"
#include "records/assignment.h"
#include "storage/locking.h"
#include "storage/record_codes.h"
#include "storage/record_fields.h"
#include "storage/table_handle.h"
#include "util/codepage.h"
#include "util/interaction.h"
#include "util/text.h"

namespace docs {
namespace {

using xbase::ErrorKind;
using xbase::Status;
using xbase::Value;

void stop_message(const std::string& text) {
    util::interaction().ask(text, util::Buttons::kOk, util::Icon::kStop);
}

// Visits the records of `logical` in `tag` whose key begins with `kod_man` and whose field
// kod_man holds it.
template <class Visit>
void for_each_of_seaman(const std::string& logical, const std::string& tag,
                        const std::string& kod_man, Visit visit) {
    if (util::blank(kod_man)) return;
    storage::TableHandle t(logical, tag, storage::TableHandle::kOwnHandle);
    if (!t || !storage::seek_key(*t, kod_man)) return;
    for (Status st = Status::Ok(); st.ok() && !t->eof(); st = t->skip()) {
        // The tag keeps equal codes together, so the first different kod_man ends the walk. The
        // compare takes untrimmed bytes: a trimmed code would end it at once where the stored one
        // is padded.
        if (storage::field_text(*t, "kod_man") != kod_man) break;
        visit(*t);
    }
}

}  // namespace

std::vector<ServiceRow> service_rows(const std::string& kod_man, xbase::Date today) {
    struct Read {
        ServiceRow row;
        std::string position;
    };
    // Rows are gathered with the rank's code beside them, and the names are looked up after the
    // walk, when the SHIPCREW handle is gone.
    std::vector<Read> read;
    for_each_of_seaman("SHIPCREW", "kod_man", kod_man, [&](xbase::Table& t) {
        const records::Assignment a = records::read_assignment(t, records::Notes::kSkipped);
        Read r;
        r.row.vessel = text_of(t, "vessel");
        r.row.from = date_text(a.dat_from);
        r.row.till = date_text(a.dat_till);
        // An open assignment counts up to today. Both end days count: 1 to 10 March is 9 + 1 = 10
        // days. Without a start, or with an end before it, days stays empty.
        const xbase::Date end = a.dat_till.empty() ? today : a.dat_till;
        if (!a.dat_from.empty() && !end.empty() && end >= a.dat_from)
            r.row.days = std::to_string(end - a.dat_from + 1);
        r.row.kod_scr = a.kod_scr;
        r.position = a.position;
        read.push_back(std::move(r));
    });
    std::vector<ServiceRow> rows;
    for (Read& r : read) {
        r.row.rank = lookup("POSITION", "kod", r.position, "name");
        rows.push_back(std::move(r.row));
    }
    return rows;
}

std::string NoteRow::shown_text() const {
    std::string out;
    for (size_t i = 0; i < rem.size(); ++i) {
        const char c = rem[i];
        // A CR LF pair is one line end and gives one blank, so "a\r\nb" becomes "a b", while two
        // bare LFs give two blanks.
        if (c == '\r' || c == '\n') {
            out += ' ';
            if (c == '\r' && i + 1 < rem.size() && rem[i + 1] == '\n') ++i;
        } else {
            out += c;
        }
    }
    return out;
}

std::vector<NoteRow> notes_of(const std::string& kod_man) {
    std::vector<NoteRow> notes;
    for_each_of_seaman("HISTORY", "kod_man", kod_man, [&](xbase::Table& t) {
        NoteRow n;
        n.kod_hist = storage::field_text(t, "kod_hist");
        n.dat = storage::field_date(t, "dat");
        n.date_text = date_text(n.dat);
        // Converted without the trimming that text_of does, so the editor and the list start from
        // the text as stored.
        n.rem = util::tables_code_page().to_utf8(storage::field_text(t, "rem"));
        notes.push_back(std::move(n));
    });
    return notes;
}

std::string deleted_name(const NoteRow& note) {
    return util::trim(note.date_text);
}

std::string delete_title() {
    return util::delete_title(util::DeleteTitle::kSpaced);
}

DeleteResult delete_note(const NoteRow& note) {
    storage::TableHandle history("HISTORY", "kod_hist", storage::TableHandle::kOwnHandle);
    if (!history) {
        stop_message("The notes (HISTORY) cannot be opened");
        return DeleteResult::kFailed;
    }
    // The stored code is compared again after the seek, so landing on a record with another code
    // counts as not found and that note is not deleted.
    if (!storage::seek_key(*history, note.kod_hist) ||
        storage::field_text(*history, "kod_hist") != note.kod_hist) {
        stop_message("The note of " + note.date_text + " is no longer there");
        return DeleteResult::kFailed;
    }
    if (!history.lock()) return DeleteResult::kFailed;
    const Status deleted = history->mark_deleted();
    // The lock is let go whether or not the marking worked, and before stop_message asks for an
    // OK, so the record is not held while the message is up.
    const bool unlocked = history.unlock().ok();
    if (!deleted.ok() || !unlocked) {
        stop_message("The note of " + note.date_text + " cannot be deleted" +
                     (deleted.ok() ? std::string() : ": " + deleted.message()));
        return DeleteResult::kFailed;
    }
    // Reached only when the record is marked and unlocked, so a failed deletion is not noted for
    // the pack.
    storage::D_REC("HISTORY");
    return DeleteResult::kDeleted;
}

std::string note_caption(const NoteEdit& e) {
    return " << " + e.mode + " >>";
}

NoteEdit propose_note(const std::string& kod_man, xbase::Date today) {
    NoteEdit e;
    e.mode = kAddMode;
    e.kod_man = kod_man;
    e.dat = today;
    return e;
}

xbase::Result<NoteEdit> read_note(const std::string& kod_hist) {
    storage::TableHandle history("HISTORY", "kod_hist", storage::TableHandle::kOwnHandle);
    if (!history) return Status(ErrorKind::kNotFound, "The notes (HISTORY) cannot be opened");
    if (util::blank(kod_hist) || !storage::seek_key(*history, kod_hist) ||
        storage::field_text(*history, "kod_hist") != kod_hist) {
        return Status(ErrorKind::kNotFound, "The note is no longer there");
    }
    NoteEdit e;
    e.mode = kEditMode;
    e.kod_hist = kod_hist;
    e.kod_man = storage::field_text(*history, "kod_man");
    e.dat = storage::field_date(*history, "dat");
    e.rem = util::tables_code_page().to_utf8(storage::field_text(*history, "rem"));
    return e;
}

bool check_save(const NoteEdit& e) {
    return !util::blank(e.kod_man) && !e.dat.empty();
}

xbase::Result<std::string> save_note(const NoteEdit& e) {
    // The rule behind the OK button is applied again here, before the table is opened, so a
    // refused note touches nothing.
    if (!check_save(e)) return Status(ErrorKind::kInvalidArgument, "The note has no date");
    storage::TableHandle history("HISTORY", "kod_hist", storage::TableHandle::kOwnHandle);
    if (!history) return Status(ErrorKind::kNotFound, "The notes (HISTORY) cannot be opened");
    xbase::Table& t = *history;
    const std::string rem = util::tables_code_page().from_utf8(e.rem);
    // Shared by EDIT and ADD. The text is put only if the date was accepted, and the first fault
    // is the one returned.
    auto write = [&](xbase::Table& table) {
        Status st = table.put("dat", Value::OfDate(e.dat));
        if (st.ok()) st = table.put("rem", Value::Text(rem));
        return st;
    };
    if (e.mode == kEditMode) {
        if (util::blank(e.kod_hist) || !storage::seek_key(t, e.kod_hist) ||
            storage::field_text(t, "kod_hist") != e.kod_hist) {
            return Status(ErrorKind::kNotFound, "The note is no longer there");
        }
        if (!history.lock()) return Status(ErrorKind::kRecordInUse, "The note cannot be locked");
        // The seek ran before the lock was held, so another user may have deleted the note in
        // between. Only under the lock is the answer firm.
        if (t.deleted()) {
            const bool unlocked = history.unlock().ok();  // nothing was written
            return with_undo(Status(ErrorKind::kNotFound, "The note was deleted meanwhile"),
                             unlocked, "letting its lock go");
        }
        const Status written = write(t);
        // The unlock runs even after a failed write, and the write's own fault is reported ahead
        // of an unlock that failed.
        const bool unlocked = history.unlock().ok();
        if (!written.ok()) return written;
        if (!unlocked) return Status(ErrorKind::kIo, "The note cannot be written");
        return e.kod_hist;
    }
    // An append counts only if it reports success, the record count has grown and the table stands
    // on a record. Otherwise the puts below could land on an existing note.
    const uint32_t before = t.record_count();
    if (!history.append() || t.record_count() == before || t.eof()) {
        return Status(ErrorKind::kRecordInUse, "No note can be added");
    }
    // From here on the new record exists, so a fault does not return at once. It is kept in
    // written, which skips the remaining puts and leads to the undo below.
    const std::string kod_hist = storage::new_name("HIST");
    Status written = kod_hist.empty() ? Status(ErrorKind::kIo, "No code for the new note")
                                      : t.put("kod_hist", Value::Text(kod_hist));
    if (written.ok()) written = t.put("kod_man", Value::Text(e.kod_man));
    if (written.ok()) written = write(t);
    // The short circuit marks the record deleted only after a fault. The marking and the unlock
    // must then both succeed, or with_undo adds to the message that the removal failed too.
    const bool undone = written.ok() || t.mark_deleted().ok();
    const bool unlocked = history.unlock().ok();
    if (!written.ok()) return with_undo(written, undone && unlocked, "removing the new note");
    if (!unlocked) return Status(ErrorKind::kIo, "The note cannot be written");
    return kod_hist;
}

HistoryControls controls_of(const HistoryState& s) {
    HistoryControls c;
    c.generate_enabled = !util::blank(s.mkod_man);
    c.edit_enabled = !s.notes.empty();
    return c;
}

// Resets everything but document, so the chosen document survives a change of seaman. A blank
// kod_man returns the emptied state before any table is opened.
HistoryState init_pic(HistoryState s, const std::string& kod_man, xbase::Date today) {
    s.mkod_man = kod_man;
    s.fam_name.clear();
    s.giv_name.clear();
    s.service.clear();
    s.service_row = -1;
    s.notes.clear();
    if (util::blank(kod_man)) return s;
    s.fam_name = lookup("SEAMANS", "kod_man", kod_man, "fam_name");
    s.giv_name = lookup("SEAMANS", "kod_man", kod_man, "giv_name");
    s.service = service_rows(kod_man, today);
    // Three assignments select row 2. An empty list gives -1, which selected_assignment takes as
    // no selection.
    s.service_row = static_cast<int>(s.service.size()) - 1;
    return refresh_exp(std::move(s));
}

HistoryState refresh_exp(HistoryState s) {
    s.notes = notes_of(s.mkod_man);
    return s;
}

std::string selected_assignment(const HistoryState& s) {
    if (s.service_row < 0 || s.service_row >= static_cast<int>(s.service.size())) return {};
    return s.service[s.service_row].kod_scr;
}

}  // namespace docs
