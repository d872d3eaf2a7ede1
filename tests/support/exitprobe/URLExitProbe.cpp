// A process that starts one web request, waits until it is in flight
// (connected to a server that never answers, or hung in a name look-up
// when the stuck resolver is preloaded), then drops it and ends, as the
// host's exit drops its services. Status 0 when it got so far; the test
// that runs it checks that it ends at all. It also tells whether libcurl
// was mapped before the request and after it.
#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "platform/runtime/Clock.h"
#include "platform/runtime/MainLoop.h"
#include "platform/runtime/URLLoader.h"

using namespace platform::runtime;

namespace {

bool libcurlMapped() {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find("/libcurl") != std::string::npos) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: url_exit_probe ADDRESS\n");
        return 2;
    }
    // The host name goes to this process's resolver, not to a proxy.
    for (const char* name : {"https_proxy", "http_proxy", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"}) unsetenv(name);
    ManualClock clock;
    MainLoop loop(clock);
    MainLoop::setCurrent(&loop);
    std::printf("libcurl before: %s\n", libcurlMapped() ? "yes" : "no");
    auto loader = std::make_unique<URLLoader>();
    loader->load(URLRequest(argv[1]));
    std::printf("libcurl after: %s\n", libcurlMapped() ? "yes" : "no");
    auto* hung = static_cast<std::atomic<int>*>(dlsym(RTLD_DEFAULT, "qx_stuck_resolver_entered"));
    // A few turns of the loop start the transfer; with the stuck resolver,
    // on until its look-up has begun.
    for (int i = 0; i < 20 || (hung && hung->load() == 0 && i < 100000); ++i) {
        clock.advance(1.0 / 60.0);
        loop.runPending();
        std::this_thread::yield();
    }
    if (!loader->busy()) {
        std::fprintf(stderr, "the request ended before the exit: %s\n", loader->errorText().c_str());
        return 1;
    }
    std::printf("in flight\n");
    std::fflush(stdout);
    loader.reset();
    MainLoop::setCurrent(nullptr);
    return 0;
}
