// Helpers shared by the tests: scratch folders, the shared fixtures, running other programs.
#pragma once

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace testing_support {

// A fresh folder under the system's temporary folder, removed when the object goes.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

// The folder of the real table files written by other programs.
std::filesystem::path fixtures_dir();
// Copies fixture files (relative to the fixtures folder) into `dir`, keeping their names.
// Returns the path of the first one copied.
std::string copy_fixture(const TempDir& dir, const std::string& relative);

struct CommandResult {
    int exit_code = -1;
    std::string out;  // standard output
};
// Runs a command line through /bin/sh and collects its standard output.
CommandResult run_command(const std::string& command_line);

// True when /usr/bin/python3 can import the module.
bool python_has_module(const std::string& module);

// Runs `body` in a child process and returns its pid; the child's exit code is body's result (91
// when it throws). The parent must have no table open at the fork: the child would share its open
// files and with them its locks.
template <class F>
pid_t spawn(F body) {
    pid_t pid = ::fork();
    if (pid == 0) {
        int rc = 91;
        try {
            rc = body();
        } catch (...) {
        }
        ::_exit(rc);
    }
    return pid;
}

// The exit code of a child process (100 when it did not exit normally).
inline int wait_for(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);

}  // namespace testing_support
