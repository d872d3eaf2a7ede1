#pragma once

#include <cstdlib>
#include <string>
#include <vector>

namespace testsupport {

// The environment of a child process whose every name look-up hangs for
// good in the stand-in resolver `library` (startChild's extra entries):
// host names go to that resolver, not to the tests' refused proxy; the
// preloaded library comes before the sanitizer's runtime, and a hung
// look-up's thread is left, with what it holds, to the process's end.
inline std::vector<std::string> stuckResolverEnv(const std::string& library) {
    const char* asan = std::getenv("ASAN_OPTIONS");
    return {"LD_PRELOAD=" + library,
            "QX_STUCK_RESOLVER_MS",
            "https_proxy",
            "http_proxy",
            "HTTPS_PROXY",
            "ALL_PROXY",
            "all_proxy",
            std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") +
                "verify_asan_link_order=0:detect_leaks=0"};
}

}  // namespace testsupport
