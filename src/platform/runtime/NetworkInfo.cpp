/*
 * Lists network interfaces from getifaddrs(), or from a replacement function when one is set. The
 * system reports an interface once per address, so entries are merged by name, keeping the order
 * in which names first appear.
 */
#include "platform/runtime/NetworkInfo.h"

#include <cstdio>
#include <map>

#include <ifaddrs.h>
#include <net/if.h>
#include <netpacket/packet.h>
#include <sys/socket.h>

namespace platform::runtime {

namespace {
NetworkInfo::Lister& replacement() {
    static NetworkInfo::Lister lister;
    return lister;
}

// Bytes 0, 26, 43 give "00:1A:2B"; a length of 0 gives an empty string.
std::string hexAddress(const unsigned char* bytes, int length) {
    std::string text;
    char part[4];
    for (int i = 0; i < length; ++i) {
        std::snprintf(part, sizeof part, i ? ":%02X" : "%02X", bytes[i]);
        text += part;
    }
    return text;
}

std::optional<std::vector<NetworkInfo::Interface>> systemInterfaces() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return std::nullopt;
    std::vector<NetworkInfo::Interface> found;
    std::map<std::string, size_t> index;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_name) continue;
        const std::string name = a->ifa_name;
        // Maps the name to its position in `found`. A repeated name keeps the first position, so
        // its later entries can only add the hardware address.
        auto [it, added] = index.emplace(name, found.size());
        if (added) {
            NetworkInfo::Interface entry;
            entry.name = name;
            entry.active = (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING);
            entry.loopback = (a->ifa_flags & IFF_LOOPBACK) != 0;
            entry.hasParent = name.find(':') != std::string::npos;
            found.push_back(entry);
        }
        // Only link-level entries carry the hardware address; entries without an address have a
        // null ifa_addr.
        if (a->ifa_addr && a->ifa_addr->sa_family == AF_PACKET) {
            const auto* link = reinterpret_cast<const sockaddr_ll*>(a->ifa_addr);
            found[it->second].hardwareAddress = hexAddress(link->sll_addr, link->sll_halen);
        }
    }
    freeifaddrs(list);
    return found;
}
}  // namespace

std::optional<std::vector<NetworkInfo::Interface>> NetworkInfo::findInterfaces() {
    // An empty function counts as no replacement.
    if (replacement()) return replacement()();
    return systemInterfaces();
}

void NetworkInfo::setLister(Lister lister) { replacement() = std::move(lister); }

}  // namespace platform::runtime
