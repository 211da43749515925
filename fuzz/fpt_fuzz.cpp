// Fuzzes the memo reader: the input is a .fpt; reading the blocks its first bytes name and
// rewriting one must give values or error Statuses, never a crash or a huge allocation.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/xbase/coding.h"
#include "platform/xbase/fpt.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::string path = [] {
        char templ[] = "/tmp/fpt-fuzz-XXXXXX";
        return std::string(::mkdtemp(templ)) + "/m.fpt";
    }();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
    auto memo = xbase::MemoFile::open(path, false, false);
    if (!memo) return 0;
    for (size_t i = 8; i + 4 <= std::min<size_t>(size, 40); i += 4) {
        uint32_t block = xbase::load_be32(data + i) % 4096;
        auto v = (*memo)->read(block);
        if (v && i == 8) (void)(*memo)->write(block, xbase::kMemoTypeText, "rewritten value");
    }
    return 0;
}
