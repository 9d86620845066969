// Test helper: runs part of a test in a forked child process, so that a file-size limit, a signal's default action or powers given up stay there, and tells what became of it.
#pragma once

#include <linux/capability.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

namespace colony_test {

// How a child ended: its exit code, or the signal that ended it, and what it reported.
struct ChildOutcome {
    bool exited = false;
    int exit_code = -1;
    int signal = 0;
    std::string report;   // the body's answer: empty when everything held

    bool ok() const { return exited && exit_code == 0 && report.empty(); }
    // For a failed expectation: how it ended and what it said.
    std::string describe() const {
        if (!exited && signal != 0)
            return "the child was ended by signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
        if (!exited) return "the child could not be run";
        return "the child exited with " + std::to_string(exit_code) + (report.empty() ? "" : ": " + report);
    }
};

// Runs `body` in a forked child and waits for it. The body answers what went wrong (empty when
// all held); the child leaves with _exit, so nothing of the parent's (its threads' pool, its
// sanitizer's leak check) runs there. Use it for work that must not outlive its process's
// settings: a limit set, a signal put back to its default, the powers of root given up.
inline ChildOutcome run_in_child(const std::function<std::string()>& body) {
    ChildOutcome out;
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) return out;
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(pipe_fds[0]);
        ::close(pipe_fds[1]);
        return out;
    }
    if (pid == 0) {
        ::close(pipe_fds[0]);
        std::string report;
        try {
            report = body();
        } catch (const std::exception& e) {
            report = std::string("threw: ") + e.what();
        }
        const char* p = report.data();
        size_t left = report.size();
        while (left > 0) {
            const ssize_t w = ::write(pipe_fds[1], p, left);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) break;
            p += w;
            left -= static_cast<size_t>(w);
        }
        ::_exit(report.empty() ? 0 : 1);
    }
    ::close(pipe_fds[1]);
    char buf[4096];
    for (;;) {
        const ssize_t r = ::read(pipe_fds[0], buf, sizeof buf);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        out.report.append(buf, static_cast<size_t>(r));
    }
    ::close(pipe_fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    out.exited = WIFEXITED(status);
    out.exit_code = out.exited ? WEXITSTATUS(status) : -1;
    out.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return out;
}

// In a child: files may grow to `bytes` at most, and a write past that raises SIGXFSZ with its
// default action (the end of the process) unless the code under test says otherwise, as in a
// program started under `ulimit -f`. False when the limit cannot be set.
inline bool limit_file_size_as_ulimit_does(rlim_t bytes) {
    ::signal(SIGXFSZ, SIG_DFL);
    struct rlimit lim{};
    if (::getrlimit(RLIMIT_FSIZE, &lim) != 0) return false;
    lim.rlim_cur = bytes;
    return ::setrlimit(RLIMIT_FSIZE, &lim) == 0;
}

// In a child: gives up the powers that let root write where a folder's permissions say no, so
// that a folder made read-only with chmod refuses this process too. A process without them
// loses nothing. False when they cannot be given up.
inline bool give_up_file_permission_powers() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (::syscall(SYS_capget, &header, data) != 0) return false;
    data[0].effective = 0;
    data[1].effective = 0;
    return ::syscall(SYS_capset, &header, data) == 0;
}

}  // namespace colony_test
