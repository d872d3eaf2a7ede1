#pragma once

#include <string>

namespace platform::runtime {

// The native extensions a desktop really has, registered with the
// ExtensionContext registry; every other extension id stays absent.
// - "com.ovk.oudi": a device id per machine and application (HMAC-SHA256
//   of the application id keyed with the machine id, so it can be neither
//   reversed nor linked across applications), the package name "air." +
//   the application id, and log lines;
// - "com.brellan.wrappertools" and "com.tallowick.android": device log
//   lines (stderr), toasts (a desktop notification when a notification
//   service answers, else the device log), the mouse position in window
//   pixels and the locale's country from the environment.
class DesktopExtensions {
public:
    static void registerAll();

    // The country of a locale text ("en_GB.UTF-8" gives "GB"); "" for "C",
    // "POSIX" and texts without one.
    static std::string countryOf(const std::string& locale);
    // The locale the environment gives messages (LC_ALL, LC_MESSAGES, LANG).
    static std::string environmentLocale();
    // The device id for an application id and a machine id.
    static std::string deviceIdFor(const std::string& applicationId, const std::string& machineId);
};

}  // namespace platform::runtime
