// A small disk for the tests of a full disk: a tmpfs mounted on a fresh folder, which a filler file
// fills to the last bytes. Only root can mount one (and not in every container): a test without
// one skips itself (GTEST_SKIP() << why). For test binaries that link tidvarn_admin_lib.
#pragma once

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "support/demo_installation.h"
#include "support/test_support.h"

namespace testing_support {

class SmallDisk {
  public:
    // A tmpfs of `bytes` on the folder `name` of `scratch`; nullptr and `why` when it cannot be
    // mounted.
    static std::unique_ptr<SmallDisk> mount(const TempDir& scratch, size_t bytes, std::string& why,
                                            const std::string& name = "small-disk") {
        const std::filesystem::path folder = scratch.path() / name;
        std::filesystem::create_directories(folder);
        const std::string options = "size=" + std::to_string(bytes);
        if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0) {
            why = "cannot mount a small tmpfs (" + std::string(std::strerror(errno)) +
                  "): the full-disk test runs as root only";
            return nullptr;
        }
        return std::unique_ptr<SmallDisk>(new SmallDisk(folder));
    }
    ~SmallDisk() { ::umount2(path_.c_str(), MNT_DETACH); }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    const std::filesystem::path& path() const { return path_; }

    uintmax_t free_bytes() const {
        struct statvfs st {};
        if (::statvfs(path_.c_str(), &st) != 0) return 0;
        return uintmax_t(st.f_bavail) * st.f_frsize;
    }

    // Fills the disk with the file ".filler" until at most `leave` bytes are free.
    void fill(size_t leave = 0) {
        make_room();
        const int fd = ::open(filler().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) return;
        const std::string block(4096, 'f');
        while (free_bytes() > leave) {
            const size_t n = std::min<uintmax_t>(block.size(), free_bytes() - leave);
            if (::write(fd, block.data(), n) <= 0) break;
        }
        ::close(fd);
    }
    // Removes the filler: the disk has its room back.
    void make_room() { std::filesystem::remove(filler()); }

  private:
    explicit SmallDisk(std::filesystem::path path) : path_(std::move(path)) {}
    std::filesystem::path filler() const { return path_ / ".filler"; }
    std::filesystem::path path_;
};

// The demo installation (working year `year`) made on a small disk of its own, with `room` bytes
// to spare, in the folder "inst" of the disk; nullptr and `why` without a disk or when init fails.
inline std::unique_ptr<SmallDisk> demo_on_small_disk(const TempDir& scratch, size_t room,
                                                     std::filesystem::path& dir, std::string& why,
                                                     const std::string& year = {}) {
    constexpr size_t kDemoBytes = 4u << 20;  // the demo's tables and templates, with the stand-in
    auto disk = SmallDisk::mount(scratch, kDemoBytes + room, why);
    if (!disk) return nullptr;
    dir = disk->path() / "inst";
    const xbase::Status made = make_demo_installation(dir, scratch, year);
    if (!made.ok()) {
        why = "the demo installation cannot be made on the small disk: " + made.message();
        return nullptr;
    }
    return disk;
}

}  // namespace testing_support
