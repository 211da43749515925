// The payment report file (".SND") that one office sends and another receives: the header values
// of the payments report and the rows of the Payments screen's working table, carried as the
// bytes of a table and its memo file. One module writes and reads it; every length is checked
// before it is used, and a file that does not hold what it claims is refused with the reason.
//
// Numbers are decimal digits as text, right-aligned and padded with blanks to their width.
//   BYTES   CONTENT
//   1-8     tag: the report layout last used for printing ("PAYMENTS" or "PAYMENT2"), padded
//   9-16    length of the names block
//   17-24   length of the values block
//   25-32   length of the table file
//   33-40   length of the memo file
//   41 on   names block, values block, table file, memo file, without separators
// Names block: 14 bytes per header value, its name padded to 10 and its length in 4 digits
// ("   0" for an empty value). Values block: the values one after the other, each as long as its
// entry says. The lengths add up, with the 40 header bytes, to the length of the file.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "pays/ledger.h"
#include "platform/xbase/status.h"
#include "storage/scratch.h"

namespace pays {

inline constexpr size_t kReportHeaderBytes = 40;
inline constexpr size_t kTagWidth = 8;
inline constexpr size_t kLengthWidth = 8;
inline constexpr size_t kNameWidth = 10;
inline constexpr size_t kValueLengthWidth = 4;
inline constexpr size_t kNameEntryBytes = kNameWidth + kValueLengthWidth;
inline constexpr uint64_t kMaxBlockLength = 99999999;  // 8 digits
inline constexpr size_t kMaxValueLength = 9999;        // 4 digits

// The messages and questions of sending and receiving.
inline constexpr const char* kSendQuestion = "Do You Want to Send Payments Report ?";
inline constexpr const char* kSendPrompt = "Send Report";
inline constexpr const char* kSendDefaultFile = "C:\\REPORT.SND";
inline constexpr const char* kSendCheckFileName = "Send Payments: Check File Name Please";
inline constexpr const char* kReceiveCaption = "Receive Payments Report";
inline constexpr const char* kPrintQuestion = "Do You Want to Print Payments Report ?";
// "Send Payments: File " + path + " Was Created ..."
std::string sent_message(const std::string& path);
// "Receive Payments Report: " + path (trimmed) + " Is Not a Report Database ..."
std::string not_a_report_message(const std::string& path);

// The header values in the order of the file, with their names.
std::vector<std::pair<std::string, std::string>> header_values(const ReportHeader& header);

// The bytes of a report file; an error when a value or a file is too long for its length field.
xbase::Result<std::string> encode_report(const std::string& tag, const ReportHeader& header,
                                         std::string_view table, std::string_view memo);

// What a report file holds, checked but not yet written anywhere.
struct ParsedReport {
    std::string tag;  // without its padding
    // The header values found under the eight names (others are passed over), in file order.
    std::vector<std::pair<std::string, std::string>> values;
    std::string table;  // the bytes of the table file
    std::string memo;   // and of its memo file

    // `previous` with every value the file carried put in.
    ReportHeader applied_to(ReportHeader previous) const;
};

// Checks and cuts a report file. `tags` are the layouts accepted (the receiving screen's current
// one; the command line accepts both). Refused with kNotATable and the reason when the file is
// not longer than 40 bytes, has another tag, a length that is not digits, lengths that do not add
// up to the file, names whose lengths do not add up to the values block, or a table that is not
// a table of the working layout with its memo file.
xbase::Result<ParsedReport> parse_report(std::string_view bytes,
                                         const std::vector<std::string>& tags);

// Sending: the rows copied into a table "R" + NAME_TMP in the temporary folder with its memo
// file, the two files read whole and erased, and the report's bytes built.
xbase::Result<std::string> build_report(const std::string& tag, const ReportHeader& header,
                                        const std::vector<LedgerRow>& rows);
// Writes the bytes as the file `path` (an operating-system path), replacing one of that name.
// An error when it cannot be created or written (the screen then says kSendCheckFileName).
xbase::Status write_report_file(const std::filesystem::path& path, std::string_view bytes);

// `previous` with each of `values` put in under its name (the received values replace the
// screen's; those not carried stay).
ReportHeader apply_values(ReportHeader previous,
                          const std::vector<std::pair<std::string, std::string>>& values);

// A received report: its header values, its rows, and the extracted table, which stays in the
// temporary folder under a name of the program's own choosing until the object goes.
struct ReceivedReport {
    std::string tag;
    ReportHeader header;  // the values carried, others empty
    std::vector<std::pair<std::string, std::string>> values;
    std::vector<LedgerRow> rows;
    storage::ScratchTable table;
};

// Receiving: parse_report, then the table and memo file written as a fresh scratch table "R" +
// NAME_TMP (only those two files, never a name taken from the report) and read. On any refusal
// nothing is left behind. kNotATable for a file that is not a report; kNotFound/kIo/kAccessDenied
// when it cannot be read.
xbase::Result<ReceivedReport> receive_report_bytes(std::string_view bytes,
                                                   const std::vector<std::string>& tags);
xbase::Result<ReceivedReport> receive_report(const std::filesystem::path& path,
                                             const std::vector<std::string>& tags);

}  // namespace pays
