// An Env that fails the Nth operation: every open, remove, rename and lock attach it is asked
// for, and every read, write, size, truncate and sync of the files it opened, counts as one. Armed
// with arm(n), the nth operation from then on fails with kIo (and, when persistent, every one
// after it too, as a disk that is gone); disarm() lets everything through again.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "platform/xbase/env.h"

namespace fault_sim {

class FaultEnv final : public xbase::EnvWrapper {
  public:
    FaultEnv() : EnvWrapper(xbase::default_env()) {}

    void arm(uint64_t n, bool persistent = false) {
        count_ = 0;
        written_.clear();
        fail_at_ = n;
        persistent_ = persistent;
        hit_ = false;
    }
    void disarm() { fail_at_ = 0; }
    // True when a fault was injected since arm().
    bool hit() const { return hit_; }
    // The operations counted since arm().
    uint64_t count() const { return count_; }
    // What the injected fault failed, for messages ("write crew.cdx").
    const std::string& failed() const { return failed_; }

    // True when a file whose name ends so was written after arm() and before the fault.
    bool written_before_fault(const std::string& suffix) const {
        for (const auto& name : written_)
            if (name.ends_with(suffix)) return true;
        return false;
    }

    // Counts one operation; false when it is to fail.
    bool pass(const char* what, const std::string& path) {
        ++count_;
        if (fail_at_ != 0 && count_ < fail_at_ && std::string_view(what) == "write")
            written_.insert(path);
        if (fail_at_ == 0 || count_ < fail_at_ || (count_ > fail_at_ && !persistent_)) return true;
        if (!hit_) failed_ = std::string(what) + " " + path.substr(path.find_last_of('/') + 1);
        hit_ = true;
        return false;
    }
    static xbase::Status injected(const std::string& path) {
        return {xbase::ErrorKind::kIo, path + ": injected fault"};
    }

    xbase::Result<std::unique_ptr<xbase::File>> open(const std::string& path,
                                                     xbase::OpenMode mode) override;
    xbase::Status remove(const std::string& path) override {
        return pass("remove", path) ? EnvWrapper::remove(path) : injected(path);
    }
    xbase::Status rename(const std::string& from, const std::string& to) override {
        return pass("rename", from) ? EnvWrapper::rename(from, to) : injected(from);
    }
    xbase::Result<std::unique_ptr<xbase::FileLock>> attach_lock(xbase::File& file) override {
        if (!pass("lock", file.path())) return injected(file.path());
        return Env::attach_lock(file);
    }

  private:
    uint64_t count_ = 0;
    uint64_t fail_at_ = 0;
    bool persistent_ = false;
    bool hit_ = false;
    std::string failed_;
    std::set<std::string> written_;
};

class FaultFile final : public xbase::File {
  public:
    FaultFile(std::unique_ptr<xbase::File> real, FaultEnv& env)
        : File(real->path()), real_(std::move(real)), env_(env) {}

    xbase::Result<size_t> read_at(uint64_t offset, void* buf, size_t n) override {
        if (!env_.pass("read", path())) return FaultEnv::injected(path());
        return real_->read_at(offset, buf, n);
    }
    xbase::Status write_at(uint64_t offset, const void* data, size_t n) override {
        if (!env_.pass("write", path())) return FaultEnv::injected(path());
        return real_->write_at(offset, data, n);
    }
    xbase::Result<uint64_t> size() override {
        if (!env_.pass("size", path())) return FaultEnv::injected(path());
        return real_->size();
    }
    xbase::Status truncate(uint64_t size) override {
        if (!env_.pass("truncate", path())) return FaultEnv::injected(path());
        return real_->truncate(size);
    }
    xbase::Status sync() override {
        if (!env_.pass("sync", path())) return FaultEnv::injected(path());
        return real_->sync();
    }
    int descriptor() const override { return real_->descriptor(); }

  private:
    std::unique_ptr<xbase::File> real_;
    FaultEnv& env_;
};

inline xbase::Result<std::unique_ptr<xbase::File>> FaultEnv::open(const std::string& path,
                                                                  xbase::OpenMode mode) {
    if (!pass("open", path)) return injected(path);
    auto file = EnvWrapper::open(path, mode);
    if (!file) return file.status();
    return std::unique_ptr<xbase::File>(new FaultFile(std::move(*file), *this));
}

}  // namespace fault_sim
