/*
 * Starts external programs with fork and exec, either waiting under a time limit or letting them
 * run on alone. Both ways find the program and build its arguments before forking, so a missing
 * program is reported without creating a process. A program that is waited for leads its own
 * process group, which lets a timeout kill its helpers too. A detached one is started by a
 * short-lived intermediate child, whose exit status tells the caller whether the second fork
 * worked.
 */
#include "platform/document/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace document {
namespace {

// The pointers refer to the strings in argv, which must stay alive and unchanged until exec. The
// closing null marks the end of the list for execv.
std::vector<char*> argv_pointers(const std::vector<std::string>& argv) {
    std::vector<char*> out;
    for (const auto& a : argv) out.push_back(const_cast<char*>(a.c_str()));
    out.push_back(nullptr);
    return out;
}

void redirect_standard_streams() {
    int null_fd = ::open("/dev/null", O_RDWR);
    if (null_fd >= 0) {
        ::dup2(null_fd, 0);
        ::dup2(null_fd, 1);
        ::dup2(null_fd, 2);
        // If a standard stream was closed beforehand, open may return 0, 1 or 2 itself, and
        // closing that would undo the redirection.
        if (null_fd > 2) ::close(null_fd);
    }
}

}  // namespace

std::optional<std::filesystem::path> find_program(const std::string& name) {
    namespace fs = std::filesystem;
    if (name.empty()) return std::nullopt;
    if (name.find('/') != std::string::npos) {
        if (::access(name.c_str(), X_OK) == 0) return fs::path(name);
        return std::nullopt;
    }
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t begin = 0;
    // For "/a:/b", begin takes the values 0, 3 and 6, and 6 is past the length of 5, which ends
    // the loop.
    while (begin <= folders.size()) {
        size_t end = folders.find(':', begin);
        if (end == std::string::npos) end = folders.size();
        std::string folder = folders.substr(begin, end - begin);
        if (!folder.empty()) {
            fs::path candidate = fs::path(folder) / name;
            std::error_code ec;
            // Folders can pass the X_OK test as well, so the candidate must also be a regular
            // file.
            if (fs::is_regular_file(candidate, ec) && ::access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        begin = end + 1;
    }
    return std::nullopt;
}

ProcessResult run_process(const std::vector<std::string>& argv,
                          const std::vector<std::pair<std::string, std::string>>& environment,
                          int timeout_ms, const std::function<void()>& while_waiting) {
    ProcessResult result;
    if (argv.empty()) return result;
    auto program = find_program(argv[0]);
    if (!program) return result;
    std::vector<char*> args = argv_pointers(argv);
    pid_t pid = ::fork();
    if (pid < 0) return result;
    // Parent and child both set the process group, so it is in place whichever of them runs first;
    // the kill on timeout relies on it.
    if (pid == 0) {
        ::setpgid(0, 0);
        redirect_standard_streams();
        // Set after the fork, so the caller's own environment stays as it was.
        for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
        ::execv(program->c_str(), args.data());
        ::_exit(127);
    }
    ::setpgid(pid, pid);
    // Means that the fork worked; if exec then fails, the child shows it as exit code 127.
    result.started = true;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        int status = 0;
        pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            // A program ended by a signal has no exit code and is reported as -1.
            result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return result;
        }
        if (done < 0) return result;
        // Checked after waitpid, so a program that has already ended counts as finished even past
        // the deadline. After the kill, the blocking wait reaps the child.
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(-pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            result.timed_out = true;
            return result;
        }
        // Runs on this thread between polls, so a slow callback also delays noticing the exit or
        // the deadline.
        if (while_waiting) while_waiting();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

bool spawn_detached(const std::vector<std::string>& argv) {
    if (argv.empty()) return false;
    auto program = find_program(argv[0]);
    if (!program) return false;
    std::vector<char*> args = argv_pointers(argv);
    pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        // The intermediate child starts the program in a new session and exits at once, so the
        // program is adopted by init and never becomes our zombie.
        ::setsid();
        pid_t grandchild = ::fork();
        if (grandchild == 0) {
            redirect_standard_streams();
            ::execv(program->c_str(), args.data());
            ::_exit(127);
        }
        ::_exit(grandchild < 0 ? 1 : 0);
    }
    // This wait is short, as it reaps only the intermediate child and not the program itself.
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace document
