// Helpers shared by the tests: scratch folders, the shared fixtures, running other programs.
#pragma once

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

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);

}  // namespace testing_support
