/*
 * Builds the Service History documents in two separate stages. application_form, spravka and
 * reference only read the tables and return a DocumentFill, so the contents can be worked out with
 * no word processor open. fill_document then plays that fill into an open document. The gen_
 * functions join the stages: begin opens the template, AppShow is called, the fill is played, and
 * show lets the word processor see the result. A failed AppShow or a failed finish gives the
 * caller null instead of the document.
 */
#include "docs/history_documents.h"

#include "docs/seaman_tables.h"
#include "docs/service_history.h"
#include "records/assignment.h"
#include "storage/context.h"
#include "storage/record_fields.h"
#include "storage/table_handle.h"
#include "util/codepage.h"
#include "util/dates.h"
#include "util/text.h"

namespace docs {
namespace {

// A field of the current record as a document shows it: a date as its text (empty for none),
// a text trimmed.
std::string shown_value(xbase::Table& t, std::string_view field) {
    // A field that cannot be read gives an empty text, so it leaves one bookmark empty and the
    // rest of the form is still filled.
    auto value = t.get(field);
    if (!value.ok()) return {};
    // The kind of the stored value decides, not the field's name, so kCertificates can mix dates
    // and texts without marking which is which.
    if (value->kind() == xbase::Value::Kind::kDate) return date_text(value->date());
    return text_of(t, field);
}

// The space goes in only once something has been written, so an empty first part leaves no leading
// space: {"", "Tanker"} gives "Tanker".
std::string joined(std::initializer_list<std::string> parts) {
    std::string out;
    for (const std::string& part : parts) {
        if (!out.empty()) out += ' ';
        out += part;
    }
    return out;
}

// The documents and certificates of the form: bookmark, field.
constexpr std::pair<const char*, const char*> kCertificates[] = {
    {"medic", "medic"},          {"medic_d", "medic_d"},   {"cert", "cert"},
    {"cert_d", "cert_d"},        {"cert_c", "cert_c"},     {"cert_c2", "cert_c2"},
    {"cert2", "cert2"},          {"cert2_d", "cert2_d"},   {"cert2_c", "cert2_c"},
    {"cert2_c2", "cert2_c2"},    {"endor", "endor"},       {"endor_d", "endor_d"},
    {"endor_c", "endor_c"},      {"med_aid", "med_aid"},   {"med_aid_d", "med_aid_d"},
    {"plots", "plots"},          {"plots_d", "plots_d"},   {"surv", "surv"},
    {"surv_d", "surv_d"},        {"radar", "radar"},       {"radar_d", "radar_d"},
    {"radar2", "radar2"},        {"radar2_d", "radar2_d"}, {"fire", "fare"},
    {"fire_d", "fare_d"},        {"cow", "cow"},           {"cow_d", "cow_d"},
    {"operat", "operat"},        {"operat_d", "operat_d"}, {"passport", "passport"},
    {"passport_d", "passport_d"}};

// Null when no document could be made, which each maker tests before going on. The hold has to be
// set here, before the maker gets the document, because AppShow is the first thing a maker calls
// on it.
std::unique_ptr<document::WordBasic> begin(const std::string& template_file) {
    auto word = document::begin_document(
        document::template_path(storage::context().program_folder(), template_file));
    // AppShow comes at once, as the makers always did; the word processor sees the document
    // when the maker has finished.
    if (word) word->hold_show();
    return word;
}

// Takes the document over from the maker. If the word processor cannot be shown it, the failure is
// reported here, the object is destroyed on return and the maker passes null on.
std::unique_ptr<document::WordBasic> show(std::unique_ptr<document::WordBasic> word) {
    const xbase::Status shown = word->maker_finished();
    if (!shown.ok()) {
        document::report_show_failure(shown);
        return nullptr;
    }
    return word;
}

}  // namespace

// The number comes straight from a table field, so it is checked against the list before use. With
// n = 2 and column = 1 the result is list[1][1], the English text of the second row.
std::string answer_text(const std::vector<std::array<std::string, 2>>& list, int n, int column) {
    if (n < 1 || n > static_cast<int>(list.size()) || column < 0 || column > 1) return {};
    return list[n - 1][column];
}

// Fields are pushed in the order they will be filled: personal data and certificates before the
// table, the remaining answers after it.
DocumentFill application_form(const std::string& kod_man, const CodedAnswers& answers,
                              xbase::Date today) {
    DocumentFill fill;
    storage::TableHandle seamans("SEAMANS", "kod_man", storage::TableHandle::kOwnHandle);
    // The key is tested before the table, and the table before the seek that dereferences it. The
    // early return leaves the fill without fields or a table bookmark, so fill_document has
    // nothing to write.
    if (util::blank(kod_man) || !seamans || !storage::seek_key(*seamans, kod_man)) return fill;
    xbase::Table& s = *seamans;
    const util::CodePage& page = util::tables_code_page();
    // Both numbers are used twice: column 1 of the answers fills maristat and english, column 0
    // fills maristat_r and english_r.
    const int family = storage::field_whole(s, "family");
    const int english = storage::field_whole(s, "english");

    auto& f = fill.before;
    f.push_back(
        {"mr", text_of(s, "fam_name") + " " + page.to_utf8(storage::field_text(s, "giv_name"))});
    f.push_back(
        {"position", lookup("POSITION", "kod", storage::field_text(s, "position"), "name")});
    f.push_back({"bday", shown_value(s, "birthday")});
    f.push_back({"bplace", text_of(s, "birthplace")});
    f.push_back({"national", text_of(s, "national")});
    f.push_back({"maristat", answer_text(answers.mas_mari, family, 1)});
    f.push_back({"child", number_text(storage::field_whole(s, "child"), 2)});
    // Bookmark and field share a name except for fire and fire_d, which are read from the fields
    // fare and fare_d.
    for (const auto& [bookmark, field] : kCertificates)
        f.push_back({bookmark, shown_value(s, field)});

    fill.table_bookmark = "last5";
    // The table gets seven rows however many are filled in. The number is a suffix of the field
    // names: row 3 reads pos3, ves3, typ3, dwt3 and per3.
    for (int i = 1; i <= 7; ++i) {
        const std::string n = std::to_string(i);
        // A zero is shown as an empty cell, not as a figure.
        const int dwt = storage::field_whole(s, "dwt" + n);
        fill.rows.push_back({lookup("POSITION", "kod", storage::field_text(s, "pos" + n), "name"),
                             text_of(s, "ves" + n), text_of(s, "typ" + n),
                             dwt == 0 ? std::string() : number_text(dwt, 7),
                             text_of(s, "per" + n)});
    }

    auto& a = fill.after;
    a.push_back({"tts", text_of(s, "tts")});
    a.push_back({"tts_as", text_of(s, "tts_as")});
    a.push_back({"english", answer_text(answers.mas_eng, english, 1)});
    for (const char* field : {"famr", "givr", "fam2r", "address", "phone", "wife"})
        a.push_back({field, text_of(s, field)});
    a.push_back({"maristat_r", answer_text(answers.mas_mari, family, 0)});
    a.push_back({"english_r", answer_text(answers.mas_eng, english, 0)});
    a.push_back({"school", text_of(s, "school")});
    // An empty date has no month to name, so it gives an empty text instead of a partly built one.
    a.push_back({"dater", today.empty()
                              ? std::string()
                              : number_text(today.day(), 2) + " " +
                                    std::string(util::genitive_month_capitalised(today.month())) +
                                    " " + std::to_string(today.year()) + "г. "});
    return fill;
}

// Gathers the certificate from the assignment, then the seaman, then the vessel. Only a missing
// assignment ends it early; a seaman or vessel that is not found leaves its texts empty and the
// other fields are still filled.
DocumentFill spravka(const std::string& kod_scr) {
    DocumentFill fill;
    storage::TableHandle crew("SHIPCREW", "kod_scr", storage::TableHandle::kOwnHandle);
    // The stored key is compared again after the seek, so a record whose kod_scr is not exactly
    // the one asked for counts as no assignment.
    if (util::blank(kod_scr) || !crew || !storage::seek_key(*crew, kod_scr) ||
        storage::field_text(*crew, "kod_scr") != kod_scr) {
        return fill;
    }
    const records::Assignment a = records::read_assignment(*crew, records::Notes::kSkipped);
    const std::string& kod_man = a.kod_man;
    const std::string& vessel = a.vessel;
    const std::string& position = a.position;
    const xbase::Date from = a.dat_from;
    const xbase::Date till = a.dat_till;

    std::string mr;
    {
        storage::TableHandle seamans("SEAMANS", "kod_man", storage::TableHandle::kOwnHandle);
        if (seamans && storage::seek_key(*seamans, kod_man)) mr = russian_names(*seamans);
    }
    std::string ship, port, owner;
    {
        storage::TableHandle ships("VESSEL", "shipfile", storage::TableHandle::kOwnHandle);
        if (ships && storage::seek_key(*ships, vessel)) {
            ship = joined({text_of(*ships, "shipnamer"), text_of(*ships, "type")});
            // The vessel record holds only codes for its port and owner; each is turned into a
            // name through its own table.
            const std::string homeport = storage::field_text(*ships, "homeport");
            const std::string sowner = storage::field_text(*ships, "sowner");
            port = lookup("PORTS", "ports", homeport, "namer_port");
            owner = lookup("FIRM", "fkey", sowner, "namer");
        }
    }
    fill.before = {{"mr", mr}, {"vessel", ship}, {"port", port}, {"sowner", owner}};
    fill.visited = {"grt"};
    fill.after = {{"position", lookup("POSITION", "kod", position, "namer")},
                  {"dat_from", util::DAYTORUS(from)},
                  {"dat_till", util::DAYTORUS(till)}};
    return fill;
}

// An unknown or blank seaman does not end this early: the names and rank stay empty, and the table
// bookmark is set with whatever notes_of returns.
DocumentFill reference(const std::string& kod_man, records::Language language) {
    const bool IsLat = language == records::Language::kEnglish;
    DocumentFill fill;
    std::string mr, position;
    {
        storage::TableHandle seamans("SEAMANS", "kod_man", storage::TableHandle::kOwnHandle);
        if (!util::blank(kod_man) && seamans && storage::seek_key(*seamans, kod_man)) {
            mr = IsLat ? joined({text_of(*seamans, "fam_name"), text_of(*seamans, "giv_name")})
                       : russian_names(*seamans);
            const std::string rank = storage::field_text(*seamans, "position");
            position = records::name_in(language, lookup("POSITION", "kod", rank, "name"),
                                        lookup("POSITION", "kod", rank, "namer"));
        }
    }
    fill.before = {{"mr", mr}, {"position", position}};
    fill.table_bookmark = "last5";
    for (const NoteRow& note : notes_of(kod_man)) fill.rows.push_back({note.date_text, note.rem});
    return fill;
}

// The order is part of the result: fields before, table, visited bookmarks, fields after. An empty
// table_bookmark skips the table step even if rows were given.
void fill_document(document::WordBasic& word, const DocumentFill& fill) {
    document::fill_bookmarks(word, fill.before);
    if (!fill.table_bookmark.empty()) document::fill_table(word, fill.table_bookmark, fill.rows);
    for (const std::string& bookmark : fill.visited) word.EditBookmark(bookmark, 0, 0, 0, 1);
    document::fill_bookmarks(word, fill.after);
}

// Neither opens nor shows a document; the caller must already have one, as gen_refer does.
void refer_to_wrd(document::WordBasic& word, const std::string& kod_man,
                  records::Language language) {
    fill_document(word, reference(kod_man, language));
}

std::unique_ptr<document::WordBasic> gen_appform(const std::string& kod_man,
                                                 const CodedAnswers& answers, xbase::Date today) {
    auto word = begin(kApplicationTemplate);
    if (!word) return nullptr;
    if (!word->AppShow().ok()) return nullptr;
    fill_document(*word, application_form(kod_man, answers, today));
    return show(std::move(word));
}

// The blank key is refused before begin, so no document is opened and no message about a template
// appears.
std::unique_ptr<document::WordBasic> gen_spravka(const std::string& kod_scr) {
    if (util::blank(kod_scr)) return nullptr;
    auto word = begin(kSpravkaTemplate);
    if (!word) return nullptr;
    if (!word->AppShow().ok()) return nullptr;
    fill_document(*word, spravka(kod_scr));
    return show(std::move(word));
}

// The language is fixed to English here; a caller that needs Russian goes through refer_to_wrd
// with its own document.
std::unique_ptr<document::WordBasic> gen_refer(const std::string& kod_man) {
    auto word = begin(kReferenceTemplate);
    if (!word) return nullptr;
    if (!word->AppShow().ok()) return nullptr;
    refer_to_wrd(*word, kod_man, records::Language::kEnglish);
    return show(std::move(word));
}

}  // namespace docs
