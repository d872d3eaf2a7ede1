#include "platform/runtime/DesktopNotifier.h"

#include <cstdlib>
#include <filesystem>

#include <libnotify/notify.h>

namespace platform::runtime {

namespace {
// Without a session bus libnotify would try to start one: ask first.
bool sessionBusPresent() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code ec;
    return runtime && *runtime && std::filesystem::exists(std::filesystem::path(runtime) / "bus", ec);
}
}  // namespace

bool DesktopNotifier::available(const std::string& applicationName) {
    if (!sessionBusPresent()) return false;
    if (!notify_is_initted() && !notify_init(applicationName.c_str())) return false;
    char *name = nullptr, *vendor = nullptr, *version = nullptr, *protocolVersion = nullptr;
    if (!notify_get_server_info(&name, &vendor, &version, &protocolVersion)) return false;
    g_free(name);
    g_free(vendor);
    g_free(version);
    g_free(protocolVersion);
    return true;
}

bool DesktopNotifier::show(const std::string& applicationName, const std::string& text) {
    return notify(applicationName, applicationName, text);
}

bool DesktopNotifier::notify(const std::string& applicationName, const std::string& summary, const std::string& body) {
    if (!available(applicationName)) return false;
    NotifyNotification* n = notify_notification_new(summary.c_str(), body.c_str(), nullptr);
    if (!n) return false;
    GError* error = nullptr;
    const bool shown = notify_notification_show(n, &error);
    if (error) g_error_free(error);
    g_object_unref(G_OBJECT(n));
    return shown;
}

}  // namespace platform::runtime
