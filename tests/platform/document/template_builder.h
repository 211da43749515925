// Small word-processing packages built in memory for the document tests.
#pragma once

#include <string>

#include "platform/document/zip_package.h"

namespace document_testing {

inline constexpr const char* kTemplateType =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml";

// A package whose main part holds `body` (the children of w:body) with the given main content
// type, plus a styles part.
document::Package make_package(const std::string& body,
                               const std::string& main_type = kTemplateType);
// Writes the package to `path`.
void save_package(const std::string& path, const document::Package& package);

// The salary-list template: bookmarks in paragraphs, a placeholder bookmark, and a three-column
// table with the bookmark "t_list" in the first cell of its second row.
std::string salary_body();

// A w:bookmarkStart/w:bookmarkEnd pair with nothing between.
std::string point_bookmark(int id, const std::string& name);

}  // namespace document_testing
