#include "platform/document/template_source.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "platform/document/document_settings.h"
#include "platform/document/process.h"
#include "util/interaction.h"
#include "util/paths.h"

namespace document {
namespace fs = std::filesystem;
using xbase::ErrorKind;
using xbase::Status;

namespace {

constexpr std::array<unsigned char, 4> kZipMagic = {'P', 'K', 3, 4};
constexpr std::array<unsigned char, 8> kOleMagic = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

std::string lowered(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

// The folder of converted templates and of the converter's own files: the user's cache folder
// ($XDG_CACHE_HOME, else ~/.cache) + "tessavo", made 0700 and used only while it is a folder of
// this user that nobody else can reach. A conversion is reused from there without a second look,
// so it must not lie where others can write (the shared temporary folder); without such a
// folder the process's private folder serves, for this run only.
fs::path conversion_cache() {
    fs::path root;
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/') {
        root = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home == '/') {
        root = fs::path(home) / ".cache";
    }
    if (!root.empty()) {
        std::error_code ec;
        fs::create_directories(root, ec);
        const fs::path cache = root / "tessavo";
        (void)::mkdir(cache.c_str(), 0700);
        struct stat st {};
        if (::lstat(cache.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
            ((st.st_mode & 077) == 0 || ::chmod(cache.c_str(), 0700) == 0)) {
            return cache;
        }
    }
    fs::path own = private_temp_folder();
    return own.empty() ? own : own / "cache";
}

// 64-bit FNV-1a, in hexadecimal.
std::string name_hash(std::string_view text) {
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(hash));
    return out;
}

}  // namespace

FileFormat sniff_format(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char head[8] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    std::streamsize got = in.gcount();
    if (got >= 4 && std::memcmp(head, kZipMagic.data(), 4) == 0) return FileFormat::kOoxml;
    if (got == 8 && std::memcmp(head, kOleMagic.data(), 8) == 0) return FileFormat::kBinary;
    return FileFormat::kUnknown;
}

std::optional<fs::path> ooxml_sibling(const fs::path& path) {
    std::string ext = lowered(path.extension().string());
    if (ext != ".dot" && ext != ".doc") return std::nullopt;
    fs::path sibling = path;
    sibling.replace_extension(path.extension().string() + "x");
    auto found = util::find_path_nocase(sibling);
    std::error_code ec;
    if (found && fs::is_regular_file(*found, ec)) return found;
    return std::nullopt;
}

std::optional<fs::path> find_document_file(const std::string& path) {
    fs::path os_path = util::resolve_path(path);
    std::error_code ec;
    if (auto found = util::find_path_nocase(os_path); found && fs::is_regular_file(*found, ec))
        return found;
    return ooxml_sibling(os_path);
}

bool converter_available() {
    return find_program(document_settings().converter).has_value();
}

xbase::Result<fs::path> converted_copy(const fs::path& binary) {
    const DocumentSettings& settings = document_settings();
    if (!converter_available()) {
        return Status(ErrorKind::kNotFound,
                      binary.string() + ": a binary document needs LibreOffice to be converted");
    }
    std::error_code ec;
    auto size = fs::file_size(binary, ec);
    auto time = fs::last_write_time(binary, ec);
    if (ec) return Status(ErrorKind::kIo, binary.string() + ": " + ec.message());
    long long ticks = time.time_since_epoch().count();

    const fs::path cache = conversion_cache();
    if (cache.empty()) {
        return Status(ErrorKind::kIo, binary.string() + ": no private folder to convert it in");
    }
    fs::path base = cache / "converted";
    // One cache serves every installation of the user: the source's full name is part of the key.
    std::string key = binary.stem().string() + "-" + std::to_string(ticks) + "-" +
                      std::to_string(size) + "-" + name_hash(fs::absolute(binary, ec).string());
    fs::path folder = base / key;
    fs::path result = folder / (binary.stem().string() + ".docx");
    if (fs::is_regular_file(result, ec)) return result;

    // LibreOffice converts by extension: give it a copy named .doc in a private folder.
    fs::path work = folder / "source";
    fs::create_directories(work, ec);
    fs::path source = work / (binary.stem().string() + ".doc");
    fs::copy_file(binary, source, fs::copy_options::overwrite_existing, ec);
    if (ec) return Status(ErrorKind::kIo, binary.string() + ": cannot copy: " + ec.message());
    fs::path profile = base / "profile";
    fs::path home = base / "home";
    fs::create_directories(home, ec);
    // A conversion takes a second or more (LibreOffice starting): a wait window says what is
    // going on, and the windows go on repainting meanwhile.
    util::Interaction& ui = util::interaction();
    ui.wait_window("Converting " + binary.filename().string() + " ...",
                   util::WaitMode::kUntilCleared);
    ProcessResult run = run_process(
        {settings.converter, "--headless", "--norestore",
         "-env:UserInstallation=file://" + profile.string(), "--convert-to", "docx", "--outdir",
         folder.string(), source.string()},
        {{"HOME", home.string()}}, settings.conversion_timeout_ms, [&ui] { ui.pause(0); });
    ui.clear_wait_window();
    fs::remove_all(work, ec);
    if (run.timed_out)
        return Status(ErrorKind::kIo, binary.string() + ": LibreOffice did not finish converting");
    if (!fs::is_regular_file(result, ec)) {
        return Status(ErrorKind::kIo, binary.string() +
                                          ": LibreOffice could not convert it (exit " +
                                          std::to_string(run.exit_code) + ")");
    }
    return result;
}

}  // namespace document
