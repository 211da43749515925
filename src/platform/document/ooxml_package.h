// Package-level facts of a word-processing package (ECMA-376 Part 2, Open Packaging Conventions):
// where the main document part is, and what turns a template into a document.
//
//   part                              role
//   [Content_Types].xml               content type of every part (Default by extension, Override)
//   _rels/.rels                       package relationships; the officeDocument one names the main
//                                     part (normally word/document.xml)
//   word/_rels/document.xml.rels      relationships of the main part (styles, vbaProject ...)
#pragma once

#include <string>

#include "platform/document/zip_package.h"
#include "platform/xbase/status.h"

namespace document {

inline constexpr const char* kDocumentMainType =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";

// The name of the main document part, without a leading "/"; a fault when the package has none.
xbase::Result<std::string> main_document_part(const Package& package, const std::string& where);

// Gives the main part the document content type (a .dotx/.dotm is a template) and drops a macro
// project with its relationship, so that the result is a valid .docx.
xbase::Status make_document_of_template(Package& package, const std::string& main_part,
                                        const std::string& where);

}  // namespace document
