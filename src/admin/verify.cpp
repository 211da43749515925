/*
 * Checks one table in three stages: the file's size against its header, then each record's flag
 * and memos through the opened table, then the structural index. The stages append their sentences
 * to one shared vector, so an empty vector is the verdict "sound", while an error Status means
 * that the check itself could not be done. The size check goes first because it needs no more than
 * a readable header, and so can still explain a file that Table::open refuses. The printing
 * functions turn the outcome into text and an exit code.
 */
#include "admin/verify.h"

#include <cstdio>

#include "platform/xbase/cdx_index.h"
#include "platform/xbase/dbf_header.h"
#include "platform/xbase/file.h"
#include "platform/xbase/fpt.h"
#include "platform/xbase/table.h"

namespace admin {
namespace {

using xbase::Status;

// Record faults listed in full before the rest are merely counted: 25 of them give 20 sentences
// and then "5 more faults in the records".
constexpr size_t kMaxRecordFaults = 20;

// Collects faults about records, keeping the report short when many records share a fault.
class RecordFaults {
  public:
    // Keeps a reference, so the vector must outlive this object.
    explicit RecordFaults(std::vector<std::string>& faults) : faults_(faults) {}
    // The closing count is written on destruction. In check_records that happens on return, so it
    // follows the listed record faults and comes before anything check_index adds.
    ~RecordFaults() {
        if (dropped_ > 0)
            faults_.push_back(std::to_string(dropped_) + " more faults in the records");
    }
    void add(std::string sentence) {
        // Compares the count before this call, so calls 0 to 19 pass and the twenty-first is the
        // first one dropped.
        if (shown_++ < kMaxRecordFaults) {
            faults_.push_back(std::move(sentence));
        } else {
            ++dropped_;
        }
    }

  private:
    std::vector<std::string>& faults_;
    size_t shown_ = 0, dropped_ = 0;
};

// Header count against the file's size; what follows the last whole record.
Status check_record_count(const std::string& path, std::vector<std::string>& faults) {
    auto file = xbase::open_file(path, xbase::OpenMode::kReadOnly);
    if (!file) return file.status();
    auto header = xbase::read_dbf_header(**file);
    if (!header) {
        // A header that does not parse is a finding, not a failure of the check, so the function
        // returns success and verify_table goes on to try opening the table.
        faults.push_back(header.status().message());
        return {};
    }
    auto size = (*file)->size();
    if (!size) return size.status();
    // Must come before the subtraction below, which is unsigned and would wrap round to a huge
    // size for a file shorter than its header.
    if (*size < header->header_length) {
        faults.push_back(path + ": the file (" + std::to_string(*size) +
                         " bytes) is shorter than its header (" +
                         std::to_string(header->header_length) + " bytes)");
        return {};
    }
    const uint64_t data = *size - header->header_length;
    // With a header of 97 bytes, records of 10 and a file of 128, data is 31, whole is 3 and rest
    // is 1: three records and one byte for the end-of-file mark.
    const uint64_t whole = data / header->record_length, rest = data % header->record_length;
    if (whole != header->record_count) {
        faults.push_back(path + ": the header counts " + std::to_string(header->record_count) +
                         (header->record_count == 1 ? " record" : " records") +
                         " but the file holds " + std::to_string(whole));
    }
    // A single spare byte may be the end-of-file mark and is looked at below; two or more can only
    // be part of a record. A rest of 0, a file without the mark, passes without a fault.
    if (rest > 1) {
        faults.push_back(path + ": the file ends with " + std::to_string(rest) +
                         " bytes of an incomplete record");
    } else if (rest == 1) {
        unsigned char last = 0;
        // Failing to read the byte says nothing about the table, so it goes back as an error and
        // not as a fault.
        XB_RETURN_IF_ERROR((*file)->read_exact(*size - 1, &last, 1, "the last byte"));
        if (last != xbase::kDbfEndOfFile) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "0x%02X", last);
            faults.push_back(path + ": the byte after the last record is " + hex +
                             ", not the end-of-file mark 0x1A");
        }
    }
    return {};
}

// Deleted flags and memo pointers of every record.
Status check_records(xbase::Table& table, std::vector<std::string>& faults) {
    std::vector<const xbase::FieldDef*> memo_fields;
    for (const auto& f : table.fields()) {
        if (f.is_memo()) memo_fields.push_back(&f);
    }
    std::unique_ptr<xbase::MemoFile> memo;
    const std::string memo_path = xbase::sibling_path(table.path(), ".fpt");
    // A missing memo file is no fault yet: a table whose records hold no memos can do without it.
    // The loop below reports it once a record points there.
    if (!memo_fields.empty() && xbase::file_exists(memo_path)) {
        auto opened = xbase::MemoFile::open(memo_path, true, true);
        if (!opened) {
            faults.push_back(opened.status().message());
        } else {
            memo = std::move(*opened);
        }
    }
    // Created after the memo file is opened, so a fault from opening it goes straight into the
    // list and does not use up one of the twenty places.
    RecordFaults report(faults);
    // One missing file would otherwise be reported again for each memo pointer in the table.
    bool told_missing_memo = false;
    const uint32_t count = table.record_count();
    for (uint32_t recno = 1; recno <= count; ++recno) {
        auto record = table.read_record(recno);
        if (!record) {
            report.add(record.status().message());
            // An unreadable record costs one fault and the scan goes on, so damage in one place
            // does not hide damage further down.
            continue;
        }
        const std::string rec = table.path() + ": record " + std::to_string(recno);
        const char flag = (*record)[0];
        if (flag != xbase::kRecordLive && flag != xbase::kRecordDeleted) {
            char hex[8];
            // The cast matters where char is signed: a flag of 0xE9 would otherwise be widened as
            // a negative number and not print as two digits.
            std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned char>(flag));
            report.add(rec + " has the deleted flag " + hex + ", neither blank nor '*'");
        }
        for (const xbase::FieldDef* f : memo_fields) {
            const std::string_view bytes(record->data() + f->offset, static_cast<size_t>(f->width));
            const uint32_t block = xbase::decode_memo_pointer(*f, bytes);
            // Block 0 means that the record has no memo in this field.
            if (block == 0) continue;
            if (!memo) {
                if (!told_missing_memo) {
                    report.add(rec + " points to a memo (field " + f->name + ") but " + memo_path +
                               " is missing");
                }
                told_missing_memo = true;
                continue;
            }
            // Reading the memo is the whole check; its text is not used.
            auto value = memo->read(block);
            if (!value) report.add(rec + ", field " + f->name + ": " + value.status().message());
        }
    }
    return {};
}

// Returns nothing because an index that cannot be verified counts as a fault of the table. Having
// no index file is a fault only when the table says it should have one.
void check_index(xbase::Table& table, std::vector<std::string>& faults,
                 std::vector<std::string>* not_checked) {
    const std::string cdx = table.index_path();
    if (!xbase::file_exists(cdx)) {
        if (table.index_missing()) {
            faults.push_back(table.path() + ": the table has a structural index, but " + cdx +
                             " is missing");
        }
        return;
    }
    // Collected locally because the caller may pass null for `not_checked`. The entries are handed
    // over before the result is tested, so they are kept even when the verification then fails.
    std::vector<std::string> unchecked;
    auto index_faults = xbase::verify_cdx_index(cdx, table, &unchecked);
    if (not_checked) {
        for (std::string& u : unchecked) not_checked->push_back(cdx + ": " + std::move(u));
    }
    if (!index_faults) {
        faults.push_back(index_faults.status().message());
        return;
    }
    for (std::string& f : *index_faults) faults.push_back(cdx + ": " + std::move(f));
}

}  // namespace

xbase::Result<std::vector<std::string>> verify_table(const std::string& given,
                                                     std::vector<std::string>* not_checked) {
    const std::string path = xbase::find_case_insensitive(given);
    if (!xbase::file_exists(path)) {
        return Status{xbase::ErrorKind::kNotFound, path + ": no such table file"};
    }
    std::vector<std::string> faults;
    XB_RETURN_IF_ERROR(check_record_count(path, faults));
    xbase::OpenOptions options;
    options.read_only = true;
    // The table must open even when its index is damaged, since that damage is something to
    // report; check_index reads the index file on its own afterwards.
    options.skip_index = true;
    auto table = xbase::Table::open(path, options);
    if (!table) {
        // Damage that keeps the table from opening is a finding, while other kinds of error mean
        // the check could not run. The open message is added only when the size check found
        // nothing, so that one defect is not told twice. Records and index stay unchecked in this
        // case.
        const auto kind = table.status().kind();
        if (kind != xbase::ErrorKind::kCorrupt && kind != xbase::ErrorKind::kNotATable)
            return table.status();
        if (faults.empty()) faults.push_back(table.status().message());
        return faults;
    }
    XB_RETURN_IF_ERROR(check_records(**table, faults));
    check_index(**table, faults, not_checked);
    return faults;
}

void print_verify_report(const std::string& path, const std::vector<std::string>& faults,
                         const std::vector<std::string>& not_checked, std::ostream& out) {
    if (faults.empty()) {
        out << path << ": sound\n";
    } else {
        out << path << ": " << faults.size() << (faults.size() == 1 ? " fault" : " faults") << "\n";
        for (const std::string& f : faults) out << "  " << f << "\n";
    }
    // Printed below the verdict and left out of the fault count, so a table can be "sound" and
    // still have such lines.
    for (const std::string& n : not_checked) out << "  not checked: " << n << "\n";
}

int run_verify(const std::string& path, std::ostream& out, std::ostream& err) {
    std::vector<std::string> not_checked;
    auto faults = verify_table(path, &not_checked);
    if (!faults) {
        err << "tidvarn-admin: " << faults.status().message() << "\n";
        // Exit code 1 also stands for faults found; the two cases differ in the stream, `err` here
        // and `out` for a report.
        return 1;
    }
    print_verify_report(path, *faults, not_checked, out);
    return faults->empty() ? 0 : 1;
}

}  // namespace admin
