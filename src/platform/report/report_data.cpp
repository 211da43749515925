/*
 * Turns the records of a line table into report lines of Unicode text. read_lines walks the table
 * from the top and converts each field through cell_of, which keeps the exact number beside its
 * text. The walk moves the table's current record and leaves it at the end.
 */
#include "platform/report/report_data.h"

namespace report {

// Null when the line has no such field. Names are stored in lower case and must be asked for that
// way; the pointer holds only while fields is unchanged.
const Cell* ReportLine::find(const QString& field) const {
    auto it = fields.constFind(field);
    return it == fields.constEnd() ? nullptr : &it.value();
}

namespace {

QString utf8(const std::string& s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

Cell cell_of(const xbase::Value& value, const util::CodePage& code_page) {
    Cell cell;
    switch (value.kind()) {
        case xbase::Value::Kind::kText: {
            std::string bytes = value.text();
            // Padding is cut from the bytes before conversion; leading blanks stay.
            while (!bytes.empty() && (bytes.back() == ' ' || bytes.back() == '\0'))
                bytes.pop_back();
            cell.text = utf8(code_page.to_utf8(bytes));
            break;
        }
        case xbase::Value::Kind::kNumber:
            cell.number = value.number();
            // An empty number leaves both text and number unset, so it stays distinct from zero.
            if (cell.number) cell.text = utf8(cell.number->to_string());
            break;
        case xbase::Value::Kind::kDate:
        case xbase::Value::Kind::kDateTime: {
            xbase::Date d = value.date();
            if (!d.empty()) cell.text = QString::fromStdString(d.to_dmy());
            break;
        }
        case xbase::Value::Kind::kLogical:
            if (value.logical()) cell.text = *value.logical() ? "T" : "F";
            break;
    }
    return cell;
}

}  // namespace

xbase::Result<std::vector<ReportLine>> read_lines(xbase::Table& table,
                                                  const util::CodePage& code_page) {
    std::vector<ReportLine> lines;
    const auto& fields = table.fields();
    XB_RETURN_IF_ERROR(table.go_top());
    while (!table.eof()) {
        ReportLine line;
        for (int i = 0; i < int(fields.size()); ++i) {
            if (fields[i].is_hidden() || fields[i].type == xbase::FieldType::kPicture) continue;
            auto value = table.get(i);
            // One unreadable field ends the whole read with its error; no partial list is
            // returned.
            if (!value.ok()) return value.status();
            line.fields.insert(utf8(fields[i].name).toLower(), cell_of(*value, code_page));
        }
        // The kind is trimmed on both sides, while the cell keeps its leading blanks.
        if (const Cell* id = line.find("id")) line.id = id->text.trimmed();
        lines.push_back(std::move(line));
        XB_RETURN_IF_ERROR(table.skip(1));
    }
    return lines;
}

}  // namespace report
