#pragma once

#include <fcntl.h>
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "FileText.h"

extern char** environ;

namespace testsupport {

struct ChildResult {
    int status = -1;  // the exit status, or 128 + the signal
    std::string out, err;
    long peakKb = 0;  // the child's peak resident memory
    double cpuSeconds = 0;  // the child's processor time, user and system
};

// Starts `exe` with `args` (no shell) in the folder `dir` with the headless
// SDL drivers; its standard output and error go to files of `dir`. `env`
// entries "NAME=value" set a variable, "NAME" alone removes it. Returns
// the child's id, or -1 with `error` set.
inline pid_t startChild(const std::string& exe, std::vector<std::string> args, const std::filesystem::path& dir,
                        std::string* error, const std::vector<std::string>& extraEnv = {}) {
    args.insert(args.begin(), exe);
    const std::filesystem::path outFile = dir / "stdout.txt", errFile = dir / "stderr.txt";
    // Everything the child needs is made before the fork: the test process
    // has threads, and a child of a threaded process may not allocate.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env{"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
    std::vector<std::string> replaced{"SDL_VIDEODRIVER=", "SDL_AUDIODRIVER="};
    for (const auto& x : extraEnv) {
        const size_t eq = x.find('=');
        replaced.push_back(x.substr(0, eq) + "=");
        if (eq != std::string::npos) env.push_back(x);
    }
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        bool keep = true;
        for (const auto& r : replaced) keep = keep && entry.rfind(r, 0) != 0;
        if (keep) env.push_back(entry);
    }
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        if (error) *error = "cannot start " + exe + ": fork failed";
        return -1;
    }
    if (pid == 0) {
        int o = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int e = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (o < 0 || e < 0) _exit(126);
        dup2(o, 1);
        dup2(e, 2);
        if (chdir(dir.c_str()) != 0) _exit(126);
        execve(exe.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    return pid;
}

// Waits for the child `pid` that startChild ran in `dir` and collects what it wrote.
inline ChildResult finishChild(pid_t pid, const std::string& exe, const std::filesystem::path& dir) {
    ChildResult r;
    int st = 0;
    struct rusage use {};
    while (wait4(pid, &st, 0, &use) < 0) {
        if (errno != EINTR) {
            r.err = "lost the child " + exe;
            return r;
        }
    }
    r.peakKb = use.ru_maxrss;
    r.cpuSeconds = double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
                   double(use.ru_utime.tv_usec + use.ru_stime.tv_usec) * 1e-6;
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    r.out = readFileText(dir / "stdout.txt");
    r.err = readFileText(dir / "stderr.txt");
    return r;
}

// As finishChild, but a child still running after `guardSeconds` is killed
// and reported with `hung` set: a guard against a hang, never a measure.
inline ChildResult finishChildWithin(pid_t pid, const std::string& exe, const std::filesystem::path& dir,
                                     int guardSeconds, bool* hung) {
    *hung = false;
    const int pidfd = int(syscall(SYS_pidfd_open, pid, 0));
    if (pidfd >= 0) {
        pollfd p{pidfd, POLLIN, 0};
        int n;
        while ((n = poll(&p, 1, guardSeconds * 1000)) < 0 && errno == EINTR) {
        }
        close(pidfd);
        if (n == 0) {
            *hung = true;
            kill(pid, SIGKILL);
        }
    }
    return finishChild(pid, exe, dir);
}

// Runs `exe` with `args` in `dir` as startChild does, to its end.
inline ChildResult runChild(const std::string& exe, std::vector<std::string> args, const std::filesystem::path& dir) {
    ChildResult r;
    const pid_t pid = startChild(exe, std::move(args), dir, &r.err);
    return pid < 0 ? r : finishChild(pid, exe, dir);
}

}  // namespace testsupport
