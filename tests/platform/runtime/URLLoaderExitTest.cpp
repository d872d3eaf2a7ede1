// The process ends with web requests in flight without waiting on the
// network: a server that never answers, or a name look-up that never
// returns (the resolver thread libcurl would otherwise join on removal).
// libcurl is mapped only once the first request is made.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/ChildProcess.h"
#include "support/exitprobe/StuckResolverEnv.h"

namespace {

namespace fs = std::filesystem;

// A loopback port that takes connections (the kernel's backlog) and never
// reads or answers them.
class SilentServer {
public:
    SilentServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, 8) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            return;
        port_ = ntohs(addr.sin_port);
    }
    ~SilentServer() {
        if (fd_ >= 0) ::close(fd_);
    }
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

struct ExitCase {
    const char* label;
    bool stuckResolver;
};
void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.label; }

class URLLoaderExitTest : public ::testing::TestWithParam<ExitCase> {};

TEST_P(URLLoaderExitTest, TheProcessEndsWithTheRequestInFlight) {
    const ExitCase& c = GetParam();
    SilentServer silent;
    ASSERT_NE(silent.port(), 0);
    const fs::path dir = fs::temp_directory_path() / ("qx-url-exit-" + std::to_string(getpid()) + "-" + c.label);
    fs::create_directories(dir);
    std::vector<std::string> env;
    std::string address = "http://127.0.0.1:" + std::to_string(silent.port()) + "/never";
    if (c.stuckResolver) {
        // A host name: its look-up hangs in the preloaded resolver for good.
        address = "https://services.example.com/api/network";
        env = testsupport::stuckResolverEnv(QX_STUCK_RESOLVER);
    }
    std::string error;
    const pid_t pid = testsupport::startChild(QX_EXIT_PROBE, {address}, dir, &error, env);
    ASSERT_GT(pid, 0) << error;
    bool hung = false;
    const auto r = testsupport::finishChildWithin(pid, QX_EXIT_PROBE, dir, 60, &hung);
    fs::remove_all(dir);
    EXPECT_FALSE(hung) << c.label << ": the process waited on the network at its end";
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("in flight\n"), std::string::npos) << "the request was not in flight at the end: " << r.err;
    // The network library comes with the first request, not with the process.
    EXPECT_NE(r.out.find("libcurl before: no\nlibcurl after: yes\n"), std::string::npos) << r.out;
    if (c.stuckResolver) {
        EXPECT_NE(r.err.find("stuck resolver: services.example.com"), std::string::npos) << r.err;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, URLLoaderExitTest,
                         ::testing::Values(ExitCase{"silentServer", false}, ExitCase{"stuckResolver", true}),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
