// The engine's view of the operating system: opening, renaming and removing files, attaching the
// byte-range locks of a file, the clock and pauses. Reads, writes, syncs, sizes and truncations go
// through the File an Env opened. Every table, memo and index file the engine touches is reached
// through the Env the table was opened with, so a test can substitute one that fails the Nth
// operation, and a program can put its own pause into the brief lock waits.
//
// default_env() is the real one. EnvWrapper forwards every call but attach_lock to another Env, so
// a substitute overrides only what it changes; the locks it attaches wait on its own clock.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "file.h"
#include "lock.h"
#include "status.h"

namespace xbase {

class Env {
  public:
    using Clock = std::chrono::steady_clock;

    virtual ~Env() = default;

    virtual Result<std::unique_ptr<File>> open(const std::string& path, OpenMode mode) = 0;
    virtual bool exists(const std::string& path) = 0;
    // Removing a file that does not exist succeeds.
    virtual Status remove(const std::string& path) = 0;
    // Replaces `to` atomically when it exists.
    virtual Status rename(const std::string& from, const std::string& to) = 0;
    // The locks of one open of `file` (see FileLock); their brief waits use this Env's clock.
    virtual Result<std::unique_ptr<FileLock>> attach_lock(File& file);

    virtual Clock::time_point now() = 0;
    virtual void sleep(std::chrono::microseconds duration) = 0;
};

// The operating system's files, the steady clock and the thread's sleep.
Env& default_env();

class EnvWrapper : public Env {
  public:
    explicit EnvWrapper(Env& target) : target_(target) {}
    Env& target() const { return target_; }

    Result<std::unique_ptr<File>> open(const std::string& path, OpenMode mode) override {
        return target_.open(path, mode);
    }
    bool exists(const std::string& path) override { return target_.exists(path); }
    Status remove(const std::string& path) override { return target_.remove(path); }
    Status rename(const std::string& from, const std::string& to) override {
        return target_.rename(from, to);
    }
    Clock::time_point now() override { return target_.now(); }
    void sleep(std::chrono::microseconds duration) override { target_.sleep(duration); }

  private:
    Env& target_;
};

}  // namespace xbase
