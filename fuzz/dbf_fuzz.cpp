// Fuzzes the table reader: the input is a .dbf (and, after a split, its .fpt); opening and reading
// every record and field must give values or error Statuses, never a crash.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/xbase/table.h"

namespace {

std::string scratch_dir() {
    static std::string dir = [] {
        char templ[] = "/tmp/dbf-fuzz-XXXXXX";
        return std::string(::mkdtemp(templ));
    }();
    return dir;
}

void write_all(const std::string& path, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    size_t dbf_size = std::min<size_t>(size - 2, size_t{data[0]} | size_t{data[1]} << 8);
    const std::string dir = scratch_dir();
    write_all(dir + "/t.dbf", data + 2, dbf_size);
    write_all(dir + "/t.fpt", data + 2 + dbf_size, size - 2 - dbf_size);

    auto table = xbase::Table::open(dir + "/t.dbf", {.read_only = true, .skip_index = true});
    if (!table) return 0;
    xbase::Table& t = **table;
    t.set_show_deleted(true);
    int records = 0;
    for (xbase::Status st = t.go_top(); st.ok() && !t.eof() && records < 1000;
         st = t.skip(1), ++records) {
        for (size_t i = 0; i < t.fields().size(); ++i) (void)t.get(static_cast<int>(i));
    }
    (void)t.go_bottom();
    (void)t.skip(-3);
    return 0;
}
