/*
 * Registers three factories with ExtensionContext, each of which builds a context whose functions
 * are small lambdas over desktop services. Log calls end in Trace, toasts go to DesktopNotifier
 * and fall back to the log, mouse calls ask SDL, and the country is cut from the environment's
 * locale. The device id is an HMAC keyed with a machine id, which is read from the system or,
 * failing that, from a file in the storage directory.
 */
#include "platform/runtime/DesktopExtensions.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include <SDL.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include "platform/runtime/AtomicFile.h"
#include "platform/runtime/DesktopNotifier.h"
#include "platform/runtime/ExtensionContext.h"
#include "platform/runtime/FileStorage.h"
#include "platform/runtime/Trace.h"

namespace platform::runtime {

namespace {
// A file that cannot be opened reads as empty text, so callers treat a missing file and a blank
// one alike. Only white space at the end is dropped, such as the final newline of an id file.
std::string readTrimmed(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    return text;
}

// The machine id; without one (some containers), a random id kept with
// the application's storage stands in for it.
std::string machineId() {
    for (const char* file : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        std::string id = readTrimmed(file);
        if (!id.empty()) return id;
    }
    const auto kept = std::filesystem::path(FileStorage::storageDirectory()) / ".installid";
    std::string id = readTrimmed(kept);
    if (!id.empty()) return id;
    // Four draws of eight hex digits each give 32 characters. The zero padding keeps the length
    // fixed, and part has room for eight digits and the terminator.
    std::random_device random;
    char part[9];
    for (int i = 0; i < 4; ++i) {
        std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(random()));
        id += part;
    }
    std::error_code ec;
    // The error code only keeps this from throwing; a failure is reported by the write that
    // follows.
    std::filesystem::create_directories(kept.parent_path(), ec);
    std::string error;
    if (!AtomicFile::write(kept.string(), id, "install id file", &error))
        Trace::write("DesktopExtensions: " + error + "; the device id lasts for this run only");
    return id;
}

// Text goes in as it is and other values as JSON, with a space between them: "a" and "b" give "a
// b". No space is added while the line is still empty.
std::string joined(const std::vector<Value>& args) {
    std::string line;
    for (const auto& a : args) line += (line.empty() ? "" : " ") + (a.isText() ? a.toText() : a.toJsonText());
    return line;
}

// Level, tag and message make a line such as "D/OUDI: text".
void deviceLog(char level, const std::string& tag, const std::string& message) {
    Trace::write(std::string(1, level) + "/" + tag + ": " + message);
}

// The notifier needs some name to show, so an empty application id is replaced by a fixed one.
// When it returns false, the text still reaches the device log.
void toast(const std::string& text) {
    const std::string app = FileStorage::applicationId().empty() ? "qxgamewrapper" : FileStorage::applicationId();
    if (!DesktopNotifier::show(app, text)) deviceLog('I', "Toast", text);
}

// One SDL call gives both coordinates and x picks which to return. SDL reports the position as of
// the last event pump, relative to the window with the focus.
Value mouse(bool x) {
    int mx = 0, my = 0;
    SDL_GetMouseState(&mx, &my);
    return Value(static_cast<double>(x ? mx : my));
}

// Takes an argument list only to fit setFunction(), which it is passed to by name.
Value locale(const std::vector<Value>&) { return Value(DesktopExtensions::countryOf(DesktopExtensions::environmentLocale())); }

std::shared_ptr<ExtensionContext> oudiContext(const std::string& id, const std::string& type) {
    auto c = std::make_shared<ExtensionContext>(id, type);
    // The id is worked out at the call and not when the context is made, so it follows the
    // application id of that moment.
    c->setFunction("getOUDI", [](const std::vector<Value>&) {
        return Value(DesktopExtensions::deviceIdFor(FileStorage::applicationId(), machineId()));
    });
    c->setFunction("getPackageName", [](const std::vector<Value>&) { return Value("air." + FileStorage::applicationId()); });
    c->setFunction("log", [](const std::vector<Value>& args) {
        deviceLog('D', "OUDI", joined(args));
        return Value();
    });
    return c;
}

std::shared_ptr<ExtensionContext> wrapperToolsContext(const std::string& id, const std::string& type) {
    auto c = std::make_shared<ExtensionContext>(id, type);
    // The tag is required: at(0) throws std::out_of_range when the call has no arguments. The
    // message is optional and becomes empty text.
    c->setFunction("logDebug", [](const std::vector<Value>& a) {
        deviceLog('D', a.at(0).toText(), a.size() > 1 ? a[1].toText() : "");
        return Value();
    });
    c->setFunction("logError", [](const std::vector<Value>& a) {
        deviceLog('E', a.at(0).toText(), a.size() > 1 ? a[1].toText() : "");
        return Value();
    });
    c->setFunction("makeToast", [](const std::vector<Value>& a) {
        toast(a.at(0).toText());
        return Value();
    });
    // SDL follows the mouse all along: nothing to start.
    c->setFunction("initMouseEvents", [](const std::vector<Value>&) { return Value(); });
    c->setFunction("getMouseX", [](const std::vector<Value>&) { return mouse(true); });
    c->setFunction("getMouseY", [](const std::vector<Value>&) { return mouse(false); });
    c->setFunction("getLocaleCountry", locale);
    return c;
}

std::shared_ptr<ExtensionContext> androidOSContext(const std::string& id, const std::string& type) {
    auto c = std::make_shared<ExtensionContext>(id, type);
    // Unlike the wrapper tools, these log calls take the message as their first argument and use a
    // fixed tag.
    c->setFunction("logDebug", [](const std::vector<Value>& a) {
        deviceLog('D', "AndroidOS", a.at(0).toText());
        return Value();
    });
    c->setFunction("logError", [](const std::vector<Value>& a) {
        deviceLog('E', "AndroidOS", a.at(0).toText());
        return Value();
    });
    c->setFunction("makeToast", [](const std::vector<Value>& a) {
        toast(a.at(0).toText());
        return Value();
    });
    return c;
}
}  // namespace

void DesktopExtensions::registerAll() {
    ExtensionContext::registerFactory("com.ovk.oudi", oudiContext);
    ExtensionContext::registerFactory("com.brellan.wrappertools", wrapperToolsContext);
    ExtensionContext::registerFactory("com.tallowick.android", androidOSContext);
}

std::string DesktopExtensions::countryOf(const std::string& locale) {
    // language[_TERRITORY][.codeset][@modifier]
    const auto underscore = locale.find('_');
    // "C" and "POSIX" end here, as they have no underscore.
    if (underscore == std::string::npos) return "";
    // The search starts at the underscore, and whichever of '.' and '@' comes first ends the
    // country. For "en_GB.UTF-8" the underscore is at 2 and the end at 5, so two characters from
    // position 3 are taken: "GB".
    const auto end = locale.find_first_of(".@", underscore);
    std::string country = locale.substr(underscore + 1, end == std::string::npos ? std::string::npos : end - underscore - 1);
    // One unexpected character rejects the whole country instead of being dropped from it. Digits
    // pass because a territory can be a numeric area code: "es_419" gives "419".
    for (char ch : country) {
        if (!std::isalpha(static_cast<unsigned char>(ch)) && !std::isdigit(static_cast<unsigned char>(ch))) return "";
    }
    // Callers can compare with upper-case codes whatever the environment holds: "en_gb" also gives
    // "GB".
    for (char& ch : country) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return country;
}

std::string DesktopExtensions::environmentLocale() {
    // The order is the precedence: LC_ALL overrides the category, and LANG is the last resort. A
    // variable that is set but empty counts as unset.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return value;
    }
    return "";
}

std::string DesktopExtensions::deviceIdFor(const std::string& applicationId, const std::string& machine) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // The machine id is the key and the application id the message, so swapping the two would
    // change every device id already handed out.
    HMAC(EVP_sha256(), machine.data(), static_cast<int>(machine.size()),
         reinterpret_cast<const unsigned char*>(applicationId.data()), applicationId.size(), digest, &length);
    std::string id;
    char part[3];
    // SHA-256 gives 32 bytes and the first 16 are kept, which makes an id of 32 lower-case hex
    // digits. The check against length keeps the loop within what HMAC wrote.
    for (unsigned int i = 0; i < 16 && i < length; ++i) {
        std::snprintf(part, sizeof part, "%02x", digest[i]);
        id += part;
    }
    return id;
}

}  // namespace platform::runtime
