/*
 * Shows desktop notifications through a libnotify that is loaded at run time. show() is notify()
 * with the application name as its summary. notify() first asks available(), which goes through
 * started() to look for a session bus, load the library and initialise it, and then queries the
 * service. A failure on the way comes back as false, so the caller can fall back to something
 * else.
 */
#include "platform/runtime/DesktopNotifier.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <type_traits>

#include <libnotify/notify.h>

namespace platform::runtime {

namespace {
// Without a session bus libnotify would try to start one: ask first.
bool sessionBusPresent() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code ec;
    // With no address in the environment, the bus may still listen at its usual socket in the
    // runtime directory. The error code form of exists() does not throw; a path that cannot be
    // checked counts as absent.
    return runtime && *runtime && std::filesystem::exists(std::filesystem::path(runtime) / "bus", ec);
}

// libnotify, opened the first time a notification is asked for: most runs
// show none, and it brings a dozen libraries of its own. Never closed.
struct Notify {
    decltype(&notify_is_initted) isInitted = nullptr;
    decltype(&notify_init) init = nullptr;
    decltype(&notify_get_server_info) serverInfo = nullptr;
    decltype(&notify_notification_new) create = nullptr;
    decltype(&notify_notification_show) show = nullptr;
    // This and the next two belong to GLib and GObject, yet the libnotify handle finds them,
    // because dlsym also searches the libraries a handle depends on.
    decltype(&g_free) free = nullptr;
    decltype(&g_error_free) freeError = nullptr;
    decltype(&g_object_unref) unref = nullptr;

    // Null when the library or one of its functions is missing.
    static const Notify* get() {
        static std::once_flag once;
        static Notify n;
        static bool ok = false;
        // A failed load is remembered as well: ok stays false and later calls return null without
        // another try.
        std::call_once(once, [] {
            void* lib = dlopen("libnotify.so.4", RTLD_NOW | RTLD_LOCAL);
            if (!lib) return;
            auto find = [lib](auto& fn, const char* name) {
                fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
                return fn != nullptr;
            };
            // The chain stops at the first missing name and leaves the later pointers null. The
            // table is therefore handed out only when complete, and users need not check single
            // pointers.
            ok = find(n.isInitted, "notify_is_initted") && find(n.init, "notify_init") &&
                 find(n.serverInfo, "notify_get_server_info") && find(n.create, "notify_notification_new") &&
                 find(n.show, "notify_notification_show") && find(n.free, "g_free") &&
                 find(n.freeError, "g_error_free") && find(n.unref, "g_object_unref");
        });
        return ok ? &n : nullptr;
    }
};

const Notify* started(const std::string& applicationName) {
    if (!sessionBusPresent()) return nullptr;
    const Notify* n = Notify::get();
    // libnotify is initialised only if it is not yet, so the name given at the first success stays
    // in force when a later call passes another.
    if (!n || (!n->isInitted() && !n->init(applicationName.c_str()))) return nullptr;
    return n;
}
}  // namespace

bool DesktopNotifier::available(const std::string& applicationName) {
    const Notify* n = started(applicationName);
    if (!n) return false;
    char *name = nullptr, *vendor = nullptr, *version = nullptr, *protocolVersion = nullptr;
    // A bus can be there without a notification service, so a real query is made. The four strings
    // it returns belong to the caller.
    if (!n->serverInfo(&name, &vendor, &version, &protocolVersion)) return false;
    n->free(name);
    n->free(vendor);
    n->free(version);
    n->free(protocolVersion);
    return true;
}

bool DesktopNotifier::show(const std::string& applicationName, const std::string& text) {
    return notify(applicationName, applicationName, text);
}

bool DesktopNotifier::notify(const std::string& applicationName, const std::string& summary, const std::string& body) {
    if (!available(applicationName)) return false;
    // Not null here, since available() has just succeeded with the same table.
    const Notify* n = Notify::get();
    NotifyNotification* note = n->create(summary.c_str(), body.c_str(), nullptr);
    if (!note) return false;
    GError* error = nullptr;
    const bool shown = n->show(note, &error);
    if (error) n->freeError(error);
    // Releases only our reference to the object; the desktop goes on showing what it was sent.
    n->unref(note);
    return shown;
}

}  // namespace platform::runtime
