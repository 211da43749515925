// A field of a table as its descriptor in the .dbf header states it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace xbase {

enum class FieldType : char {
    kChar = 'C',
    kNumeric = 'N',
    kFloat = 'F',
    kDate = 'D',
    kLogical = 'L',
    kMemo = 'M',
    kPicture = 'P',
    kGeneral = 'G',
    kInteger = 'I',
    kCurrency = 'Y',
    kDouble = 'B',
    kDateTime = 'T',
    kVarchar = 'V',
    kVarbinary = 'Q',
    kBlob = 'W',
    kNullFlags = '0',
};

struct FieldDef {
    std::string name;  // as stored (upper case in files we write), at most 10 characters
    // For a table of a database container (.dbc): the field's full name as the container records
    // it, when longer than the stored one; else empty.
    std::string long_name;
    FieldType type = FieldType::kChar;
    int width = 0;
    int decimals = 0;
    int offset = 0;  // inside the record; the deleted flag is byte 0, the first field starts at 1
    uint8_t flags = 0;  // 0x01 hidden system field, 0x02 nullable, 0x04 binary

    bool is_memo() const {
        return type == FieldType::kMemo || type == FieldType::kPicture ||
               type == FieldType::kGeneral || type == FieldType::kBlob;
    }
    bool is_hidden() const { return type == FieldType::kNullFlags || (flags & 0x01) != 0; }
};

using FieldList = std::vector<FieldDef>;

}  // namespace xbase
