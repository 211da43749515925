/*
 * Loads a zip archive into a vector of named byte strings and packs such a vector back into an
 * archive. Reading checks the file size and entry count before it unpacks anything, then gives
 * each entry a byte budget that read_entry enforces. Lookups prefer an exact name and fall back to
 * an ASCII case-insensitive match, which is why reading refuses two entries that differ only in
 * case. Writing assembles the archive in a libzip memory source, reads the finished bytes back and
 * hands them to util::write_file_whole, so a failure while packing leaves the target untouched.
 */
#include "platform/document/zip_package.h"

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <unordered_set>

#include "util/text.h"
#include "util/whole_file.h"

namespace document {
namespace {

using xbase::ErrorKind;
using xbase::Result;
using xbase::Status;

// Only A to Z change; bytes of multi-byte UTF-8 characters pass through, and the locale plays no
// part.
std::string lowered(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

// Discarding closes the archive without writing anything, which suits the read-only use here and
// covers every early return.
struct ArchiveCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct EntryCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;
using Entry = std::unique_ptr<zip_file_t, EntryCloser>;

Status corrupt(const std::string& path, const std::string& what) {
    return Status(ErrorKind::kCorrupt, path + ": " + what);
}

// The message belongs to the zip_error_t, so it is copied before zip_error_fini releases it.
std::string zip_error_text(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

// Reads one entry in chunks, never past `cap` bytes whatever the directory claims.
Status read_entry(zip_t* archive, zip_uint64_t index, const std::string& path,
                  const std::string& name, uint64_t cap, std::string& out) {
    Entry entry(zip_fopen_index(archive, index, 0));
    if (!entry) {
        return corrupt(path, "cannot read the part \"" + name + "\": " + zip_strerror(archive));
    }
    // One buffer's worth is the most that is unpacked beyond the cap before the entry is refused.
    char buffer[64 * 1024];
    for (;;) {
        zip_int64_t n = zip_fread(entry.get(), buffer, sizeof buffer);
        if (n < 0) {
            return corrupt(
                path, "the part \"" + name + "\" is damaged: " + zip_file_strerror(entry.get()));
        }
        if (n == 0) break;
        // Tested before appending, so `out` never exceeds the cap; an entry of exactly `cap` bytes
        // is accepted.
        if (out.size() + uint64_t(n) > cap) {
            return corrupt(path, "the part \"" + name + "\" unpacks to more than " +
                                     std::to_string(cap >> 20) +
                                     " MB (a zip bomb or not a document)");
        }
        out.append(buffer, size_t(n));
    }
    return Status::Ok();
}

}  // namespace

// Two passes, so an exact match wins even when a part differing only in case comes earlier. The
// pointer points into parts_: adding or removing parts can invalidate it.
PackagePart* Package::find(std::string_view name) {
    for (auto& part : parts_)
        if (part.name == name) return &part;
    for (auto& part : parts_)
        if (util::equal_ignoring_ascii_case(part.name, name)) return &part;
    return nullptr;
}

const PackagePart* Package::find(std::string_view name) const {
    // Casting const away is sound because the other overload modifies nothing.
    return const_cast<Package*>(this)->find(name);
}

// A part found under another casing keeps its stored name and its position; only the bytes change.
// A new part goes to the end, and so is written last.
void Package::put(std::string_view name, std::string bytes) {
    if (PackagePart* part = find(name)) {
        part->bytes = std::move(bytes);
        return;
    }
    parts_.push_back({std::string(name), std::move(bytes)});
}

// Erases every part that matches ignoring case, not just the one find would return; no match is
// not an error.
void Package::remove(std::string_view name) {
    std::erase_if(parts_, [&](const PackagePart& part) {
        return util::equal_ignoring_ascii_case(part.name, name);
    });
}

Result<Package> read_package(const std::string& path, const ZipLimits& limits) {
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    // Any failure to get the size is reported as kNotFound; the system's message carries the
    // actual cause.
    if (ec) return Status(ErrorKind::kNotFound, path + ": " + ec.message());
    if (size > limits.max_archive_bytes)
        return corrupt(path, "the file is too large to be a document");

    int code = 0;
    Archive archive(zip_open(path.c_str(), ZIP_RDONLY, &code));
    if (!archive) {
        // A file that opens but is no consistent zip gets its own error kind, so callers can tell
        // it from an I/O failure.
        if (code == ZIP_ER_NOZIP || code == ZIP_ER_INCONS)
            return Status(ErrorKind::kNotATable,
                          path + ": not a zip package (" + zip_error_text(code) + ")");
        return Status(ErrorKind::kIo, path + ": " + zip_error_text(code));
    }
    zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count < 0) return corrupt(path, "unreadable zip directory");
    if (uint64_t(count) > limits.max_entries) {
        return corrupt(path, "the package holds " + std::to_string(count) +
                                 " entries, more than the " + std::to_string(limits.max_entries) +
                                 " a document may have");
    }

    Package package;
    std::unordered_set<std::string> seen;
    uint64_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        // libzip returns the name as UTF-8, guessing the stored encoding, and keeps ownership of
        // it; hence the copy below.
        const char* raw_name = zip_get_name(archive.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (!raw_name) return corrupt(path, "an entry without a name");
        std::string name = raw_name;
        if (name.empty() || name.back() == '/') continue;  // folder entries carry no part
        // "Word/Document.xml" and "word/document.xml" share one lowered key, so the second is
        // refused: find could not tell them apart reliably.
        if (!seen.insert(lowered(name)).second)
            return corrupt(path, "the part \"" + name + "\" is stored twice");
        std::string bytes;
        // The budget is the smaller of the part limit and what remains of the total. With the
        // default limits, 200 MB already read leaves 56 MB, which is below the 64 MB part limit.
        // Since no part exceeds its cap, total never passes max_total_bytes and the unsigned
        // subtraction cannot wrap.
        uint64_t cap = std::min(limits.max_part_bytes, limits.max_total_bytes - total);
        XB_RETURN_IF_ERROR(read_entry(archive.get(), zip_uint64_t(i), path, name, cap, bytes));
        total += bytes.size();
        package.parts().push_back({std::move(name), std::move(bytes)});
    }
    return package;
}

Status write_package(const std::string& path, const Package& package, PackageFile mode) {
    // The archive is built in memory, then written whole (beside the target, synced, renamed): a
    // new private file is 0600 from its first byte and never replaces a file of that name.
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive =
        buffer ? zip_open_from_source(buffer, ZIP_CREATE | ZIP_TRUNCATE, &error) : nullptr;
    if (!archive) {
        std::string why = zip_error_strerror(&error);
        zip_error_fini(&error);
        // A failed open does not take over the source, so it is still ours to free; after a
        // successful one the archive owns it.
        if (buffer) zip_source_free(buffer);
        return Status(ErrorKind::kIo, path + ": cannot create: " + why);
    }
    zip_error_fini(&error);
    zip_source_keep(buffer);  // the bytes are read from it after the archive is closed
    // Releases the extra reference taken above on every return from here on. The archive drops its
    // own reference when it is closed or discarded.
    std::unique_ptr<zip_source_t, void (*)(zip_source_t*)> bytes_source(buffer, zip_source_free);
    for (const auto& part : package.parts()) {
        // The source refers to the part's bytes without copying them (last argument 0), so the
        // package must stay unchanged until zip_close has compressed them.
        zip_source_t* source = zip_source_buffer(archive, part.bytes.data(), part.bytes.size(), 0);
        zip_int64_t index = source ? zip_file_add(archive, part.name.c_str(), source,
                                                  ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE)
                                   : -1;
        if (index < 0) {
            // zip_file_add takes over the source only when it succeeds.
            if (source) zip_source_free(source);
            std::string why = zip_strerror(archive);
            zip_discard(archive);
            return Status(ErrorKind::kIo, path + ": cannot add " + part.name + ": " + why);
        }
        zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 6);
    }
    if (zip_close(archive) != 0) {
        std::string why = zip_strerror(archive);
        // A failed zip_close leaves the archive open, so it still has to be discarded.
        zip_discard(archive);
        return Status(ErrorKind::kIo, path + ": cannot write: " + why);
    }
    std::string bytes;
    zip_stat_t st;
    zip_stat_init(&st);
    // After the close, the kept source holds the finished archive, and its size tells how much to
    // read back.
    if (zip_source_stat(buffer, &st) != 0 || zip_source_open(buffer) != 0) {
        return Status(ErrorKind::kIo,
                      path + ": cannot write: " + zip_error_strerror(zip_source_error(buffer)));
    }
    bytes.resize(size_t(st.size));
    zip_int64_t got = zip_source_read(buffer, bytes.data(), bytes.size());
    zip_source_close(buffer);
    // A short read counts as a failure too, so a truncated archive never reaches the target file.
    if (got != zip_int64_t(bytes.size())) return Status(ErrorKind::kIo, path + ": cannot write");

    util::WholeFileOptions options;
    if (mode == PackageFile::kNewPrivate) {
        options.permissions = 0600;
        options.must_be_new = true;
    }
    return util::write_file_whole(path, bytes, options);
}

}  // namespace document
