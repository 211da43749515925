/*
 * Makes one document of one seaman and leaves it in a file named on the command line. The
 * arguments become an Options value, the installation is opened, and the seaman's code is looked
 * up by name in its register. The makers then run as they would behind a screen, but with an
 * interaction that answers their questions by itself and with document settings whose show
 * callback copies the finished file to the output path. Whether that callback succeeded decides
 * the exit status. The settings are shared by the whole process, so they are put back before
 * run_document returns.
 */
#include "admin/document_command.h"

#include <filesystem>
#include <optional>

#include "admin/admin_usage.h"
#include "admin/command_args.h"
#include "admin/installation.h"
#include "app/run_state.h"
#include "app/startup.h"
#include "docs/history_documents.h"
#include "docs/seaman_documents.h"
#include "docs/service_history.h"
#include "platform/document/document_settings.h"
#include "storage/record_codes.h"
#include "storage/record_fields.h"
#include "storage/scratch.h"
#include "storage/table_handle.h"
#include "util/codepage.h"
#include "util/dates.h"
#include "util/interaction.h"
#include "util/text.h"

namespace admin {
namespace fs = std::filesystem;

namespace {

// The kinds parse accepts. The last three share the WrdDocs branch of run_document, where form8 is
// the untested remainder: a kind added here without a branch of its own would be made as form8.
const char* const kKinds[] = {"appform", "spravka", "penalty", "reference", "form2", "form8"};

struct Options {
    std::string dir, kind, family, given, out, template_file;
    // Empty unless --assignment was given. A code that decodes to nothing is refused in parse, so
    // a value held here has at least one byte.
    std::optional<std::string> assignment;
    records::Language language = records::Language::kEnglish;
};

std::optional<Options> parse(const std::vector<std::string>& args, std::string& error) {
    Options o;
    std::vector<std::string> plain;
    // The handler answers true for an option it took, false for a value it refuses and nullopt for
    // a name it does not know.
    const std::optional<std::string> wrong = walk_options(
        args, plain, [&](const std::string& a, const std::string& v) -> std::optional<bool> {
            if (a == "--seaman") {
                o.family = v;
            } else if (a == "--given") {
                o.given = v;
            } else if (a == "--out") {
                o.out = v;
            } else if (a == "--template") {
                // Read only for reference, form2 and form8; the other kinds have makers that take
                // no template name.
                o.template_file = v;
            } else if (a == "--assignment") {
                o.assignment = storage::code_from_hex(v);
                return o.assignment && !o.assignment->empty();
            } else if (a == "--lang") {
                return take_language(v, o.language);
            } else {
                return std::nullopt;
            }
            return true;
        });
    // The comma operator stores the message first and then yields nullopt, so each refusal fits in
    // one return.
    if (wrong) return error = *wrong, std::nullopt;
    if (plain.size() != 2)
        return error = "a folder and a kind of document are needed", std::nullopt;
    o.dir = plain[0];
    o.kind = plain[1];
    bool known = false;
    for (const char* k : kKinds) known = known || o.kind == k;
    if (!known) return error = "no document " + o.kind, std::nullopt;
    // An option given with an empty value counts as missing here.
    if (o.family.empty() || o.out.empty())
        return error = "--seaman and --out are needed", std::nullopt;
    return o;
}

// Says every message of the makers on the error stream and answers with the default button
// (Cancel for Retry/Cancel: a command never waits for a word processor).
class CommandLineInteraction final : public util::Interaction {
  public:
    explicit CommandLineInteraction(std::ostream& err) : err_(err) {}
    std::optional<int> wait_window(const std::string& text, util::WaitMode, int) override {
        err_ << "tidvarn-admin: " << text << "\n";
        return std::nullopt;
    }
    void clear_wait_window() override {}
    std::optional<int> wait_key(int) override { return std::nullopt; }
    std::string choose_file(const util::FileRequest&) override { return {}; }

  protected:
    util::Answer show_question(const util::Question& q) override {
        // Line breaks become blanks so that a question stays on one line of the error stream.
        std::string text = q.text;
        for (char& c : text)
            if (c == '\r' || c == '\n') c = ' ';
        err_ << "tidvarn-admin: " << text << "\n";
        if (q.buttons == util::Buttons::kRetryCancel) return util::Answer::kCancel;
        return q.resolved_default();
    }

  private:
    // Not owned: the stream must outlive this object, which run_document keeps only for its own
    // call.
    std::ostream& err_;
};

// The seaman of that family (and given) name: the first in name order.
std::string find_seaman(const std::string& family, const std::string& given) {
    const util::CodePage& page = util::tables_code_page();
    // The family name is converted to the tables' code page before it is upper-cased, then padded
    // to 20 so that a given name starts right after that width. The padding also keeps a short
    // name from matching a longer one: IVAN is sought with 16 blanks behind it, which IVANOV does
    // not have.
    std::string key = util::padded(page.upper(page.from_utf8(family)), 20);
    if (!given.empty()) key += page.upper(page.from_utf8(given));
    storage::TableHandle seamans("SEAMANS", "fam_name", storage::TableHandle::kOwnHandle);
    // A table that does not open and a name that is not found both give the empty code, which the
    // caller reports as no such seaman.
    if (!seamans || !storage::seek_key(*seamans, key)) return {};
    return storage::field_text(*seamans, "kod_man");
}

}  // namespace

int run_document(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string error;
    const std::optional<Options> o = parse(args, error);
    if (!o) {
        err << "tidvarn-admin: " << error << "\n" << command_synopsis("document");
        return 2;
    }
    const xbase::Date today = util::today();
    auto installation = Installation::open(o->dir, std::to_string(today.year()));
    if (!installation.ok()) {
        err << "tidvarn-admin: " << installation.status().message() << "\n";
        return 1;
    }
    const std::string kod_man = find_seaman(o->family, o->given);
    if (kod_man.empty()) {
        err << "tidvarn-admin: no seaman " << o->family << " in the register\n";
        return 1;
    }
    CommandLineInteraction messages(err);
    // Declared after messages, so it is destroyed first and the interaction is never left pointing
    // at a dead object.
    util::ScopedInteraction scoped(messages);

    // The document is "shown" by writing it to the output file.
    bool written = false;
    // Filled only when the copy to the output file fails; a maker that shows nothing leaves it
    // empty and written false.
    std::string write_error;
    document::DocumentSettings settings = document::document_settings();
    // Kept for restoring. The show callback below captures locals of this function by reference,
    // so it must not stay installed after the return.
    const document::DocumentSettings before = settings;
    settings.program_folder = storage::context().program_folder();
    settings.temp_folder = document::private_temp_folder();
    settings.show = [&](const fs::path& shown) {
        // The error_code form does not throw through the maker that calls this; the failure is
        // kept and printed after the makers are done. An existing output file is replaced.
        std::error_code ec;
        fs::copy_file(shown, o->out, fs::copy_options::overwrite_existing, ec);
        written = !ec;
        if (ec) write_error = "cannot write " + o->out + ": " + ec.message();
    };
    document::set_document_settings(settings);

    app::RunState state;
    app::fill_public_lists(state);
    const docs::CodedAnswers answers{state.mas_mari, state.mas_eng};
    // Each maker's document is shown through settings.show, which writes the file.
    std::unique_ptr<document::WordBasic> made;
    if (o->kind == "appform") {
        made = docs::gen_appform(kod_man, answers, today);
    } else if (o->kind == "spravka") {
        // A code from the command line wins; without one, the last service row supplies it.
        std::string kod_scr = o->assignment.value_or(std::string());
        if (kod_scr.empty()) {
            const auto rows = docs::service_rows(kod_man, today);
            if (!rows.empty()) kod_scr = rows.back().kod_scr;
        }
        // Only a message: the maker is still called with the empty code, and the exit status
        // follows from whether a document was shown.
        if (kod_scr.empty()) err << "tidvarn-admin: the seaman has no assignment\n";
        made = docs::gen_spravka(kod_scr);
    } else if (o->kind == "penalty") {
        made = docs::gen_refer(kod_man);
    } else {
        docs::WrdDocs window(kod_man, document::private_temp_folder(), storage::NAME_TMP(), today);
        window.choose_document(o->kind == "reference" ? docs::SeamanDocument::kReference
                               : o->kind == "form2"   ? docs::SeamanDocument::kForm2
                                                      : docs::SeamanDocument::kForm8);
        // Kind and language are set before templates() is searched, so the index found below
        // belongs to the list as it stands for them.
        window.choose_language(o->language);
        if (!o->template_file.empty()) {
            // The loop does not stop at a hit, so of several entries with the same name the last
            // one is taken; -1 means none. ASCII case is ignored: FORM2.DOTX finds form2.dotx.
            int found = -1;
            for (size_t i = 0; i < window.templates().size(); ++i)
                if (util::equal_ignoring_ascii_case(window.templates()[i].fname, o->template_file))
                    found = static_cast<int>(i);
            window.choose_template(found);
            if (found < 0) {
                err << "tidvarn-admin: WORDTEMP lists no " << o->template_file << "\n";
                // This early return skips the common restore below, so it has to put the settings
                // back itself.
                document::set_document_settings(before);
                return 1;
            }
        }
        if (window.generate()) window.leave();  // not saved by a user: nothing stored, file gone
    }
    document::set_document_settings(before);
    if (!write_error.empty()) err << "tidvarn-admin: " << write_error << "\n";
    if (!written) return 1;
    out << "tidvarn-admin: " << o->kind << " written to " << o->out << "\n";
    return 0;
}

}  // namespace admin
