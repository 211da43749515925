// The parts of a zip package (an OOXML document is one), read whole into memory with firm limits
// and written back. Part names are only keys: nothing read from an archive is ever used as a
// file-system path, so a hostile name ("../../etc/passwd", "/abs") reaches no file.
//
// Limits guard against zip bombs: the number of entries, the size of each part and the total
// are capped, and a part is read in chunks so that a lying size in the archive's directory
// cannot make it grow past its cap.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xbase/status.h"

namespace document {

struct ZipLimits {
    size_t max_entries = 4096;
    uint64_t max_part_bytes = 64ull << 20;    // one part, uncompressed
    uint64_t max_total_bytes = 256ull << 20;  // all parts together, uncompressed
    uint64_t max_archive_bytes = 256ull << 20;
};

struct PackagePart {
    std::string name;  // as stored in the archive, e.g. "word/document.xml"
    std::string bytes;
};

class Package {
  public:
    std::vector<PackagePart>& parts() { return parts_; }
    const std::vector<PackagePart>& parts() const { return parts_; }
    // The part of that name (exact, then ignoring ASCII case, as OPC names are); null if none.
    PackagePart* find(std::string_view name);
    const PackagePart* find(std::string_view name) const;
    // Replaces the part's bytes, adding the part when missing.
    void put(std::string_view name, std::string bytes);
    void remove(std::string_view name);

  private:
    std::vector<PackagePart> parts_;
};

// Reads every file entry of the archive. Faults name the file: not a zip, too many entries, a part
// or the whole too large when uncompressed, an encrypted or damaged entry, duplicate names.
xbase::Result<Package> read_package(const std::string& path, const ZipLimits& limits = {});

// How write_package treats the file it writes.
enum class PackageFile {
    kReplace,     // a file of that name is replaced, once the new archive is complete and on disk
    kNewPrivate,  // the file must be new (else kExists, and the file there is left alone) and is
                  // its owner's alone (0600) from its creation on: a copy in a shared folder
};

// Writes the parts, in order, as a new archive (deflated).
xbase::Status write_package(const std::string& path, const Package& package,
                            PackageFile mode = PackageFile::kReplace);

}  // namespace document
