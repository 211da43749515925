#include "app/mem_vars.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace app {
namespace {

std::string escape_text(std::string_view text) {
    std::string out;
    for (char ch : text) {
        if (ch == '%') {
            out += "%25";
        } else if (ch == '\r') {
            out += "%0D";
        } else if (ch == '\n') {
            out += "%0A";
        } else {
            out += ch;
        }
    }
    return out;
}

std::string unescape_text(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const std::string_view code = text.substr(i + 1, 2);
            if (code == "25" || code == "0D" || code == "0A") {
                out += code == "25" ? '%' : (code == "0D" ? '\r' : '\n');
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

bool valid_number(std::string_view text) {
    if (text.empty()) return false;
    size_t i = (text[0] == '-' || text[0] == '+') ? 1 : 0;
    bool digits = false;
    bool point = false;
    for (; i < text.size(); ++i) {
        if (text[i] >= '0' && text[i] <= '9') {
            digits = true;
        } else if (text[i] == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digits;
}

bool starts_with_ignoring_case(std::string_view name, std::string_view prefix) {
    return name.size() >= prefix.size() &&
           upper_name(name.substr(0, prefix.size())) == upper_name(prefix);
}

}  // namespace

std::string upper_name(std::string_view name) {
    std::string out(name);
    for (char& ch : out) {
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    }
    return out;
}

bool MemVars::has(std::string_view name) const {
    return vars_.count(upper_name(name)) != 0;
}

std::optional<MemVar> MemVars::get(std::string_view name) const {
    auto it = vars_.find(upper_name(name));
    if (it == vars_.end()) return std::nullopt;
    return it->second;
}

bool MemVars::is_text(std::string_view name) const {
    auto var = get(name);
    return var && var->type == 'C';
}

bool MemVars::is_number(std::string_view name) const {
    auto var = get(name);
    return var && var->type == 'N';
}

std::string MemVars::text(std::string_view name) const {
    auto var = get(name);
    return var && var->type == 'C' ? var->value : std::string();
}

long long MemVars::number(std::string_view name, long long fallback) const {
    auto var = get(name);
    if (!var || var->type != 'N') return fallback;
    return std::strtoll(var->value.c_str(), nullptr, 10);
}

void MemVars::set_text(std::string_view name, std::string value) {
    vars_[upper_name(name)] = MemVar{'C', std::move(value)};
}

void MemVars::set_number(std::string_view name, long long value) {
    vars_[upper_name(name)] = MemVar{'N', std::to_string(value)};
}

void MemVars::set(std::string_view name, MemVar var) {
    vars_[upper_name(name)] = std::move(var);
}

void MemVars::erase(std::string_view name) {
    vars_.erase(upper_name(name));
}

xbase::Result<bool> read_mem_file(const std::string& path, MemVars& vars, std::string_view prefix) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return xbase::Status(xbase::ErrorKind::kAccessDenied,
                             path + ": cannot read the settings (" + std::strerror(errno) + ")");
    }
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t first = line.find(' ');
        if (first == std::string::npos || first == 0 || first + 2 > line.size()) continue;
        if (first + 2 < line.size() && line[first + 2] != ' ') continue;
        const char type = line[first + 1];
        std::string value = first + 3 <= line.size() ? line.substr(first + 3) : std::string();
        const std::string name = line.substr(0, first);
        if (!starts_with_ignoring_case(name, prefix)) continue;
        switch (type) {
            case 'C':
                vars.set(name, MemVar{'C', unescape_text(value)});
                break;
            case 'N':
                if (valid_number(value)) vars.set(name, MemVar{'N', value});
                break;
            case 'L':
                if (value == "T" || value == "F") vars.set(name, MemVar{'L', value});
                break;
            case 'P':
                vars.set(name, MemVar{'P', value});
                break;
            default:
                break;
        }
    }
    return true;
}

std::string format_mem_vars(const MemVars& vars, std::string_view prefix) {
    std::ostringstream out;
    for (const auto& [name, var] : vars.all()) {
        if (!starts_with_ignoring_case(name, prefix)) continue;
        out << name << ' ' << var.type << ' '
            << (var.type == 'C' ? escape_text(var.value) : var.value) << '\n';
    }
    return out.str();
}

xbase::Status write_mem_file(const std::string& path, const MemVars& vars,
                             std::string_view prefix) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out << format_mem_vars(vars, prefix);
    out.close();
    if (!out) {
        return xbase::Status(xbase::ErrorKind::kAccessDenied, path + ": cannot write the settings");
    }
    return xbase::Status::Ok();
}

}  // namespace app
