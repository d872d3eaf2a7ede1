#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform::runtime {

// The device's network interfaces, in the system's order.
class NetworkInfo {
public:
    struct Interface {
        std::string name;
        bool active = false;
        bool loopback = false;
        bool hasParent = false;        // an alias ("eth0:1") of another interface
        std::string hardwareAddress;  // "00:1A:2B:3C:4D:5E"; empty when it has none
    };
    using Lister = std::function<std::optional<std::vector<Interface>>()>;

    // None when the system cannot list its interfaces.
    static std::optional<std::vector<Interface>> findInterfaces();
    // Replaces the system's list (tests); null restores it.
    static void setLister(Lister lister);
};

}  // namespace platform::runtime
