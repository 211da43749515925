/*
 * Implements the real environment as thin calls into the file layer, the C library's rename, the
 * steady clock and the thread's sleep, with one instance shared by the whole process.
 */
#include "env.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

namespace xbase {
namespace {

class PosixEnv final : public Env {
  public:
    Result<std::unique_ptr<File>> open(const std::string& path, OpenMode mode) override {
        return open_file(path, mode);
    }
    bool exists(const std::string& path) override { return file_exists(path); }
    Status remove(const std::string& path) override { return remove_file(path); }
    Status rename(const std::string& from, const std::string& to) override {
        if (std::rename(from.c_str(), to.c_str()) != 0) {
            // Copied at once, because building the message below may itself change errno.
            int err = errno;
            // ENOENT also arises when the directory of `to` is missing, so kNotFound does not
            // prove that `from` is absent.
            ErrorKind kind = (err == EACCES || err == EPERM || err == EROFS)
                                 ? ErrorKind::kAccessDenied
                             : err == ENOENT ? ErrorKind::kNotFound
                                             : ErrorKind::kIo;
            return {kind, from + ": cannot rename to " + to + ": " + std::strerror(err)};
        }
        return {};
    }
    Clock::time_point now() override { return Clock::now(); }
    void sleep(std::chrono::microseconds duration) override {
        std::this_thread::sleep_for(duration);
    }
};

}  // namespace

Result<std::unique_ptr<FileLock>> Env::attach_lock(File& file) {
    // Passing *this lets a substitute's overridden now() and sleep() take effect; forwarding to a
    // wrapped Env would bypass them.
    return FileLock::attach(file.descriptor(), file.path(), *this);
}

Env& default_env() {
    // Constructed on the first call, once even if threads race; callers borrow it and must not
    // delete it.
    static PosixEnv env;
    return env;
}

}  // namespace xbase
