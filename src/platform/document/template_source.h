// Finding a template or stored document on disk and getting OOXML bytes from it.
//
// The bytes decide the format, not the name: a zip package (first bytes "PK\3\4") is OOXML; an
// OLE compound file (D0 CF 11 E0 A1 B1 1A E1) is the binary word-processor format, which is
// converted once to .docx by LibreOffice (`soffice --headless --convert-to docx`) and kept in
// the user's own cache folder (0700; not the shared temporary folder, where anyone could plant a
// "conversion") under a name keyed by the source's full name, modification time and size.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/xbase/status.h"

namespace document {

enum class FileFormat { kOoxml, kBinary, kUnknown };

// The format the first bytes of the file show (kUnknown also when it cannot be read).
FileFormat sniff_format(const std::filesystem::path& path);

// The existing file a stored or operating-system path names, matched ignoring case; for a name
// ending in .dot or .doc that does not exist, its OOXML sibling (.dotx, .docx) beside it.
std::optional<std::filesystem::path> find_document_file(const std::string& path);

// The OOXML sibling of a binary-format name (salary.dot -> salary.dotx), if one exists.
std::optional<std::filesystem::path> ooxml_sibling(const std::filesystem::path& path);

// True when LibreOffice (`soffice`, or the program the settings name) can be run.
bool converter_available();

// The path of an OOXML copy of a binary document: converted now, or earlier if the source is
// unchanged. Fails (kNotFound) when LibreOffice is not available.
xbase::Result<std::filesystem::path> converted_copy(const std::filesystem::path& binary);

}  // namespace document
