// Helpers of the .cdx tests: tables in memory, tables read from fixture files, and the walk that
// Debian's index_dump (libdbd-xbase-perl) prints of a tag.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/xbase/cdx_key.h"
#include "platform/xbase/coding.h"
#include "platform/xbase/dbf_header.h"
#include "platform/xbase/file.h"
#include "platform/xbase/table_index.h"
#include "support/test_support.h"

namespace cdx_test {

struct FieldText {
    const char* name;
    xbase::FieldType type;
    int width;
    int decimals;
};

inline xbase::FieldList layout(const std::vector<FieldText>& specs) {
    xbase::FieldList fields;
    int offset = 1;
    for (const FieldText& s : specs) {
        xbase::FieldDef f;
        f.name = s.name;
        f.type = s.type;
        f.width = s.width;
        f.decimals = s.decimals;
        f.offset = offset;
        offset += s.width;
        fields.push_back(f);
    }
    return fields;
}

inline int record_length(const xbase::FieldList& fields) {
    int length = 1;
    for (const auto& f : fields) length = std::max(length, f.offset + f.width);
    return length;
}

// A table in memory: records as raw bytes, the deleted flag at byte 0.
class MemorySource : public xbase::RecordSource {
  public:
    explicit MemorySource(xbase::FieldList fields) : fields_(std::move(fields)) {}
    const xbase::FieldList& fields() const override { return fields_; }
    uint32_t record_count() override { return static_cast<uint32_t>(records_.size()); }
    xbase::Result<std::string> read_record(uint32_t recno) override {
        if (recno == 0 || recno > records_.size()) {
            return xbase::Status{xbase::ErrorKind::kInvalidArgument,
                                 "no record " + std::to_string(recno)};
        }
        return records_[recno - 1];
    }
    std::string blank() const {
        return std::string(static_cast<size_t>(record_length(fields_)), ' ');
    }
    // Sets a field of a record (left-aligned text, blank-padded or cut).
    void set(std::string& record, const std::string& field, const std::string& text) const {
        for (const auto& f : fields_) {
            if (f.name == field) {
                std::string v = text.substr(0, static_cast<size_t>(f.width));
                v.resize(static_cast<size_t>(f.width), ' ');
                record.replace(static_cast<size_t>(f.offset), static_cast<size_t>(f.width), v);
                return;
            }
        }
        throw std::runtime_error("no field " + field);
    }
    uint32_t append(std::string record) {
        records_.push_back(std::move(record));
        return static_cast<uint32_t>(records_.size());
    }
    std::string& record(uint32_t recno) { return records_[recno - 1]; }

  private:
    xbase::FieldList fields_;
    std::vector<std::string> records_;
};

// A fixture table read straight from its file (header count trusted only within the file).
class DbfSource : public xbase::RecordSource {
  public:
    explicit DbfSource(const std::string& path) {
        auto file = xbase::open_file(path, xbase::OpenMode::kReadOnly);
        if (!file) throw std::runtime_error(file.status().message());
        file_ = std::move(file.value());
        auto header = xbase::read_dbf_header(*file_);
        if (!header) throw std::runtime_error(header.status().message());
        header_ = *header;
        const uint64_t size = file_->size().value();
        const uint64_t room = size > header_.header_length
                                  ? (size - header_.header_length) / header_.record_length
                                  : 0;
        count_ = static_cast<uint32_t>(std::min<uint64_t>(room, header_.record_count));
    }
    const xbase::FieldList& fields() const override { return header_.fields; }
    uint32_t record_count() override { return count_; }
    xbase::Result<std::string> read_record(uint32_t recno) override {
        std::string bytes(header_.record_length, '\0');
        const uint64_t at = header_.header_length + uint64_t{recno - 1} * header_.record_length;
        auto s = file_->read_exact(at, bytes.data(), bytes.size(), "a record");
        if (!s.ok()) return s;
        return bytes;
    }

  private:
    std::unique_ptr<xbase::File> file_;
    xbase::DbfHeader header_;
    uint32_t count_ = 0;
};

inline bool have_index_dump() {
    return testing_support::run_command("command -v index_dump").exit_code == 0;
}

struct DumpLine {
    std::string key;
    uint32_t recno;
    bool operator==(const DumpLine&) const = default;
};

inline void PrintTo(const DumpLine& d, std::ostream* os) {
    *os << "'" << d.key << "' " << d.recno;
}

// Empty when equal; otherwise where the walks first part.
inline std::string first_difference(const std::vector<DumpLine>& a,
                                    const std::vector<DumpLine>& b) {
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        if (!(a[i] == b[i])) {
            return "entry " + std::to_string(i) + ": '" + a[i].key + "' " +
                   std::to_string(a[i].recno) + " vs '" + b[i].key + "' " +
                   std::to_string(b[i].recno);
        }
    }
    if (a.size() != b.size())
        return "lengths " + std::to_string(a.size()) + " vs " + std::to_string(b.size());
    return "";
}

inline std::string rtrim(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
    return s;
}

// The walk index_dump prints: "key recno" lines.
inline std::vector<DumpLine> index_dump(const std::string& cdx, const std::string& tag,
                                        bool numeric) {
    auto r =
        testing_support::run_command("index_dump -type=" + std::string(numeric ? "num" : "char") +
                                     " '" + cdx + "' '" + tag + "' 2>/dev/null");
    std::vector<DumpLine> lines;
    size_t at = 0;
    while (at < r.out.size()) {
        size_t end = r.out.find('\n', at);
        if (end == std::string::npos) end = r.out.size();
        std::string line = r.out.substr(at, end - at);
        at = end + 1;
        size_t space = line.rfind(' ');
        if (space == std::string::npos) {
            lines.push_back({"?" + line, 0});
            continue;
        }
        std::string key = line.substr(0, space);
        // index_dump fills trailing counts with NUL even in text keys, and a later key that
        // shares those bytes prints them: they stand for blanks.
        if (!numeric) std::replace(key.begin(), key.end(), '\0', ' ');
        lines.push_back({rtrim(key), static_cast<uint32_t>(
                                         std::strtoul(line.c_str() + space + 1, nullptr, 10))});
    }
    return lines;
}

// How index_dump prints one of our stored keys: character keys without trailing blanks; binary
// keys with the high bit cleared (or all bits inverted), an 8-byte key as a double, any other
// length as the big-endian integer of its first 4 bytes.
inline std::string as_index_dump_prints(const std::string& key, bool numeric) {
    if (!numeric) return rtrim(key);
    std::string k = key;
    if (static_cast<unsigned char>(k[0]) & 0x80) {
        k[0] = static_cast<char>(k[0] & 0x7F);
    } else {
        for (char& c : k) c = static_cast<char>(~c);
    }
    char buf[64];
    if (k.size() == 8) {
        uint64_t bits = xbase::load_be64(k.data());
        double v;
        std::memcpy(&v, &bits, sizeof v);
        std::snprintf(buf, sizeof buf, "%.15g", v);
    } else {
        k.resize(4, '\0');
        std::snprintf(buf, sizeof buf, "%u", xbase::load_be32(k.data()));
    }
    return buf;
}

inline std::vector<DumpLine> walk_tag(xbase::TableIndex& index, const std::string& tag,
                                      bool numeric) {
    std::vector<DumpLine> lines;
    auto cursor = index.cursor(tag);
    if (!cursor) throw std::runtime_error(cursor.status().message());
    for (auto e = (*cursor)->first();; e = (*cursor)->next()) {
        if (!e) throw std::runtime_error(e.status().message());
        if (!*e) break;
        lines.push_back({as_index_dump_prints((*e)->key, numeric), (*e)->recno});
    }
    return lines;
}

}  // namespace cdx_test
