/*
 * Draws unique record codes from a shared counter table that holds one record per code family.
 * new_names opens the table or reuses the one kept open, finds or creates the family's record,
 * locks it, steps the last code forward with next_record_code and writes the final one back before
 * handing any out. A CounterTableKept changes only how long the table stays open, through the
 * state in kept_counter; the locking is the same either way. The hex functions at the end convert
 * codes to readable text and back.
 */
#include "storage/record_codes.h"

#include "platform/xbase/table.h"
#include "storage/catalogue.h"
#include "storage/context.h"
#include "storage/locking.h"
#include "storage/opening.h"
#include "util/interaction.h"
#include "util/paths.h"
#include "util/text.h"

namespace storage {
namespace {

using util::interaction;

// The counter table kept open by a CounterTableKept: its area in the workspace of `keeper`.
struct KeptCounterTable {
    // The context whose workspace `area` belongs to; the number means nothing in another context.
    const StorageContext* keeper = nullptr;
    // 0 until the first draw opens the table.
    int area = 0;
    // How many CounterTableKept objects are alive; the last one to go closes the table.
    int holders = 0;
};
// One object for the whole program with no lock of its own, so its users must stay on one thread.
KeptCounterTable kept_counter;

bool skipped_byte(unsigned c) {
    return c == 32 || c == 34 || c == 39;
}

// Cuts or pads to exactly four bytes, because find_counter compares for equality: "SCRWX" becomes
// "SCRW", and "AB" becomes "AB" and two blanks.
std::string family_key(std::string_view typ_info) {
    std::string key(typ_info.substr(0, kCodeLength));
    key.resize(kCodeLength, ' ');
    return key;
}

// Moves to the counter record of the family; false (at end of file) when there is none.
bool find_counter(xbase::Table& table, const std::string& family) {
    // Reads record by record from the top, since the counter table is opened without tags. On
    // success the table stays on the found record, which the caller then locks and reads.
    for (xbase::Status st = table.go_top(); st.ok() && !table.eof(); st = table.skip()) {
        auto value = table.get("typ_inf");
        if (value.ok() && value->text() == family) return true;
    }
    return false;
}

// Creates the family's counter record under a lock of the whole counter table, unless another
// workstation created it meanwhile; then finds it.
bool create_counter(int area, const std::string& family) {
    xbase::Workspace& ws = context().workspace();
    xbase::Table& table = *ws.table(area);
    const int selected = ws.selected();
    // fil_lock works on the selected area, so the counter's area is selected just for that call.
    ws.select(area);
    const bool locked = fil_lock(0);
    ws.select(selected);
    if (!locked) return false;
    // Looked up again now that the table is locked: another workstation may have added the family
    // between the first search and the lock.
    if (!find_counter(table, family)) {
        const std::string area_text = std::to_string(area);
        // The failed search left the table at end of file. If it is still there after the append,
        // no record was added, even though the status may be good.
        if (!append_record(0, area_text).ok() || table.eof() ||
            !table.put("typ_inf", xbase::Value::Text(family)).ok()) {
            const xbase::Status unlocked = table.unlock_all();  // the failure is reported
            return false;
        }
    }
    // The new counter record is written as the lock goes.
    if (!table.unlock_all().ok()) return false;
    // The record is found again but no longer locked; new_names takes the record lock itself.
    return find_counter(table, family);
}

[[noreturn]] void overflow(int area, const std::string& family) {
    (void)context().workspace().close(area);
    // The table is closed before this message, so the counter is not held while the user reads it.
    // The new value was not written.
    interaction().ask(" Counter <" + family + "> Overflow !!!! ", util::Buttons::kOk,
                      util::Icon::kStop);
    interaction().quit_now();
    throw util::ProgramEnd{};  // quit_now never returns
}

}  // namespace

std::optional<std::string> next_record_code(std::string_view current) {
    std::string code(current.substr(0, kCodeLength));
    if (util::blank(code)) code.clear();
    // A blank counter is filled with the first byte and then increased like any other, so the
    // first code drawn is 15,15,15,16.
    if (code.empty()) code.assign(kCodeLength, static_cast<char>(kFirstCodeByte));
    code.resize(kCodeLength, static_cast<char>(kFirstCodeByte));
    for (int place = kCodeLength - 1; place >= 0; --place) {
        unsigned c = static_cast<unsigned char>(code[place]);
        if (c < 255) {
            // Steps over the excluded bytes: 31 goes to 33, 33 to 35 and 38 to 40. They all lie
            // far below 255, so the loop cannot run past a byte.
            do {
                ++c;
            } while (skipped_byte(c));
            code[place] = static_cast<char>(c);
            return code;
        }
        // The place was at 255: it restarts and the loop carries to the left, so 15,15,15,255
        // becomes 15,15,16,15.
        code[place] = static_cast<char>(kFirstCodeByte);
    }
    return std::nullopt;
}

std::vector<std::string> new_names(std::string_view typ_info, size_t count) {
    std::vector<std::string> codes;
    if (count == 0) return codes;
    xbase::Workspace& ws = context().workspace();
    const int selected = ws.selected();
    const std::string family = family_key(typ_info);
    // A kept table is used only in the context that keeps it. In another context the table is
    // opened and closed for this call alone.
    const bool keep = kept_counter.holders > 0 && kept_counter.keeper == &context();
    const bool kept_open = keep && kept_counter.area != 0 && ws.table(kept_counter.area);
    const int area = kept_open ? kept_counter.area : ws.highest_free_area();
    const std::string area_text = std::to_string(area);
    if (!kept_open) {
        const auto path = os_path(join_stored(context().reference_folder(), kCounterTableFile));
        // A missing counter table is asked about until the user quits. nal_ophi waits for
        // another workstation itself: a failure left is one that persists (a disk that fails),
        // and no code is drawn.
        bool opened = false;
        do {
            opened = nal_ophi(area_text, path, {}, false, 0, true);
        } while (!opened && !util::find_path_nocase(path));
        if (!opened) {
            ws.select(selected);
            return codes;
        }
        if (keep) kept_counter.area = area;
    }
    xbase::Table& table = *ws.table(area);
    // `cur_key` is read only once the record lock is held; a value read earlier could already have
    // been used by another workstation.
    if ((find_counter(table, family) || create_counter(area, family)) && rec_lock(0, area_text)) {
        auto current = table.get("cur_key");
        std::string last = current.ok() ? current->text() : "";
        std::vector<std::string> drawn;
        drawn.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            std::optional<std::string> next = next_record_code(last);
            if (!next) overflow(area, family);
            last = *next;
            drawn.push_back(std::move(*next));
        }
        // The counter is written once, with the last code drawn. The codes are released only when
        // both the write and the unlock succeed, so a failure returns none. Three codes from a
        // blank counter end in 16, 17 and 18, and 18 is stored.
        if (table.put("cur_key", xbase::Value::Text(last)).ok() && rec_unlock(area_text))
            codes = std::move(drawn);
    }
    if (!keep) (void)ws.close(area);
    ws.select(selected);
    return codes;
}

std::string new_name(std::string_view typ_info) {
    std::vector<std::string> codes = new_names(typ_info, 1);
    return codes.empty() ? std::string() : std::move(codes.front());
}

CounterTableKept::CounterTableKept() {
    // Only the outermost object records the context; inner ones just raise the count. Nothing is
    // opened until a code is drawn.
    if (kept_counter.holders++ == 0) kept_counter = {&context(), 0, 1};
}

CounterTableKept::~CounterTableKept() {
    if (--kept_counter.holders > 0) return;
    // The area is closed only when the keeper is the current context, because the same number
    // elsewhere could be another table.
    if (kept_counter.area != 0 && kept_counter.keeper == &context())
        (void)context().workspace().close(kept_counter.area);
    kept_counter = {};
}

std::string code_hex(std::string_view code) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(code.size() * 2);
    for (const char c : code) {
        // Made unsigned first, since a char above 127 may be negative and would give a wrong
        // index. Byte 28 gives "1c".
        const auto byte = static_cast<unsigned char>(c);
        hex.push_back(kDigits[byte >> 4]);
        hex.push_back(kDigits[byte & 0x0F]);
    }
    return hex;
}

// Upper-case digits are accepted too. The length is not held to kCodeLength, and an empty text
// gives an empty code, not nullopt.
std::optional<std::string> code_from_hex(std::string_view hex) {
    if (hex.size() % 2 != 0) return std::nullopt;
    const auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string code;
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int high = digit(hex[i]);
        const int low = digit(hex[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        code.push_back(static_cast<char>(high * 16 + low));
    }
    return code;
}

}  // namespace storage
