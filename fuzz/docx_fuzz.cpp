// Fuzzes the reading of word-processor templates: the input is written as a .docx and read as a
// package and as a document; damaged archives and XML give error Statuses, never a crash, a hang or
// an unbounded allocation.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/document/document_text.h"
#include "platform/document/zip_package.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::string path = [] {
        char templ[] = "/tmp/docx-fuzz-XXXXXX";
        return std::string(::mkdtemp(templ)) + "/t.docx";
    }();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
    (void)document::read_package(path);
    (void)document::extract_document_text(path);
    return 0;
}
