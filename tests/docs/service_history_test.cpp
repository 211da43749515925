// The Service History screen's data and documents on the demo installation: the service list and
// the notes of a seaman, deleting and editing notes, and the three documents bookmark by bookmark.
#include <gtest/gtest.h>

#include "docs/service_history.h"
#include "docs_fixture.h"

namespace docs::testing {
namespace {

using Strings = std::vector<std::string>;

// Turns the rows into pairs of date and one-line text, so a single comparison checks number, order
// and content, and a failure prints readable strings.
std::vector<Strings> note_rows(const std::vector<NoteRow>& notes) {
    std::vector<Strings> out;
    for (const NoteRow& n : notes) out.push_back({n.date_text, n.shown_text()});
    return out;
}

// Adds nothing to DocsTest; the separate type gives these tests a suite name of their own.
class ServiceHistoryTest : public DocsTest {};

TEST_F(ServiceHistoryTest, InitPicShowsTheSeamansServiceAndNotesInDateOrder) {
    const xbase::Date today = util::today();
    // init_pic() takes the previous state and returns the new one. An empty state stands for a
    // screen just opened.
    HistoryState s = init_pic({}, seaman("IVANOV"), today);
    EXPECT_EQ(s.fam_name, "IVANOV");
    EXPECT_EQ(s.giv_name, "SERGEY");
    ASSERT_EQ(s.service.size(), 1u);
    // The last cell counts days with both ends included: 4 to 24 December is 20 days apart, which
    // gives 21. The end date is empty, so today closes the period.
    EXPECT_EQ(s.service[0].cells(),
              (std::array<std::string, 5>{"ARCTIC STAR", "MASTER", "04.12.2026", "", "21"}));
    EXPECT_EQ(s.service_row, 0) << "the last row is selected";
    EXPECT_FALSE(selected_assignment(s).empty());
    // The tag kod_man orders by seaman, vessel, date: the office's remarks (no vessel) first.
    EXPECT_EQ(
        note_rows(s.notes),
        (std::vector<Strings>{
            {"25.10.2026", "Late return from shore leave in Rotterdam. Warned by the master."},
            {"14.11.2026", "Commended by the master for the cargo hold repair."},
            {"04.12.2026", "Signed on ARCTIC STAR."}}));
    EXPECT_TRUE(controls_of(s).generate_enabled);
    EXPECT_TRUE(controls_of(s).edit_enabled);

    // An empty seaman code clears the state passed in, names, lists and selection alike, and so
    // also disables generating.
    s = init_pic(std::move(s), "", today);
    EXPECT_TRUE(s.fam_name.empty() && s.service.empty() && s.notes.empty());
    EXPECT_FALSE(controls_of(s).generate_enabled);
    EXPECT_TRUE(selected_assignment(s).empty());
}

TEST_F(ServiceHistoryTest, DeletingANoteRemovesThatNoteOnly) {
    const std::string ivanov = seaman("IVANOV");
    // The middle one of three notes is deleted, so the neighbours on both sides, compared by
    // kod_hist, show that the right row went.
    const std::vector<NoteRow> before = notes_of(ivanov);
    ASSERT_EQ(before.size(), 3u);
    // The assignments are counted before the deletion as well, to show that removing a note leaves
    // the service list alone.
    const size_t assignments = service_rows(ivanov, util::today()).size();
    EXPECT_EQ(deleted_name(before[1]), "14.11.2026");
    EXPECT_EQ(delete_title(), "Tessavo ** Delete **");

    // delete_note() removes the row without asking. Confirmation is up to the caller, which has
    // deleted_name() and delete_title() for its question.
    EXPECT_EQ(delete_note(before[1]), DeleteResult::kDeleted);
    EXPECT_TRUE(script_.questions().empty()) << "the screen asks";
    const std::vector<NoteRow> after = notes_of(ivanov);
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0].kod_hist, before[0].kod_hist);
    EXPECT_EQ(after[1].kod_hist, before[2].kod_hist);
    EXPECT_EQ(service_rows(ivanov, util::today()).size(), assignments);
    EXPECT_EQ(notes_of(seaman("PETROV")).size(), 2u) << "another seaman's notes stay";
}

TEST_F(ServiceHistoryTest, NoteEditorAddsAndEditsNotesWithTheirText) {
    const std::string petrov = seaman("PETROV");
    NoteEdit add = propose_note(petrov, util::today());
    EXPECT_EQ(note_caption(add), " << ADD >>");
    add.dat = *xbase::Date::from_ymd(2026, 12, 1);
    add.rem = "Штраф за опоздание\r\nна судно.";
    // Saving an added note returns its new four-character key. That key is the one way this test
    // gets back to the note.
    auto saved = save_note(add);
    ASSERT_TRUE(saved.ok()) << saved.status().message();
    EXPECT_EQ(saved->size(), 4u);

    auto read = read_note(*saved);
    ASSERT_TRUE(read.ok());
    // Reading a note puts the editor into EDIT mode, so the next save rewrites that row and does
    // not add another.
    EXPECT_EQ(read->mode, "EDIT");
    EXPECT_EQ(read->kod_man, petrov);
    EXPECT_EQ(read->rem, "Штраф за опоздание\r\nна судно.");
    read->rem = "Штраф снят.";
    read->dat = *xbase::Date::from_ymd(2026, 12, 2);
    ASSERT_TRUE(save_note(*read).ok());

    const std::vector<NoteRow> notes = notes_of(petrov);
    // PETROV starts with two notes. One added and then edited makes three; a fourth would mean
    // that the edit had been saved as a new note.
    ASSERT_EQ(notes.size(), 3u);
    // The edited note comes first because its new date, 2 December, lies before those of the
    // others.
    EXPECT_EQ(notes[0].date_text, "02.12.2026");
    EXPECT_EQ(notes[0].rem, "Штраф снят.");

    // An empty date is refused twice: check_save() reports it to the screen, and save_note() also
    // fails by itself when called directly.
    NoteEdit undated = propose_note(petrov, {});
    EXPECT_FALSE(check_save(undated));
    EXPECT_FALSE(save_note(undated).ok());
    // An unknown key gives an error and not an empty note.
    EXPECT_FALSE(read_note("\x01\x02\x03\x04").ok());
}

TEST_F(ServiceHistoryTest, ApplicationFormFillsEveryBookmarkInOrder) {
    auto word = gen_appform(seaman("IVANOV"), answers_, util::today());
    // On failure the returned document is null, and the first question asked, if there was one, is
    // printed as the likely reason.
    ASSERT_TRUE(word) << (script_.questions().empty() ? "" : script_.questions()[0].text);
    const document::DocumentText text = shown_text();
    const std::string plain = text.plain();
    // The given name as stored, not trimmed.
    EXPECT_NE(
        plain.find("Name: IVANOV SERGEY" + std::string(14, ' ') + "    Rank applied for: MASTER"),
        std::string::npos)
        << plain;
    EXPECT_NE(plain.find("Marital status: Married    Children:  0"), std::string::npos);
    EXPECT_NE(plain.find("Фамилия: ИВАНОВ    Имя: СЕРГЕЙ    Отчество: ИВАНОВИЧ"),
              std::string::npos);
    EXPECT_NE(plain.find("Семейное положение: Женат    Английский язык: Хорошо"),
              std::string::npos);
    EXPECT_NE(plain.find("English: Good"), std::string::npos);
    EXPECT_NE(plain.find("Fire fighting: BST 800 valid until"), std::string::npos);
    EXPECT_NE(plain.find("Дата: 24 Декабря 2026г. "), std::string::npos);
    ASSERT_EQ(text.tables.size(), 1u);
    const auto& table = text.tables[0];
    ASSERT_EQ(table.size(), 8u) << "a heading and seven services";
    // The tonnage is right-aligned text, "  23400" in seven places, so its leading blanks belong
    // to the expected value.
    EXPECT_EQ(table[1],
              (Strings{"MASTER", "NORTHERN LIGHT", "CONTAINER SHIP", "  23400", "2019-2020"}));
    // Unknown rank and tonnage stay as empty cells, which keeps the vessel, type and years in
    // their columns.
    EXPECT_EQ(table[2], (Strings{"", "VOLGA TRADER", "GENERAL CARGO", "", "2017-2018"}));
    for (size_t r = 3; r < table.size(); ++r)
        EXPECT_EQ(table[r], Strings(5, "")) << "an empty service still has its five cells";
}

TEST_F(ServiceHistoryTest, MaritalStatusZeroGivesNothingInEitherLanguage) {
    const std::string ivanov = seaman("IVANOV");
    // The zero is written explicitly, so the test does not depend on what the demo record holds.
    set_seaman_field(ivanov, "family", xbase::Value::Number(xbase::Decimal::fraction(0, 1)));
    const DocumentFill fill = application_form(ivanov, answers_, util::today());
    // Looks a bookmark up by name and returns a marker text if it is absent. This separates a
    // bookmark filled with an empty string, expected here, from one that was left out.
    auto value = [](const document::BookmarkFills& f, const std::string& name) {
        for (const auto& [bookmark, v] : f)
            if (bookmark == name) return v;
        return std::string("(not filled)");
    };
    EXPECT_EQ(value(fill.before, "maristat"), "");
    EXPECT_EQ(value(fill.after, "maristat_r"), "");
    // Another translated field still has its text, so the empty results come from the zero and not
    // from a failed lookup.
    EXPECT_EQ(value(fill.after, "english_r"), "Хорошо");
}

TEST_F(ServiceHistoryTest, SpravkaWritesTheAssignmentInRussianWithAnEmptyEndWhileOnBoard) {
    const std::string ivanov = seaman("IVANOV");
    const HistoryState s = init_pic({}, ivanov, util::today());
    // The refusal is tested before any document is made, since afterwards shown_ would no longer
    // be empty.
    EXPECT_FALSE(gen_spravka(""));
    EXPECT_TRUE(shown_.empty()) << "no assignment chosen: nothing is made";
    ASSERT_TRUE(gen_spravka(selected_assignment(s)));
    const std::string plain = shown_text().plain();
    // The vessel's name is given in Russian, while its type stays as stored, "BULK CARRIER".
    EXPECT_NE(plain.find("Дана ИВАНОВ СЕРГЕЙ ИВАНОВИЧ в том, что он действительно работал на "
                         "судне АРКТИК СТАР BULK CARRIER,"),
              std::string::npos)
        << plain;
    EXPECT_NE(plain.find("валовая вместимость ,"), std::string::npos) << "grt is only visited";
    EXPECT_NE(plain.find("в должности КАПИТАН"), std::string::npos);
    // The day is spelled out in words: the assignment's start, 04.12.2026, becomes "четвертое
    // декабря 2026 года".
    EXPECT_NE(plain.find("с четвертое декабря 2026 года"), std::string::npos);
    EXPECT_NE(plain.find("\nпо .\n"), std::string::npos) << "no end date: empty dat_till";
}

TEST_F(ServiceHistoryTest, ReferenceListsTheNotesAndIsEmptyForASeamanWithout) {
    ASSERT_TRUE(gen_refer(seaman("IVANOV")));
    document::DocumentText text = shown_text();
    EXPECT_NE(text.plain().find("Name: IVANOV SERGEY"), std::string::npos);
    ASSERT_EQ(text.tables.size(), 1u);
    // Four rows are the heading and three notes. The template's empty row takes the first note and
    // does not remain as an extra row.
    ASSERT_EQ(text.tables[0].size(), 4u);
    // The document keeps the line break stored inside the note, whereas shown_text() on the screen
    // joins the two lines with a space.
    EXPECT_EQ(text.tables[0][1],
              (Strings{"25.10.2026",
                       "Late return from shore leave in Rotterdam.\nWarned by the "
                       "master."}));

    // Russian, through refer_to_wrd into a document of its own.
    const DocumentFill russian = reference(seaman("PETROV"), records::Language::kRussian);
    // reference() returns the fills without opening a document, so the Russian values can be
    // compared directly.
    EXPECT_EQ(russian.before,
              (document::BookmarkFills{{"mr", "ПЕТРОВ АНДРЕЙ ПЕТРОВИЧ"}, {"position", "СТАРПОМ"}}));
    EXPECT_EQ(russian.rows.front(),
              (Strings{"04.12.2026", "Отличная работа при швартовке; рекомендован к повышению."}));

    const std::string smirnov = seaman("SMIRNOV");
    for (const NoteRow& note : notes_of(smirnov))
        ASSERT_EQ(delete_note(note), DeleteResult::kDeleted);
    EXPECT_TRUE(notes_of(smirnov).empty());
    ASSERT_TRUE(gen_refer(smirnov));
    text = shown_text();
    ASSERT_EQ(text.tables.size(), 1u);
    // With no notes to write, the empty row of the template stays, so the table has two rows and
    // not one.
    EXPECT_EQ(text.tables[0].size(), 2u) << "the heading and the template's empty row";
    EXPECT_EQ(text.tables[0][1], Strings(2, ""));
}

TEST_F(ServiceHistoryTest, MissingTemplateSaysWhereItLooked) {
    // Deleting the .dotx is enough to make the search fail, yet the message names the template as
    // "referenc.dot" and gives the directory in its stored form with a backslash.
    fs::remove(dir() / "referenc.dotx");
    EXPECT_FALSE(gen_refer(seaman("IVANOV")));
    ASSERT_EQ(script_.questions().size(), 1u);
    EXPECT_EQ(script_.questions()[0].text,
              "Can't Find " + util::to_stored_path(dir()) + "\\referenc.dot");
    EXPECT_TRUE(shown_.empty());
}

}  // namespace
}  // namespace docs::testing
