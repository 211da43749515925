/*
 * Turns the header of a table file and the bytes of single record fields into structures and
 * values, and back again. Reading goes from the fixed 32 bytes to the descriptors and then to
 * checks against the record length and file size, so a DbfHeader is returned only once its field
 * offsets lie inside the record. Creating a table goes the other way: a layout is validated into a
 * DbfHeader, which is then encoded as bytes. The field codecs keep no state; they rely on the
 * type, width and decimals settled in each FieldDef, and memo fields pass through them only as
 * block numbers.
 */
#include "dbf_header.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <ctime>

#include "coding.h"
#include "number_field.h"

namespace xbase {
namespace {

bool known_version(uint8_t v) {
    return v == 0x30 || v == 0x31 || v == 0x32 || v == 0xF5 || v == 0x03;
}

// strchr also matches the string's own terminating NUL, so a zero type byte would count as known
// without the second test.
bool known_type(char t) {
    return std::strchr("CNFDLMPGIYBTVQW0", t) != nullptr && t != 0;
}

std::string hex_byte(uint8_t b) {
    static const char* digits = "0123456789ABCDEF";
    return std::string("0x") + digits[b >> 4] + digits[b & 15];
}

Status corrupt(const File& file, const std::string& what) {
    return {ErrorKind::kCorrupt, file.path() + ": " + what};
}

// Field names are ASCII letters, digits and '_' in the files we write.
bool valid_name(const std::string& name) {
    // Ten characters is the limit because the descriptor's name has 11 bytes and encode_dbf_header
    // leaves the last one NUL. The cast matters: isalpha is undefined for negative char values.
    if (name.empty() || name.size() > 10 || !std::isalpha(static_cast<unsigned char>(name[0])))
        return false;
    return std::all_of(name.begin(), name.end(),
                       [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

// Takes the field offsets stored in the descriptors when they describe the record consistently:
// the first field at 1, every field after the end of the one before and inside the record.
bool use_stored_offsets(FieldList& fields, const std::vector<uint32_t>& offsets,
                        uint16_t record_length) {
    // Byte 0 of a record is the deleted flag, so field data starts at 1. The sums are 64-bit
    // because a stored offset may be any 32-bit number, and adding a width to it must not wrap
    // round to a small value.
    uint64_t end = 1;
    for (size_t i = 0; i < fields.size(); ++i) {
        const uint64_t at = offsets[i];
        if ((i == 0 && at != 1) || at < end) return false;
        end = at + static_cast<uint64_t>(fields[i].width);
        if (end > record_length) return false;
    }
    // Offsets are assigned only after every one has passed, so a refusal leaves the fields with
    // those computed from the widths.
    for (size_t i = 0; i < fields.size(); ++i) fields[i].offset = static_cast<int>(offsets[i]);
    return true;
}

}  // namespace

bool DbfHeader::has_memo_fields() const {
    return std::any_of(fields.begin(), fields.end(), [](const FieldDef& f) { return f.is_memo(); });
}

std::string DbfHeader::blank_record() const {
    std::string r(record_length, ' ');
    for (const auto& f : fields) {
        // A 4-byte memo pointer is binary and blanks would read as a huge block number, so it must
        // be zero. Wider memo pointers are text, where blanks mean no memo, and keep the fill.
        bool binary = (f.is_memo() && f.width == 4) || f.type == FieldType::kInteger ||
                      f.type == FieldType::kCurrency || f.type == FieldType::kDouble ||
                      f.type == FieldType::kDateTime || f.type == FieldType::kNullFlags;
        if (binary)
            r.replace(static_cast<size_t>(f.offset), static_cast<size_t>(f.width),
                      static_cast<size_t>(f.width), '\0');
    }
    return r;
}

Result<DbfHeader> read_dbf_header(File& file) {
    auto size = file.size();
    if (!size) return size.status();
    unsigned char fixed[kDbfFixedHeader];
    auto got = file.read_at(0, fixed, sizeof fixed);
    if (!got) return got.status();
    // read_at reports how many bytes it got, so a file shorter than 32 bytes shows up here as a
    // short count and not as an error status.
    if (*got < sizeof fixed) {
        return Status{ErrorKind::kNotATable, file.path() + ": the header is truncated (" +
                                                 std::to_string(*got) + " of 32 bytes)"};
    }
    DbfHeader h;
    h.version = fixed[0];
    if (!known_version(h.version)) {
        return Status{ErrorKind::kNotATable, file.path() + ": not a table (unknown version byte " +
                                                 hex_byte(h.version) + ")"};
    }
    h.record_count = load_le32(fixed + 4);
    h.header_length = load_le16(fixed + 8);
    h.record_length = load_le16(fixed + 10);
    h.table_flags = fixed[28];
    h.codepage = fixed[29];
    // At least one descriptor must fit, so the minimum is 64. This also keeps the subtraction that
    // sizes the descriptor buffer below from going under zero.
    if (h.header_length < kDbfFixedHeader + kDbfDescriptorSize) {
        return Status{ErrorKind::kNotATable, file.path() +
                                                 ": the table has no fields (header length " +
                                                 std::to_string(h.header_length) + ")"};
    }
    // Must come before the unsigned subtraction of the header length from the file size at the end
    // of this function.
    if (h.header_length > *size) {
        return corrupt(file, "the header length " + std::to_string(h.header_length) +
                                 " runs past the end of the file (" + std::to_string(*size) +
                                 " bytes)");
    }
    // One byte for the deleted flag and at least one for a field.
    if (h.record_length < 2) {
        return corrupt(file,
                       "the record length " + std::to_string(h.record_length) + " is impossible");
    }
    std::string desc(h.header_length - kDbfFixedHeader, '\0');
    XB_RETURN_IF_ERROR(
        file.read_exact(kDbfFixedHeader, desc.data(), desc.size(), "the field descriptors"));

    size_t pos = 0;
    bool terminated = false;
    // Running position of the next field, starting after the deleted flag. When the loop ends it
    // equals the record length that the widths imply: fields of 10 and 8 give 1 + 10 + 8 = 19.
    int offset = 1;
    std::vector<uint32_t> stored_offsets;
    while (pos < desc.size()) {
        // Tested before the check for a full descriptor, since the terminator may be the last byte
        // of the header. With two fields and a full backlink the header has 32 + 64 + 1 + 263 =
        // 360 bytes, and the terminator is found at position 64 of the descriptor bytes.
        if (static_cast<uint8_t>(desc[pos]) == kDbfTerminator) {
            terminated = true;
            const bool has_backlink = h.version == 0x30 || h.version == 0x31 || h.version == 0x32;
            if (has_backlink && pos + 1 < desc.size()) {
                const char* link = desc.data() + pos + 1;
                // The backlink may be cut short by the header length, and it need not end with NUL
                // when it fills its space, hence strnlen with this bound.
                const size_t room = std::min(kDbfBacklinkSize, desc.size() - pos - 1);
                h.backlink.assign(link, strnlen(link, room));
            }
            break;
        }
        // A tail shorter than a descriptor ends the list without a terminator; the check of record
        // 1 after the loop then decides whether that is acceptable.
        if (pos + kDbfDescriptorSize > desc.size()) break;
        const char* d = desc.data() + pos;
        FieldDef f;
        f.name.assign(d, strnlen(d, 11));
        f.type = static_cast<FieldType>(d[11]);
        // Without the cast, a width above 127 would turn negative where char is signed.
        f.width = static_cast<unsigned char>(d[16]);
        f.decimals = static_cast<unsigned char>(d[17]);
        if (f.type == FieldType::kChar) {
            // Character fields have no decimals: several writers keep the high byte of the width
            // there, so a C field of width 300 is stored as 44 / 1.
            f.width |= f.decimals << 8;
            f.decimals = 0;
        }
        stored_offsets.push_back(load_le32(d + 12));
        // In these two versions the byte is not a flags byte, so whatever it holds must not mark a
        // field as hidden or binary.
        f.flags = h.version == 0x03 || h.version == 0xF5 ? 0 : static_cast<uint8_t>(d[18]);
        if (!known_type(d[11])) {
            return corrupt(file, "field " + std::to_string(h.fields.size() + 1) +
                                     " has an unknown type " +
                                     hex_byte(static_cast<uint8_t>(d[11])));
        }
        // Checked after the high byte was merged in, so a C field of width 256, stored as 0 / 1,
        // passes. Zero widths are refused because such fields would take no room in the record.
        if (f.width == 0) {
            return corrupt(file, "field " + f.name + " has width 0");
        }
        f.offset = offset;
        offset += f.width;
        h.fields.push_back(std::move(f));
        pos += kDbfDescriptorSize;
    }
    if (h.fields.empty())
        return Status{ErrorKind::kNotATable, file.path() + ": the table has no fields"};
    if (!terminated) {
        // Files without the terminator exist; then record 1 must start right after the descriptors.
        unsigned char first = 0;
        auto n = file.read_at(h.header_length, &first, 1);
        if (!n) return n.status();
        // A record can only begin with its live or deleted mark, and a table without records may
        // have the end mark or nothing at all here. Any other byte suggests that the descriptors
        // run on past the stated header length.
        if (*n == 1 && first != ' ' && first != '*' && first != kDbfEndOfFile) {
            return corrupt(file, "the header length " + std::to_string(h.header_length) +
                                     " is smaller than the field descriptors");
        }
    }
    // The widths are trusted first. The stored offsets are tried only when the sum disagrees,
    // because many writers leave them 0; a successful call replaces the offsets of all fields.
    if (offset != h.record_length &&
        !use_stored_offsets(h.fields, stored_offsets, h.record_length)) {
        return Status{ErrorKind::kNotATable,
                      file.path() + ": not a table it can read safely: its fields take " +
                          std::to_string(offset) + " bytes of a record, the header says " +
                          std::to_string(h.record_length) +
                          ", and the field offsets in the descriptors do not agree with either"};
    }
    uint64_t data = *size - h.header_length;
    // Refuses a table that claims records but lacks the bytes for even one, and only if the record
    // length exceeds what the widths add up to. When the widths account for the whole length, a
    // short file passes here.
    if (h.record_count > 0 && data < h.record_length && h.record_length > offset) {
        return corrupt(file, "the record length " + std::to_string(h.record_length) +
                                 " runs past the end of the file");
    }
    return h;
}

Result<DbfHeader> make_dbf_header(const std::vector<FieldSpec>& layout, const std::string& path) {
    auto invalid = [&](const std::string& what) {
        return Status{ErrorKind::kInvalidArgument, path + ": " + what};
    };
    if (layout.empty()) return invalid("a table needs at least one field");
    if (layout.size() > 255) return invalid("a table holds at most 255 fields");
    DbfHeader h;
    h.version = 0x30;
    int offset = 1;
    for (const auto& spec : layout) {
        FieldDef f;
        f.name = spec.name;
        // Upper case comes before validation and the search for duplicates, so "Name" and "NAME"
        // in one layout collide.
        std::transform(f.name.begin(), f.name.end(), f.name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        if (!valid_name(f.name))
            return invalid("the field name \"" + spec.name + "\" is not valid");
        for (const auto& other : h.fields) {
            if (other.name == f.name) return invalid("the field name " + f.name + " appears twice");
        }
        char t = static_cast<char>(std::toupper(static_cast<unsigned char>(spec.type)));
        f.type = static_cast<FieldType>(t);
        switch (t) {
            case 'C':
                if (spec.width < 1 || spec.width > 254)
                    return invalid("field " + f.name + ": width 1 to 254");
                f.width = spec.width;
                break;
            case 'N':
                // With decimals, two places are kept for the point and one digit before it: width
                // 5 allows 3 decimals ("9.999") but not 4. Eighteen is also the most decimals that
                // Decimal writes.
                if (spec.width < 1 || spec.width > 20 || spec.decimals < 0 ||
                    (spec.decimals > 0 && spec.decimals > spec.width - 2) || spec.decimals > 18) {
                    return invalid("field " + f.name +
                                   ": numeric width 1 to 20 with room for the decimals");
                }
                f.width = spec.width;
                f.decimals = spec.decimals;
                break;
            case 'D':
                f.width = 8;
                break;
            case 'L':
                f.width = 1;
                break;
            // The caller's width is ignored: version 0x30 pointers are 4-byte binary numbers. P
            // also gets the binary flag.
            case 'M':
            case 'P':
                f.width = 4;
                f.flags = t == 'P' ? 0x04 : 0;
                break;
            default:
                return invalid("field " + f.name + ": type " + std::string(1, t) +
                               " cannot be created");
        }
        f.offset = offset;
        offset += f.width;
        h.fields.push_back(std::move(f));
    }
    // Guards the narrowing to 16 bits below. The largest layout allowed above, 255 fields of width
    // 254, gives 64771.
    if (offset > 0xFFFF) return invalid("the record is longer than 65535 bytes");
    h.record_length = static_cast<uint16_t>(offset);
    // One field gives 32 + 32 + 1 + 263 = 328 bytes; 255 fields give 8456, which still fits 16
    // bits.
    h.header_length = static_cast<uint16_t>(kDbfFixedHeader + kDbfDescriptorSize * h.fields.size() +
                                            1 + kDbfBacklinkSize);
    h.table_flags = h.has_memo_fields() ? kTableHasMemo : 0;
    return h;
}

void store_update_date(unsigned char* out3) {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    // tm_year counts from 1900, so 2024 is 124 and is stored as 24; tm_mon counts from 0, hence
    // the + 1 below.
    out3[0] = static_cast<unsigned char>(tm.tm_year % 100);
    out3[1] = static_cast<unsigned char>(tm.tm_mon + 1);
    out3[2] = static_cast<unsigned char>(tm.tm_mday);
}

std::string encode_dbf_header(const DbfHeader& h) {
    // The zero fill supplies the name padding, the reserved bytes and the backlink area of a free
    // table. header_length must leave room for all the descriptors, because the loop below writes
    // them without checking bounds.
    std::string out(h.header_length, '\0');
    auto* b = reinterpret_cast<unsigned char*>(out.data());
    b[0] = h.version;
    store_update_date(b + 1);
    store_le32(b + 4, h.record_count);
    store_le16(b + 8, h.header_length);
    store_le16(b + 10, h.record_length);
    b[28] = h.table_flags;
    b[29] = h.codepage;
    size_t pos = kDbfFixedHeader;
    for (const auto& f : h.fields) {
        std::memcpy(b + pos, f.name.data(), std::min<size_t>(f.name.size(), 10));
        b[pos + 11] = static_cast<unsigned char>(f.type);
        store_le32(b + pos + 12, static_cast<uint32_t>(f.offset));
        b[pos + 16] = static_cast<unsigned char>(f.width & 0xFF);
        // A character field wider than 255 keeps the high byte of its width in the decimals.
        b[pos + 17] =
            static_cast<unsigned char>(f.type == FieldType::kChar ? f.width >> 8 : f.decimals);
        b[pos + 18] = f.flags;
        pos += kDbfDescriptorSize;
    }
    // A header length that ends right after the descriptors leaves no room for the terminator, and
    // it is then omitted.
    if (pos < out.size()) b[pos] = kDbfTerminator;
    return out;
}

Value decode_field(const FieldDef& field, std::string_view bytes) {
    switch (field.type) {
        case FieldType::kNumeric:
        case FieldType::kFloat:
            return Value::Number(decode_number_field(bytes, field.decimals));
        case FieldType::kDate: {
            auto d = Date::parse_dtos(bytes);
            // Bytes that are not a real day read as the empty date, so a damaged date field does
            // not fail the record.
            return Value::OfDate(d ? *d : Date{});
        }
        case FieldType::kLogical: {
            char c = bytes.empty() ? ' ' : bytes[0];
            // The test of c itself is needed because strchr finds a NUL in any string; a zero byte
            // must read as unknown, not as true.
            if (std::strchr("TtYy", c) && c) return Value::Logical(true);
            if (std::strchr("FfNn", c) && c) return Value::Logical(false);
            return Value::Logical(std::nullopt);
        }
        case FieldType::kInteger:
            if (bytes.size() < 4) return Value::Number(std::nullopt);
            // The cast restores the sign: the bytes FF FF FF FF give -1.
            return Value::Number(Decimal(static_cast<int32_t>(load_le32(bytes.data()))));
        case FieldType::kCurrency: {
            if (bytes.size() < 8) return Value::Number(std::nullopt);
            uint64_t raw =
                uint64_t{load_le32(bytes.data())} | (uint64_t{load_le32(bytes.data() + 4)} << 32);
            // Money is a 64-bit count of ten-thousandths, so a raw 125000 is exactly 12.5.
            return Value::Number(Decimal::fraction(static_cast<int64_t>(raw), 10000));
        }
        case FieldType::kDouble: {
            if (bytes.size() < 8) return Value::Number(std::nullopt);
            uint64_t raw =
                uint64_t{load_le32(bytes.data())} | (uint64_t{load_le32(bytes.data() + 4)} << 32);
            double d;
            // Copying the bits is the defined way to reinterpret an integer as a double.
            // Infinities and NaN have no Decimal form and become the empty number.
            std::memcpy(&d, &raw, sizeof d);
            return Value::Number(std::isfinite(d) ? std::optional(Decimal::from_double(d))
                                                  : std::nullopt);
        }
        case FieldType::kDateTime: {
            if (bytes.size() < 8) return Value::DateTime({}, 0);
            // The first half is the Julian day, the second the milliseconds of the day. A zero day
            // gives the empty date.
            int64_t jd = static_cast<int32_t>(load_le32(bytes.data()));
            int32_t ms = static_cast<int32_t>(load_le32(bytes.data() + 4));
            return Value::DateTime(Date::from_julian_day(jd), ms);
        }
        case FieldType::kMemo:
        case FieldType::kPicture:
        case FieldType::kGeneral:
        case FieldType::kBlob:
            return Value::Number(Decimal(int64_t{decode_memo_pointer(field, bytes)}));
        // The remaining types give their bytes unchanged, trailing blanks included.
        default:
            return Value::Text(std::string(bytes));
    }
}

// `out` must have room for field.width bytes. Each failure returns before anything is written, so
// the record keeps its old bytes.
Status encode_field(const FieldDef& field, const Value& value, char* out, const std::string& path) {
    auto mismatch = [&] {
        return Status{ErrorKind::kInvalidArgument,
                      path + ": field " + field.name + " cannot hold a value of this kind"};
    };
    const size_t w = static_cast<size_t>(field.width);
    switch (field.type) {
        case FieldType::kChar:
        case FieldType::kVarchar:
        case FieldType::kVarbinary: {
            if (value.kind() != Value::Kind::kText) return mismatch();
            const std::string& t = value.text();
            // Longer text is cut to the width without an error; shorter text is padded with
            // blanks.
            size_t n = std::min(t.size(), w);
            std::memcpy(out, t.data(), n);
            std::memset(out + n, ' ', w - n);
            return {};
        }
        case FieldType::kNumeric:
        case FieldType::kFloat: {
            if (value.kind() != Value::Kind::kNumber) return mismatch();
            // to_field returns exactly `width` characters, which the copy below relies on: 12.5 in
            // a field of width 8 with 2 decimals becomes "   12.50". An empty number is stored as
            // blanks.
            std::string s = value.number() ? value.number()->to_field(field.width, field.decimals)
                                           : std::string(w, ' ');
            std::memcpy(out, s.data(), w);
            return {};
        }
        case FieldType::kDate: {
            if (value.kind() != Value::Kind::kDate) return mismatch();
            std::memcpy(out, value.date().dtos().data(), std::min<size_t>(8, w));
            return {};
        }
        case FieldType::kLogical: {
            if (value.kind() != Value::Kind::kLogical) return mismatch();
            // A logical without a value is stored as a blank, which decode_field reads back as
            // unknown.
            out[0] = value.logical() ? (*value.logical() ? 'T' : 'F') : ' ';
            return {};
        }
        case FieldType::kInteger: {
            if (value.kind() != Value::Kind::kNumber || w < 4) return mismatch();
            // Four binary bytes cannot express an empty number, so it is stored as 0. Rounding is
            // half away from zero, 2.5 to 3, and leaves a denominator of 1, so the numerator taken
            // below is the whole value.
            Decimal d = value.number().value_or(Decimal{}).rounded(0);
            if (!d.valid() || d < Decimal(INT32_MIN) || d > Decimal(INT32_MAX)) {
                return {ErrorKind::kInvalidArgument,
                        path + ": field " + field.name + ": value out of range"};
            }
            store_le32(out, static_cast<uint32_t>(static_cast<int32_t>(d.numerator())));
            return {};
        }
        // Memo types end up here as well; their pointers are written by encode_memo_pointer.
        default:
            return {ErrorKind::kInvalidArgument, path + ": field " + field.name + " of type " +
                                                     std::string(1, static_cast<char>(field.type)) +
                                                     " cannot be written"};
    }
}

uint32_t decode_memo_pointer(const FieldDef& field, std::string_view bytes) {
    if (field.width == 4 && bytes.size() >= 4) return load_le32(bytes.data());
    uint64_t n = 0;
    bool any = false;
    for (char c : bytes) {
        // Blanks and NULs are skipped wherever they stand, so right-aligned, left-aligned and
        // NUL-padded numbers all read the same.
        if (c == ' ' || c == '\0') continue;
        if (c < '0' || c > '9') return 0;
        n = n * 10 + static_cast<uint64_t>(c - '0');
        // Tested after each digit, so n stays far below the 64-bit limit however long the field
        // is. Too large a number counts as no memo, like any foreign character.
        if (n > UINT32_MAX) return 0;
        any = true;
    }
    return any ? static_cast<uint32_t>(n) : 0;
}

void encode_memo_pointer(const FieldDef& field, uint32_t block, char* out) {
    if (field.width == 4) {
        store_le32(out, block);
        return;
    }
    // Block 0 means no memo and becomes all blanks, which decode_memo_pointer reads back as 0.
    // Other numbers are right-aligned: 1234 in 10 bytes is six blanks and the digits.
    std::string digits = block == 0 ? std::string() : std::to_string(block);
    size_t w = static_cast<size_t>(field.width);
    std::memset(out, ' ', w);
    if (digits.size() <= w) std::memcpy(out + (w - digits.size()), digits.data(), digits.size());
}

}  // namespace xbase
