// The text of a .docx in reading order, for tests and checks: every paragraph of the main part
// (table cells included), and every table as rows of cell texts. A run's w:t gives its text,
// w:tab a tab, w:br and w:cr a line feed; deleted text and field instructions are left out.
#pragma once

#include <string>
#include <vector>

#include "platform/xbase/status.h"

namespace document {

struct DocumentText {
    std::vector<std::string> paragraphs;  // in document order, table cells' paragraphs included
    // tables[t][row][cell]: the cell's paragraphs joined by "\n". Nested tables count as tables
    // of their own, after the table that holds them.
    std::vector<std::vector<std::vector<std::string>>> tables;

    // The paragraphs joined by "\n".
    std::string plain() const;
};

xbase::Result<DocumentText> extract_document_text(const std::string& docx_path);

}  // namespace document
