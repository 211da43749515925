// Fuzzes the compound index: the input is a .cdx. Opening it, walking every tag both ways,
// seeking, verifying and one update must give entries, faults or error Statuses, never a crash,
// a hang or a huge allocation.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/xbase/cdx_index.h"

namespace {

// Offsets begin at 1 because byte 0 of a table record is its deletion mark. The widths 10, 6, 8
// and 4 then put ID at offset 25 and end the record at 29 bytes, the length that read_record and
// the updates below rely on.
xbase::FieldList fuzz_fields() {
    xbase::FieldList fields;
    int offset = 1;
    auto add = [&](const char* name, xbase::FieldType type, int width) {
        fields.push_back({.name = name, .type = type, .width = width, .offset = offset});
        offset += width;
    };
    add("NAME", xbase::FieldType::kChar, 10);
    add("NUMB", xbase::FieldType::kNumeric, 6);
    add("DAT", xbase::FieldType::kDate, 8);
    add("ID", xbase::FieldType::kInteger, 4);
    return fields;
}

class FixedSource : public xbase::RecordSource {
  public:
    const xbase::FieldList& fields() const override { return fields_; }
    uint32_t record_count() override { return 3; }
    // For record 2 the text "record 2  " is exactly ten bytes, so the length stays 29. A longer
    // number lengthens the string, and the final cut brings it back to 29.
    xbase::Result<std::string> read_record(uint32_t recno) override {
        std::string r(29, ' ');
        r.replace(1, 10, "record " + std::to_string(recno) + "  ");
        return r.substr(0, 29);
    }

  private:
    xbase::FieldList fields_ = fuzz_fields();
};

void walk(xbase::IndexCursor& cursor, bool backwards) {
    auto e = backwards ? cursor.last() : cursor.first();
    // The step limit ends the walk when damaged links lead round in a circle; a failed step or an
    // empty result ends it earlier.
    for (int steps = 0; e && *e && steps < 100000; ++steps)
        e = backwards ? cursor.prev() : cursor.next();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The folder is made once per process, and each input overwrites the same file in it.
    static std::string path = [] {
        char templ[] = "/tmp/cdx-fuzz-XXXXXX";
        return std::string(::mkdtemp(templ)) + "/i.cdx";
    }();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
    FixedSource source;
    (void)xbase::verify_cdx_index(path, source);
    auto index = xbase::open_cdx_index(path, source.fields(), true, false);
    if (!index) return 0;
    for (const auto& tag : (*index)->tags()) {
        auto cursor = (*index)->cursor(tag.name);
        if (!cursor) continue;
        walk(**cursor, false);
        walk(**cursor, true);
        (void)(*cursor)->seek(xbase::ExprValue::Char("rec"));
        (void)(*cursor)->seek(xbase::ExprValue::Number(1));
    }
    // The bytes of record 2 serve both updates: as new record 4, the number after the source's
    // three, and for record 1 together with 29 blanks.
    auto record = source.read_record(2);
    (void)(*index)->record_appended(4, *record);
    (void)(*index)->record_changed(1, *record, std::string(29, ' '));
    return 0;
}
