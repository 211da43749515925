// Fuzzes the receiving of payment report files: the input is a report file; checking it, cutting
// it and reading its table must give the rows or a refusal, never a crash, and a refusal leaves
// nothing in the temporary folder.
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "pays/report_file.h"
#include "storage/context.h"
#include "util/paths.h"

namespace {

struct Installed {
    Installed() {
        char templ[] = "/tmp/pays-fuzz-XXXXXX";
        root = ::mkdtemp(templ);
        std::filesystem::create_directories(root / "SOFT" / "TMP");
        util::set_drive_root('C', root);
        context.set_settings({"C:\\SOFT\\CLASS", "C:\\SOFT", "2026", ""});
        storage::set_context(&context);
    }
    std::filesystem::path root;
    storage::StorageContext context;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Installed installed;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto received = pays::receive_report_bytes(bytes, {"PAYMENTS", "PAYMENT2"});
    if (!received.ok()) {
        // A refusal writes nothing.
        if (!std::filesystem::is_empty(installed.root / "SOFT" / "TMP")) __builtin_trap();
        return 0;
    }
    for (const pays::LedgerRow& row : received->rows) (void)row.balance.to_field(12, 2);
    return 0;
}
