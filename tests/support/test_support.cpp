#include "support/test_support.h"

#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testing_support {

namespace fs = std::filesystem;

namespace {
// The demo installation is laid out around today: every test binary takes one fixed day as today
// (a TESSAVO_TODAY set by the caller is kept), so that the sums the tests check are the same on
// any day, and in the programs the tests start as well.
[[maybe_unused]] const bool kFixedToday = ::setenv("TESSAVO_TODAY", "20261224", 0) == 0;
}  // namespace

TempDir::TempDir() {
    std::string templ = (fs::temp_directory_path() / "tessavo-test-XXXXXX").string();
    if (!::mkdtemp(templ.data())) throw std::runtime_error("cannot make a temporary folder");
    path_ = templ;
}

TempDir::~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
}

fs::path fixtures_dir() {
    fs::path dir = TESSAVO_FIXTURES_DIR;
    if (!fs::is_directory(dir)) {
        throw std::runtime_error("the fixtures folder " + dir.string() +
                                 " is missing: tests expect ../shared/fixtures beside the project");
    }
    return dir;
}

std::string copy_fixture(const TempDir& dir, const std::string& relative) {
    fs::path src = fixtures_dir() / relative;
    if (!fs::exists(src)) throw std::runtime_error("fixture not found: " + src.string());
    fs::path dst = dir.path() / src.filename();
    fs::copy_file(src, dst, fs::copy_options::overwrite_existing);
    fs::permissions(dst, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
    return dst.string();
}

CommandResult run_command(const std::string& command_line) {
    CommandResult result;
    FILE* pipe = ::popen(command_line.c_str(), "r");
    if (!pipe) return result;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) result.out.append(buf, n);
    int status = ::pclose(pipe);
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

bool python_has_module(const std::string& module) {
    return run_command("/usr/bin/python3 -c 'import " + module + "' 2>/dev/null").exit_code == 0;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

}  // namespace testing_support
