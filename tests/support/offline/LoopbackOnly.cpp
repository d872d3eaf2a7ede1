// Linked into every test executable: a request to an address off this
// machine goes to a refused loopback port (the network library's proxy
// variables), so no result depends on the outside network, and the
// processes a test starts inherit it. Loopback servers are reached directly.
#include <cstdlib>
#include <initializer_list>

namespace {

// Port 9 (discard) is privileged and no test listens on it.
constexpr const char* kRefusedProxy = "http://127.0.0.1:9";

[[maybe_unused]] const bool kLoopbackOnly = [] {
    for (const char* name : {"https_proxy", "http_proxy", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"})
        setenv(name, kRefusedProxy, 1);
    for (const char* name : {"no_proxy", "NO_PROXY"}) setenv(name, "127.0.0.1,localhost,::1", 1);
    return true;
}();

}  // namespace
