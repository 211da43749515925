/*
 * Packs a payments report into one run of bytes and unpacks it again: a fixed header with a tag
 * and four lengths, then the names, the values, a table file and its memo file. Sending runs
 * build_report, which calls encode_report, and then write_report_file. Receiving runs
 * receive_report, receive_report_bytes and parse_report, which checks lengths, names and table
 * layout in memory before a scratch copy is written and its rows are read. Values carry no offsets
 * of their own, so the order of names and values must agree.
 */
#include "pays/report_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

#include "platform/xbase/names.h"
#include "platform/xbase/table.h"
#include "storage/record_fields.h"
#include "storage/storage.h"
#include "storage/table_handle.h"
#include "util/text.h"
#include "util/whole_file.h"

namespace pays {

namespace {

namespace fs = std::filesystem;
using xbase::ErrorKind;
using xbase::Status;

// Entry i here belongs to field i of the pointer arrays in set_value and header_values, so the
// three must change together. This spelling goes into sent files; received names match in any
// letter case.
constexpr const char* kNames[] = {"mVessel", "Vessel_r", "rep_date", "rep_period",
                                  "rep_OFC", "rep_totD", "rep_totC", "rep_cur"};
// The memo file's first 512 bytes are its header; its block size sits at bytes 6-7.
constexpr size_t kMemoBlockSizeOffset = 6;

// Gives bad content an error kind of its own, apart from those for a file that is missing or
// cannot be read.
Status refused(const std::string& reason) {
    return Status(ErrorKind::kNotATable, reason);
}

// Bytes for a message: printable ASCII kept, others as '?'.
std::string shown(std::string_view bytes) {
    std::string out;
    for (unsigned char c : bytes) out += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
    return out;
}

// A length field: blanks, then at least one digit, nothing else.
std::optional<uint64_t> length_of(std::string_view field) {
    size_t i = 0;
    while (i < field.size() && field[i] == ' ') ++i;
    // A field of blanks only is no number, not a zero.
    if (i == field.size()) return std::nullopt;
    // "   120" runs through 1, 12 and 120. A blank after the digits is refused, so the number must
    // be right-aligned. An eight-digit length stays far below the 64-bit limit.
    uint64_t n = 0;
    for (; i < field.size(); ++i) {
        if (field[i] < '0' || field[i] > '9') return std::nullopt;
        n = n * 10 + static_cast<uint64_t>(field[i] - '0');
    }
    return n;
}

std::string without_padding(std::string_view bytes) {
    std::string s(bytes);
    // For blanks only, find_last_not_of gives npos, which plus 1 wraps to 0, and the whole string
    // is erased.
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// The canonical name of a header value, or empty for a name that is not one of the eight.
std::string known_name(std::string_view name) {
    // REP_TOTD from a sender comes back as rep_totD, the spelling set_value compares with.
    for (const char* n : kNames) {
        if (xbase::upper_ascii(n) == xbase::upper_ascii(name)) return n;
    }
    return {};
}

// The comparison is exact, so a received name has to pass through known_name first; a name outside
// kNames changes nothing. The names are distinct, so `value` is moved at most once.
void set_value(ReportHeader& h, const std::string& name, std::string value) {
    std::string* fields[] = {&h.mVessel, &h.Vessel_r, &h.rep_date, &h.rep_period,
                             &h.rep_OFC, &h.rep_totd, &h.rep_totc, &h.rep_cur};
    for (size_t i = 0; i < std::size(kNames); ++i) {
        if (name == kNames[i]) *fields[i] = std::move(value);
    }
}

// A File over bytes in memory, so that the table's header is checked before anything is written.
class MemoryFile final : public xbase::File {
  public:
    explicit MemoryFile(std::string_view bytes) : File("the report's table"), bytes_(bytes) {}
    xbase::Result<size_t> read_at(uint64_t offset, void* buf, size_t n) override {
        // A read at or past the end gives 0 bytes, and one that crosses the end is cut: 32 bytes
        // asked at offset 90 of 100 give 10.
        if (offset >= bytes_.size()) return size_t{0};
        const size_t got = std::min<uint64_t>(n, bytes_.size() - offset);
        std::memcpy(buf, bytes_.data() + offset, got);
        return got;
    }
    Status write_at(uint64_t, const void*, size_t) override {
        return Status(ErrorKind::kAccessDenied, "read only");
    }
    xbase::Result<uint64_t> size() override { return uint64_t{bytes_.size()}; }
    Status truncate(uint64_t) override { return Status(ErrorKind::kAccessDenied, "read only"); }
    Status sync() override { return Status::Ok(); }
    // No file of the operating system stands behind these bytes.
    int descriptor() const override { return -1; }

  private:
    // A view, not a copy: the bytes passed in must outlive this object.
    std::string_view bytes_;
};

// The table is one of the working layout, whole, and the memo file has a sound header.
Status check_table(std::string_view table, std::string_view memo) {
    MemoryFile file(table);
    auto header = xbase::read_dbf_header(file);
    if (!header) return refused("its table is not a table (" + header.status().message() + ")");
    // Hidden fields are left out, so that the visible ones line up with the working layout by
    // index.
    std::vector<const xbase::FieldDef*> fields;
    for (const xbase::FieldDef& f : header->fields) {
        if (!f.is_hidden()) fields.push_back(&f);
    }
    const std::vector<xbase::FieldSpec>& layout = working_layout();
    // With the counts compared first, the loop cannot index past `fields`.
    bool same = fields.size() == layout.size();
    for (size_t i = 0; same && i < layout.size(); ++i) {
        const xbase::FieldDef& f = *fields[i];
        // Date and memo fields are exempt from the width test because their width belongs to the
        // table format: a memo reference takes 4 bytes in some tables and 10 in others.
        same = xbase::upper_ascii(f.name) == xbase::upper_ascii(layout[i].name) &&
               static_cast<char>(f.type) == layout[i].type &&
               (layout[i].type == 'D' || layout[i].type == 'M' || f.width == layout[i].width) &&
               f.decimals == layout[i].decimals;
    }
    if (!same) return refused("its table does not have the fields of a payments report");
    // The record length is a divisor in the message below, so zero has to be refused before it.
    if (header->record_length == 0) return refused("its table has records of no length");
    // Widened to 64 bits before the multiplication, so a large record count cannot wrap around and
    // make a short table look whole.
    const uint64_t records = uint64_t{header->record_count} * header->record_length;
    // With a header of 500 bytes and records of 100, a claim of 10 records needs 1500 bytes; a
    // table of 1250 is refused as holding 7. The min in the message keeps a header longer than the
    // table from giving a wrapped difference.
    if (header->header_length + records > table.size()) {
        return refused("its table claims " + std::to_string(header->record_count) +
                       " records but holds " +
                       std::to_string((table.size() -
                                       std::min<uint64_t>(table.size(), header->header_length)) /
                                      header->record_length));
    }
    // One spare byte is accepted because xBase tables may end in an end-of-file mark. The test
    // above ensures that the subtraction does not go below zero.
    if (table.size() - header->header_length - records > 1) {
        return refused("its table holds more bytes than its " +
                       std::to_string(header->record_count) + " records");
    }
    if (memo.size() < xbase::kMemoHeaderSize) {
        return refused("its memo file is shorter than a memo file's header");
    }
    // The high byte comes first: bytes 1 and 0 give 256. The casts keep a byte above 127 from
    // being taken as negative.
    const unsigned block = static_cast<unsigned char>(memo[kMemoBlockSizeOffset]) << 8 |
                           static_cast<unsigned char>(memo[kMemoBlockSizeOffset + 1]);
    if (block == 0) return refused("its memo file has no block size");
    return Status::Ok();
}

xbase::Result<std::string> read_whole(const fs::path& path) {
    std::error_code ec;
    // Taken before the file is opened, so an oversized file is refused without memory being set
    // aside for it.
    const uintmax_t size = fs::file_size(path, ec);
    if (ec) return Status(ErrorKind::kNotFound, path.string() + ": " + ec.message());
    // The largest file the eight-digit lengths can describe.
    if (size > kReportHeaderBytes + 4 * kMaxBlockLength) {
        return refused("the file is larger than any report (" + std::to_string(size) + " bytes)");
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return Status(ErrorKind::kAccessDenied, path.string() + ": cannot be read");
    std::string bytes(static_cast<size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(size));
    // A file that shrank since its size was taken would otherwise leave zero bytes at the end of
    // the buffer.
    if (static_cast<uintmax_t>(in.gcount()) != size) {
        return Status(ErrorKind::kIo, path.string() + ": cannot be read whole");
    }
    return bytes;
}

// Writes in place and may leave part of the bytes behind on failure. It serves the scratch copies;
// a report to be sent goes through write_report_file.
Status write_whole(const fs::path& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return Status(ErrorKind::kAccessDenied, path.string() + ": " + std::strerror(errno));
    size_t done = 0;
    while (done < bytes.size()) {
        // One call may take only part of the bytes, so the loop goes on from `done`; a call
        // interrupted by a signal is repeated.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Saved first, because close may overwrite errno.
            const int e = errno;
            ::close(fd);
            return Status(ErrorKind::kIo, path.string() + ": " + std::strerror(e));
        }
        done += static_cast<size_t>(n);
    }
    // Some file systems report a failed write only at close, so its result counts too.
    if (::close(fd) != 0)
        return Status(ErrorKind::kIo, path.string() + ": " + std::strerror(errno));
    return Status::Ok();
}

}  // namespace

std::string sent_message(const std::string& path) {
    return "Send Payments: File " + path + " Was Created ...";
}

std::string not_a_report_message(const std::string& path) {
    std::string p = path;
    // A path of blanks only gives npos here, which erases all of it, and the next line then works
    // on an empty string.
    p.erase(0, p.find_first_not_of(' '));
    p.erase(p.find_last_not_of(' ') + 1);
    return "Receive Payments Report: " + p + " Is Not a Report Database ...";
}

std::vector<std::pair<std::string, std::string>> header_values(const ReportHeader& h) {
    const std::string* values[] = {&h.mVessel, &h.Vessel_r, &h.rep_date, &h.rep_period,
                                   &h.rep_OFC, &h.rep_totd, &h.rep_totc, &h.rep_cur};
    std::vector<std::pair<std::string, std::string>> out;
    // Empty values are listed as well, so a received report clears an old value instead of leaving
    // it in place.
    for (size_t i = 0; i < std::size(kNames); ++i) out.emplace_back(kNames[i], *values[i]);
    return out;
}

ReportHeader apply_values(ReportHeader previous,
                          const std::vector<std::pair<std::string, std::string>>& values) {
    // Fields without a pair keep what `previous` held, and the last value wins when a name is
    // repeated.
    for (const auto& [name, value] : values) set_value(previous, name, value);
    return previous;
}

ReportHeader ParsedReport::applied_to(ReportHeader previous) const {
    return apply_values(std::move(previous), values);
}

xbase::Result<std::string> encode_report(const std::string& tag, const ReportHeader& header,
                                         std::string_view table, std::string_view memo) {
    // The lengths are read from fixed positions behind the tag, so a tag wider than its field
    // cannot be sent.
    if (tag.empty() || tag.size() > kTagWidth) {
        return Status(ErrorKind::kInvalidArgument, "the layout name " + tag + " is not a tag");
    }
    std::string names, values;
    for (const auto& [name, value] : header_values(header)) {
        if (value.size() > kMaxValueLength) {
            return Status(ErrorKind::kInvalidArgument, name + " is too long for a report file");
        }
        // Both blocks grow in the same order, and a value starts where the lengths before it add
        // up to: values of 5 and 3 bytes take positions 0 to 4 and 5 to 7.
        names += util::padded(name, kNameWidth) +
                 util::right_aligned(std::to_string(value.size()), kValueLengthWidth);
        values += value;
    }
    // A longer block would have a length that does not fit its field in the header.
    if (table.size() > kMaxBlockLength || memo.size() > kMaxBlockLength) {
        return Status(ErrorKind::kInvalidArgument, "the report is too large for a report file");
    }
    std::string out = util::padded(tag, kTagWidth);
    // The lengths stand in the order of the blocks themselves; parse_report tells them apart by
    // position alone.
    for (size_t n : {names.size(), values.size(), table.size(), memo.size()}) {
        out += util::right_aligned(std::to_string(n), kLengthWidth);
    }
    out.reserve(out.size() + names.size() + values.size() + table.size() + memo.size());
    out += names;
    out += values;
    out += table;
    out += memo;
    return out;
}

xbase::Result<ParsedReport> parse_report(std::string_view bytes,
                                         const std::vector<std::string>& tags) {
    // This keeps the tag and length fields below within `bytes`. A header with nothing after it is
    // refused as well.
    if (bytes.size() <= kReportHeaderBytes) {
        return refused("the file is not longer than the " + std::to_string(kReportHeaderBytes) +
                       " bytes of a report's header");
    }
    const std::string_view tag = bytes.substr(0, kTagWidth);
    bool known = false;
    // Expected tags are padded to the field's width first, so the whole field must match, letter
    // case included.
    for (const std::string& t : tags) known = known || util::padded(t, kTagWidth) == tag;
    if (!known) return refused("its tag \"" + shown(tag) + "\" names no payments report expected");
    const char* what[] = {"names block", "values block", "table file", "memo file"};
    uint64_t length[4];
    uint64_t total = kReportHeaderBytes;
    for (size_t i = 0; i < 4; ++i) {
        const std::string_view field = bytes.substr(kTagWidth + i * kLengthWidth, kLengthWidth);
        const auto n = length_of(field);
        if (!n) {
            return refused(std::string("the length of its ") + what[i] + " is not a number (\"" +
                           shown(field) + "\")");
        }
        length[i] = *n;
        total += *n;
    }
    // Once the sum equals the file's size, each block lies inside `bytes`, and the cuts below need
    // no range checks of their own.
    if (total != bytes.size()) {
        return refused("its lengths add up to " + std::to_string(total) +
                       " bytes but the file holds " + std::to_string(bytes.size()));
    }
    const std::string_view names = bytes.substr(kReportHeaderBytes, length[0]);
    const std::string_view values = bytes.substr(kReportHeaderBytes + length[0], length[1]);
    ParsedReport report;
    report.tag = without_padding(tag);
    // With whole entries only, the loop below does not cut a short name or length.
    if (names.size() % kNameEntryBytes != 0) {
        return refused("its names block is not made of " + std::to_string(kNameEntryBytes) +
                       "-byte entries");
    }
    // Start of the current value within the values block; it does not pass the block's end, so the
    // subtraction in the loop cannot wrap.
    uint64_t at = 0;
    for (size_t e = 0; e < names.size(); e += kNameEntryBytes) {
        const std::string name = without_padding(names.substr(e, kNameWidth));
        const auto n = length_of(names.substr(e + kNameWidth, kValueLengthWidth));
        if (!n) return refused("the length of its value " + shown(name) + " is not a number");
        // Compared with what is left: at position 6 of a 10-byte block, a length of 5 is refused
        // because only 4 bytes remain.
        if (*n > values.size() - at) {
            return refused("its value " + shown(name) + " runs past the end of the values block");
        }
        const std::string canonical = known_name(name);
        // An unknown name is dropped, but its length still moves `at`, so the values after it are
        // cut at the right places.
        if (!canonical.empty()) {
            report.values.emplace_back(canonical, std::string(values.substr(at, *n)));
        }
        at += *n;
    }
    // Bytes left over mean that the two blocks do not describe the same values.
    if (at != values.size()) {
        return refused("its values block holds " + std::to_string(values.size()) +
                       " bytes but its names account for " + std::to_string(at));
    }
    if (length[2] == 0 || length[3] == 0) return refused("it carries no table with its memo file");
    report.table = std::string(bytes.substr(kReportHeaderBytes + length[0] + length[1], length[2]));
    // The memo file is the last block, so its start can be counted back from the end.
    report.memo = std::string(bytes.substr(bytes.size() - length[3]));
    XB_RETURN_IF_ERROR(check_table(report.table, report.memo));
    return report;
}

xbase::Result<std::string> build_report(const std::string& tag, const ReportHeader& header,
                                        const std::vector<LedgerRow>& rows) {
    auto scratch = storage::ScratchTable::create('R', working_layout());
    if (!scratch) return scratch.status();
    auto area = scratch->open("R_" + scratch->name().substr(1));
    if (!area) return area.status();
    xbase::Workspace& ws = storage::context().workspace();
    XB_RETURN_IF_ERROR(write_rows(ws.alias_of(*area), rows));
    // Closed before the files are read back, so that the rows and the header's record count are on
    // disk by then.
    XB_RETURN_IF_ERROR(ws.close(*area));
    auto table = read_whole(scratch->path());
    if (!table) return table.status();
    fs::path memo_path = scratch->path();
    memo_path.replace_extension(".fpt");
    auto memo = read_whole(memo_path);
    if (!memo) return memo.status();
    // Removed only when both files are in memory.
    scratch->remove();
    return encode_report(tag, header, *table, *memo);
}

Status write_report_file(const fs::path& path, std::string_view bytes) {
    // Whole or not at all: another office must never receive a report cut short by a full disk.
    return util::write_file_whole(path, bytes);
}

xbase::Result<ReceivedReport> receive_report_bytes(std::string_view bytes,
                                                   const std::vector<std::string>& tags) {
    auto parsed = parse_report(bytes, tags);
    if (!parsed) return parsed.status();
    // The table claims no structural index: the copy is opened without one.
    std::string table = std::move(parsed->table);
    // Byte 28 holds the table's flags, and only the index bit is cleared: flags of 3, index and
    // memo, become 2. parse_report has already read a table header from these bytes, so the
    // position exists.
    table[28] = static_cast<char>(static_cast<unsigned char>(table[28]) & ~xbase::kTableHasCdx);
    auto scratch = storage::ScratchTable::create('R', working_layout());
    if (!scratch) return scratch.status();
    fs::path memo_path = scratch->path();
    memo_path.replace_extension(".fpt");
    // The scratch table provides the pair of paths; what stood there is cut to nothing and
    // replaced by the received bytes.
    XB_RETURN_IF_ERROR(write_whole(scratch->path(), table));
    XB_RETURN_IF_ERROR(write_whole(memo_path, parsed->memo));
    std::vector<LedgerRow> rows;
    {
        xbase::Workspace& ws = storage::context().workspace();
        const int area = ws.lowest_free_area(storage::kFirstArea);
        auto in_area = ws.open(area, scratch->path().string(),
                               {.exclusive = true, .read_only = true, .skip_index = true});
        if (!in_area)
            return refused("its table cannot be read (" + in_area.status().message() + ")");
        // The result is kept until the area is closed, so the area is freed whether or not the
        // rows could be read.
        auto read = read_rows(*in_area);
        (void)ws.close(area);
        if (!read) return refused("its table cannot be read (" + read.status().message() + ")");
        rows = std::move(*read);
    }
    // Braced initialisers run from left to right, so applied_to reads the values before the next
    // one moves them away. The scratch table moves into the result, so its files stay with the
    // received report.
    ReceivedReport received{parsed->tag, parsed->applied_to({}), std::move(parsed->values),
                            std::move(rows), std::move(*scratch)};
    return received;
}

xbase::Result<ReceivedReport> receive_report(const fs::path& path,
                                             const std::vector<std::string>& tags) {
    // Only the reading of the file happens here, so a report handed over as bytes passes the same
    // checks.
    auto bytes = read_whole(path);
    if (!bytes) return bytes.status();
    return receive_report_bytes(*bytes, tags);
}

}  // namespace pays
