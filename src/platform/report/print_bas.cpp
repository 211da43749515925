#include "platform/report/print_bas.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>

#include "platform/report/report_settings.h"

namespace report {
namespace fs = std::filesystem;
using xbase::ErrorKind;
using xbase::Status;
using xbase::Value;

namespace {

// Argument position (0-based) -> field.
const char* const kArgumentFields[PrintBas::kMaxArguments] = {
    "text", "name", "kod", "amo", "text1", "text2", "text3", "text4", "text5", "text6", "text7"};

std::vector<xbase::FieldSpec> line_layout() {
    std::vector<xbase::FieldSpec> layout = {{"ID", 'C', 10, 0},  {"GRP", 'N', 2, 0},
                                            {"TEXT", 'M', 4, 0}, {"NAME", 'C', 60, 0},
                                            {"KOD", 'C', 20, 0}, {"AMO", 'N', 15, 2}};
    for (int i = 1; i <= 10; ++i) layout.push_back({"TEXT" + std::to_string(i), 'C', 100, 0});
    return layout;
}

std::string as_text(const Value& value) {
    switch (value.kind()) {
        case Value::Kind::kText:
            return value.text();
        case Value::Kind::kNumber:
            return value.number() ? value.number()->to_string() : std::string();
        case Value::Kind::kDate:
        case Value::Kind::kDateTime:
            return value.date().empty() ? std::string() : value.date().to_dmy();
        case Value::Kind::kLogical:
            return value.logical() ? (*value.logical() ? "T" : "F") : "";
    }
    return {};
}

}  // namespace

std::string scratch_table_path(const std::string& folder) {
    static std::atomic<unsigned> counter{0};
    for (;;) {
        unsigned n = (unsigned(::getpid()) * 131u + counter++) % 10000000u;
        char name[16];
        std::snprintf(name, sizeof name, "P%07u.dbf", n);
        fs::path path = fs::path(folder) / name;
        std::error_code ec;
        if (!fs::exists(path, ec)) return path.string();
    }
}

xbase::Result<std::unique_ptr<PrintBas>> PrintBas::create() {
    fs::path folder = report_settings().temp_folder;
    if (folder.empty()) folder = fs::temp_directory_path();
    std::unique_ptr<PrintBas> bas(new PrintBas());
    bas->path_ = scratch_table_path(folder.string());
    bas->alias_ = fs::path(bas->path_).stem().string();
    XB_RETURN_IF_ERROR(xbase::Table::create(bas->path_, line_layout()));
    xbase::OpenOptions options;
    options.exclusive = true;
    auto table = xbase::Table::open(bas->path_, options);
    if (!table.ok()) return table.status();
    bas->table_ = std::move(*table);
    return bas;
}

PrintBas::~PrintBas() {
    if (table_) (void)table_->close();
    table_.reset();
    std::error_code ec;
    fs::remove(path_, ec);
    fs::path memo = path_;
    fs::remove(memo.replace_extension(".fpt"), ec);
    fs::remove(memo.replace_extension(".cdx"), ec);
}

void PrintBas::new_pnam(std::string kind, int group) {
    kind_ = std::move(kind);
    group_ = group;
}

Value PrintBas::text(std::string_view utf8) {
    return Value::Text(report_settings().code_page->from_utf8(utf8));
}

Status PrintBas::put_argument(int position, const Value& value) {
    std::string_view field = kArgumentFields[position];
    if (field == "amo") {
        if (value.kind() == Value::Kind::kNumber) return table_->put(field, value);
        return table_->put(field, Value::Number(xbase::Decimal::parse(as_text(value))));
    }
    return table_->put(field, Value::Text(as_text(value)));
}

Status PrintBas::new_plist(const std::vector<Value>& args) {
    if (args.size() > size_t(kMaxArguments)) {
        return Status(ErrorKind::kInvalidArgument,
                      "new_plist takes at most 11 arguments, not " + std::to_string(args.size()));
    }
    XB_RETURN_IF_ERROR(table_->append_blank());
    XB_RETURN_IF_ERROR(table_->put("id", Value::Text(kind_)));
    XB_RETURN_IF_ERROR(table_->put("grp", Value::Number(xbase::Decimal(group_))));
    for (size_t i = 0; i < args.size(); ++i) XB_RETURN_IF_ERROR(put_argument(int(i), args[i]));
    return table_->flush();
}

Status PrintBas::zap() {
    XB_RETURN_IF_ERROR(table_->go_top());
    while (!table_->eof()) {
        XB_RETURN_IF_ERROR(table_->mark_deleted());
        XB_RETURN_IF_ERROR(table_->skip(1));
    }
    return table_->pack();
}

}  // namespace report
