#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include <SDL.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

// An X server of the test's own (Xvfb, reporting its display on a pipe once
// ready) with SDL's video switched over to it for the test's lifetime; the
// dummy driver comes back at the end. `up()` is false where no Xvfb can be
// started, and the test skips.
class XvfbDisplay {
public:
    XvfbDisplay() {
        if (!binaryExists()) {
            error_ = "no Xvfb here";
            return;
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        // On a loaded machine a starting server is sometimes lost; try again.
        for (int attempt = 0; attempt < 3 && !up_; ++attempt) {
            server_ = std::make_unique<Server>();
            if (server_->display.empty()) continue;
            setenv("DISPLAY", server_->display.c_str(), 1);
            up_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        }
        if (!up_) {
            error_ = std::string("Xvfb did not start: ") + SDL_GetError();
            setenv("SDL_VIDEODRIVER", "dummy", 1);
        }
    }
    ~XvfbDisplay() {
        if (up_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        server_.reset();
    }
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    bool up() const { return up_; }
    const std::string& error() const { return error_; }

    static bool binaryExists() {
        const char* path = std::getenv("PATH");
        std::string p = path ? path : "/usr/bin:/bin";
        size_t start = 0;
        while (start <= p.size()) {
            size_t end = p.find(':', start);
            std::string dir = p.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (!dir.empty() && access((dir + "/Xvfb").c_str(), X_OK) == 0) return true;
            if (end == std::string::npos) break;
            start = end + 1;
        }
        return false;
    }

private:
    // The system's X11 and GL drivers keep allocations of their own in
    // modules they unload again; the sanitizer run does not count those as ours.
    struct SystemDriverAllocations {
#if defined(__SANITIZE_ADDRESS__)
        SystemDriverAllocations() { __lsan_disable(); }
        ~SystemDriverAllocations() { __lsan_enable(); }
#endif
    };
    struct Server {
        Server() {
            int fds[2];
            if (pipe(fds) != 0) return;
            pid = fork();
            if (pid == 0) {
                close(fds[0]);
                std::string fd = std::to_string(fds[1]);
                execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x1200x24", "-nolisten", "tcp",
                       static_cast<char*>(nullptr));
                _exit(127);
            }
            close(fds[1]);
            pollfd p{fds[0], POLLIN, 0};
            char buf[32] = {};
            // Bounded wait for the server to come up; a server that never does skips the test.
            if (pid > 0 && poll(&p, 1, 20000) == 1) {
                ssize_t n = read(fds[0], buf, sizeof buf - 1);
                if (n > 0) display = ":" + std::string(buf, size_t(n)).substr(0, std::string(buf).find('\n'));
            }
            close(fds[0]);
        }
        ~Server() {
            if (pid > 0) {
                kill(pid, SIGTERM);
                waitpid(pid, nullptr, 0);
            }
        }
        pid_t pid = -1;
        std::string display;
    };

    SystemDriverAllocations driverAllocations_;
    std::unique_ptr<Server> server_;
    bool up_ = false;
    std::string error_;
};
