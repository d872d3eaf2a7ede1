// Preloaded into a child process of the tests and benchmarks, in place of
// the system's name lookup: every look-up of a host name (not an address,
// not "localhost") hangs, as a resolver that never answers does; numeric
// look-ups go to the system's. QX_STUCK_RESOLVER_MS=N ends each hang after
// N ms with a temporary failure (the system's own give-up); unset, it never
// ends. The first hung look-up writes one line to standard error.
#include <arpa/inet.h>
#include <dlfcn.h>
#include <netdb.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" {

// Read by a probe that waits until a look-up hangs.
__attribute__((visibility("default"))) std::atomic<int> qx_stuck_resolver_entered{0};

__attribute__((visibility("default"))) int getaddrinfo(const char* node, const char* service,
                                                       const struct addrinfo* hints, struct addrinfo** res) {
    using Real = int (*)(const char*, const char*, const struct addrinfo*, struct addrinfo**);
    static Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "getaddrinfo"));
    unsigned char buf[sizeof(in6_addr)];
    const bool numeric = !node || inet_pton(AF_INET, node, buf) == 1 || inet_pton(AF_INET6, node, buf) == 1 ||
                         std::strcmp(node, "localhost") == 0;
    if (numeric) return real ? real(node, service, hints, res) : EAI_FAIL;
    if (qx_stuck_resolver_entered.fetch_add(1) == 0) {
        const std::string line = std::string("stuck resolver: ") + node + "\n";
        (void)!::write(2, line.data(), line.size());
    }
    const char* ms = std::getenv("QX_STUCK_RESOLVER_MS");
    const long wait = ms ? std::atol(ms) : 0;
    if (wait <= 0) {
        for (;;) ::pause();
    }
    timespec left{wait / 1000, (wait % 1000) * 1000000L};
    while (nanosleep(&left, &left) != 0) {
    }
    return EAI_AGAIN;
}

}  // extern "C"
