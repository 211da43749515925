/*
 * Builds the CSV text wholly in memory, passing each cell through the quoting step before commas
 * and line ends join them.
 */
#include "util/csv.h"

namespace util {

std::string csv_cell(const std::string& utf8) {
    if (utf8.find_first_of(",\"\r\n") == std::string::npos) return utf8;
    std::string out = "\"";
    // Doubling inner quotes turns a"b into "a""b".
    for (char c : utf8) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

std::string csv_document(const std::vector<CsvRow>& rows) {
    std::string out = "\xEF\xBB\xBF";
    for (const CsvRow& row : rows) {
        for (size_t i = 0; i < row.size(); ++i) out += (i ? "," : "") + csv_cell(row[i]);
        out += "\r\n";
    }
    return out;
}

}  // namespace util
