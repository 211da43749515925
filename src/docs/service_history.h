// The Service History screen's data without widgets: a seaman's service (the shared service list
// hist: the crew assignments), the seaman's dated notes (HISTORY, in the order of the tag kod_man)
// with their deletion, the note editor's rules (ed_hist), and the screen's state with what its
// controls enable.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/xbase/date.h"
#include "platform/xbase/status.h"

namespace docs {

inline constexpr const char* kEditMode = "EDIT";
inline constexpr const char* kAddMode = "ADD";

// One row of the service list: an assignment of the seaman, oldest first. The texts are UTF-8.
struct ServiceRow {
    std::string vessel;   // the vessel's name
    std::string rank;     // the rank's name
    std::string from;     // dd.mm.yyyy
    std::string till;     // dd.mm.yyyy, empty while on board
    std::string days;     // days served up to the end date (or today), as a whole number
    std::string kod_scr;  // the sixth column: the assignment's code (bytes)
    std::array<std::string, 5> cells() const { return {vessel, rank, from, till, days}; }
};

// The seaman's assignments (SHIPCREW), by start date, with the rank's English name.
std::vector<ServiceRow> service_rows(const std::string& kod_man, xbase::Date today);

// One note of the seaman, in the order of the tag kod_man (seaman, vessel, date).
struct NoteRow {
    std::string kod_hist;  // bytes, the hidden column
    xbase::Date dat;
    std::string date_text;  // dd.mm.yyyy, empty for no date
    std::string rem;        // the whole text, UTF-8, line ends as stored
    // The text as the list shows it: its line ends replaced by blanks.
    std::string shown_text() const;
};

std::vector<NoteRow> notes_of(const std::string& kod_man);

enum class DeleteResult { kDeleted, kFailed };

// How the question before a note is deleted names it: the note's date, trimmed; and the
// question's title, the product's name + " ** Delete **".
std::string deleted_name(const NoteRow& note);
std::string delete_title();
// Deletes the note found by its code under its record lock and notes the deletion for the next
// pack (asked first by the screen). A note that cannot be found, locked or deleted is said with a
// stop icon.
DeleteResult delete_note(const NoteRow& note);

// The note editor's buffer.
struct NoteEdit {
    std::string mode = kAddMode;
    std::string kod_hist;  // empty for ADD
    std::string kod_man;
    xbase::Date dat;
    std::string rem;  // UTF-8
};

// " << " + mode + " >>".
std::string note_caption(const NoteEdit& e);
// ADD: the seaman, today's date and no text.
NoteEdit propose_note(const std::string& kod_man, xbase::Date today);
// EDIT: the note `kod_hist` with its text; refused when it is gone.
xbase::Result<NoteEdit> read_note(const std::string& kod_hist);
// OK is allowed for a note with a seaman and a date.
bool check_save(const NoteEdit& e);
// OK: writes the note (a new one with a code of the family "HIST") and then its text; the
// note's code. Refused when the table cannot be opened, the note is gone, or the record cannot
// be locked or written; a failed ADD leaves its appended record deleted.
xbase::Result<std::string> save_note(const NoteEdit& e);

// The screen's state: the seaman shown, its names, the document chosen.
enum class HistoryDocument { kApplicationForm = 1, kSpravka, kReference, kOtherDocuments };
inline constexpr std::array<const char*, 4> kDocumentChoices = {
    "Application Form", "Справка о Плавании", "Penalty & Other", "Другие документы ..."};

struct HistoryState {
    std::string mkod_man;  // bytes; empty: none
    std::string fam_name;  // UTF-8, trimmed
    std::string giv_name;
    HistoryDocument document = HistoryDocument::kApplicationForm;
    std::vector<ServiceRow> service;
    int service_row = -1;  // the selected row of the service list
    std::vector<NoteRow> notes;
};

struct HistoryControls {
    bool generate_enabled = false;  // "Generate Document": only while a seaman is shown
    bool edit_enabled = false;      // "EDIT": the notes list has rows
};

HistoryControls controls_of(const HistoryState& s);

// init_pic(mKod_man): with a seaman, its names, its service list with the last row selected and
// its notes; without, all emptied.
HistoryState init_pic(HistoryState s, const std::string& kod_man, xbase::Date today);
// refresh_exp: the notes list read again.
HistoryState refresh_exp(HistoryState s);
// The code of the assignment of the selected service row; empty when none is selected.
std::string selected_assignment(const HistoryState& s);

}  // namespace docs
