/*
 * Wraps the calls a program makes to a native device extension and derives a printable id for the
 * device. Calls fetch the extension through context(); most then go through callQuietly or
 * consoleCall, which swallow a failing call, while the package and locale queries call it directly
 * and let a failure out. Package data arrives as one block of text, which getInstalledPackages
 * splits and the id and label getters narrow down. The device id has its own chain: the
 * extension's answer first, then a network address, then text kept in a file, each passed through
 * hash.
 */
#include "brellan/wrappertools/WrapperTools.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

#include "brellan/wrappertools/Adler.h"
#include "brellan/wrappertools/CRC32.h"
#include "platform/runtime/AtomicFile.h"
#include "platform/runtime/ExtensionSlot.h"
#include "platform/runtime/FileStorage.h"
#include "platform/runtime/NetworkInfo.h"
#include "platform/runtime/Trace.h"

namespace brellan::wrappertools {

using platform::runtime::Event;
using platform::runtime::EventListener;
using platform::runtime::ExtensionContext;
using platform::runtime::Trace;
using platform::runtime::Value;

namespace {
using platform::runtime::ExtensionSlot;

// Built on first use and shared by the whole process, so each wrapper here works with the same
// extension context.
ExtensionSlot& slot() {
    static ExtensionSlot s(WrapperTools::kExtensionId, WrapperTools::kContextType);
    return s;
}

// May hold null, which is how a missing extension shows; callers test it before each use.
const std::shared_ptr<ExtensionContext>& context() { return slot().get(); }

// Calls the extension; a failure stays here. False when nothing was called
// or the call failed.
bool callQuietly(const std::string& name, const std::vector<Value>& args = {}) {
    // The false result mixes two cases, no extension and a call that threw. A caller that must
    // tell them apart has to test context() itself first, as chartBoostShowInterstitial does.
    const auto& ctx = context();
    if (!ctx) return false;
    try {
        ctx->call(name, args);
        return true;
    } catch (...) {
        return false;
    }
}

// The partner-service calls: a console line first, then the call.
void consoleCall(const std::string& name, const std::vector<Value>& args = {}) {
    // Tested before the trace so that no console line claims a call that is never made.
    if (!context()) return;
    Trace::write("[WrapperTools] Call " + name);
    callQuietly(name, args);
}

// Gives -1 for a missing extension, a call that throws and an answer that is not a number alike,
// so a caller cannot tell these from a real coordinate of -1.
double mouse(const char* name) {
    const auto& ctx = context();
    if (!ctx) return -1;
    try {
        Value v = ctx->call(name);
        return v.isNumeric() ? v.toNumber() : -1;
    } catch (...) {
        return -1;
    }
}

// Counts code points by skipping UTF-8 continuation bytes, those of the form 10xxxxxx. The two
// bytes C3 A9 count as one: C3 is counted, A9 masks to 0x80 and is not.
size_t utf8Length(const std::string& text) {
    size_t n = 0;
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
}

// Pieces of random reals in [0, 2^32), "." written as "-", up to 128 characters.
std::string freshUniqueText() {
    // Seeded once per process; later calls carry on the same sequence and so give different text.
    static std::mt19937_64 random{std::random_device{}()};
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::string text;
    // The length is tested only before a piece is added and the last piece is not cut, so the
    // result has 128 characters or slightly more.
    while (text.size() < 128) {
        const double piece = unit(random) * 256.0 * 256.0 * 256.0 * 256.0;
        char buf[64];
        // Fixed notation without a precision gives the shortest digits that read back as the same
        // double. 1073741824.5 becomes "1073741824.5" and then "1073741824-5"; a whole number has
        // no point and gets no dash.
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, piece, std::chars_format::fixed);
        std::string part(buf, ec == std::errc() ? end : buf);
        const auto dot = part.find('.');
        if (dot != std::string::npos) part[dot] = '-';
        text += part;
    }
    return text;
}

std::string hex8(uint32_t value) {
    // Eight digits and the terminator. Zero padding keeps the width constant, so 255 gives
    // "000000FF".
    char buf[9];
    std::snprintf(buf, sizeof buf, "%08X", value);
    return buf;
}

const std::string& eventPrefix(const std::string& type) {
    static const std::map<std::string, std::string> prefixes = {
        {"qxGameCircleInitError", "GameCircle Init Error Event: "},
        {"qxGameCircleReady", "GameCircle Ready Event: "},
        {"qxScoreSubmitError", "GameCircle Score Submit Error Event: "},
        {"qxScoreSubmit", "GameCircle Score Submit Event: "},
    };
    // Throws for a type outside the table. The types that initGameCircle registers must therefore
    // all have an entry here; add a new one in both places.
    return prefixes.at(type);
}

// The data part is left out when the event carries none, so such an event reads [Event
// type="qxScoreSubmit"].
std::string eventText(const Event& e) {
    std::string text = "[Event type=\"" + e.type() + "\"";
    if (!e.data.isNull()) text += " data=" + e.data.toJsonText();
    return text + "]";
}

// One listener each, so a second init adds nothing.
const EventListener& gameCircleListener() {
    static const EventListener l([](Event& e) { WrapperTools::logDebug("WrapperToolsLib", eventPrefix(e.type()) + eventText(e)); });
    return l;
}

const EventListener& statusListener() {
    static const EventListener l([](Event& e) { WrapperTools::logDebug("EVENT", e.data.get("code").toText()); });
    return l;
}
}  // namespace

// Only a text answer from the extension is taken. A missing extension, another kind of value or a
// throwing call all lead to getUniqueID, and both routes end in hash, so the result has the same
// form either way.
std::string WrapperTools::getDeviceID() {
    if (const auto& ctx = context()) {
        try {
            Value id = ctx->call("getAndroidID");
            if (id.isText()) return hash(id.toText());
        } catch (...) {
            // Falls back to the local source below.
        }
    }
    return hash(getUniqueID());
}

std::string WrapperTools::getAndroidID() {
    Trace::write("getAndroidID has been deprecated, please use getDeviceID instead.");
    return getDeviceID();
}

std::string WrapperTools::hash(const std::string& text) {
    CRC32 crc;
    crc.writeString(text);
    // Two checksums of the same text, 8 + 1 + 8 = 17 characters whatever the length of the input.
    return hex8(crc.getValue()) + "-" + hex8(Adler::stringChecksum(text));
}

// Tries the hardware address of the first interface that is active, top-level and not loopback,
// and touches the file only when there is none. The raw text is returned; getDeviceID does the
// hashing.
std::string WrapperTools::getUniqueID() {
    if (auto interfaces = platform::runtime::NetworkInfo::findInterfaces()) {
        for (const auto& i : *interfaces) {
            // Every machine's loopback has the same (empty) address.
            if (i.active && !i.hasParent && !i.loopback) return i.hardwareAddress;
        }
    }
    // A file that cannot be read or written costs the id its permanence,
    // never the caller its run: one line, and a fresh id in memory.
    namespace fs = std::filesystem;
    const fs::path file = fs::path(platform::runtime::FileStorage::storageDirectory()) / ".uniqid";
    std::error_code ec;
    if (fs::exists(file, ec)) {
        std::ifstream in(file, std::ios::binary);
        std::string text;
        // On some platforms a directory opens as a stream without complaint, so it is tested for
        // separately, both here and in the failure check below.
        if (in.is_open() && !fs::is_directory(file, ec))
            text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (!in.is_open() || in.bad() || fs::is_directory(file, ec)) {
            Trace::write("WrapperTools: cannot read \"" + file.string() + "\"; using an id kept in memory only");
            return freshUniqueText();
        }
        // A stored text of two characters or fewer counts as no id: control falls through, and a
        // fresh text replaces the file.
        if (utf8Length(text) > 2) return text;
    }
    std::string text = freshUniqueText();
    std::string error;
    // The error code is not looked at here, because a folder that could not be made shows up as a
    // failed write just below.
    fs::create_directories(file.parent_path(), ec);
    if (!platform::runtime::AtomicFile::write(file.string(), text, "unique-id file", &error)) {
        Trace::write("WrapperTools: " + error + "; using an id kept in memory only");
    }
    return text;
}

void WrapperTools::logDebug(const std::string& tag, const std::string& message) { callQuietly("logDebug", {tag, message}); }

void WrapperTools::logError(const std::string& tag, const std::string& message) { callQuietly("logError", {tag, message}); }

void WrapperTools::makeToast(const std::string& text) { callQuietly("makeToast", {text}); }

void WrapperTools::launchNabiStore(const std::string& appId) { callQuietly("launchNabiStore", {appId}); }

void WrapperTools::initGameCircle() {
    if (const auto& ctx = context()) {
        // The listeners are added before the init call, so an event raised while that call runs is
        // already heard.
        for (const char* type : {"qxGameCircleInitError", "qxGameCircleReady", "qxScoreSubmitError", "qxScoreSubmit"})
            ctx->addEventListener(type, gameCircleListener());
    }
    callQuietly("initGameCircle");
}

void WrapperTools::submitGameCircleScore(const std::string& scoreboardId, long long score, const std::string& userData) {
    callQuietly("submitGameCircleScore", {scoreboardId, score, userData});
}

void WrapperTools::showGameCircleScoreboard(const std::string& scoreboardId) {
    consoleCall("showGameCircleScoreboard", {scoreboardId});
}

void WrapperTools::setGameCircleAchievementProgress(const std::string& achievementId, double progress) {
    consoleCall("setGameCircleAchievementProgress", {achievementId, progress});
}

void WrapperTools::showGameCircleAchievements() { consoleCall("showGameCircleAchievements"); }

void WrapperTools::initPocketChange(const std::string& appId) { consoleCall("initPocketChange", {appId}); }

void WrapperTools::initPocketChangeInTestMode(const std::string& appId) {
    consoleCall("initPocketChangeInTestMode", {appId});
}

void WrapperTools::showPocketChangeRewards() { consoleCall("showPocketChangeRewards"); }

void WrapperTools::showPocketChangeShop() { consoleCall("showPocketChangeShop"); }

void WrapperTools::initChartBoost(const std::string& appId, const std::string& appSignature) {
    // Registered ahead of the init call for the same reason as in initGameCircle.
    if (const auto& ctx = context()) ctx->addEventListener("status", statusListener());
    consoleCall("initChartBoost", {appId, appSignature});
}

void WrapperTools::chartBoostShowInterstitial(const std::string& name) {
    // With the extension known to be present, a false from callQuietly below means that the call
    // itself failed, which is what the error line reports.
    if (!context()) return;
    Trace::write("[WrapperTools] Call chartBoostShowInterstitial");
    logDebug("WrapperTools", "chartBoostShowInterstitial");
    // An empty name is sent as no argument at all, not as an empty text.
    const std::vector<Value> args = name.empty() ? std::vector<Value>{} : std::vector<Value>{name};
    if (!callQuietly("chartBoostShowInterstitial", args)) logDebug("WrapperTools", "chartBoostShowInterstitial Error");
}

void WrapperTools::chartBoostShowMoreApps() { consoleCall("chartBoostShowMoreApps"); }

void WrapperTools::initMouseEvents() { callQuietly("initMouseEvents"); }

double WrapperTools::getMouseX() { return mouse("getMouseX"); }

double WrapperTools::getMouseY() { return mouse("getMouseY"); }

std::optional<std::vector<PackageInfo>> WrapperTools::getInstalledPackages() {
    const auto& ctx = context();
    if (!ctx) return std::nullopt;
    const std::string text = ctx->call("getInstalledPackages").toText();
    std::vector<PackageInfo> packages;
    std::string::size_type start = 0;
    // The bound is inclusive, so the text after the last line break is a row too, even when empty.
    // For "com.a.game\tX\n" the first row is characters 0 to 11, start becomes 13, the size, and
    // one empty row follows; start is then 14 and the loop ends. The length test drops the empty
    // row, and likewise the single one that an empty answer yields.
    while (start <= text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string row = text.substr(start, end - start);
        if (utf8Length(row) >= 10) packages.push_back(PackageInfo::parseFromTabbedRow(row));
        start = end + 1;
    }
    return packages;
}

std::optional<std::vector<std::string>> WrapperTools::getInstalledPackageIDs() {
    auto packages = getInstalledPackages();
    if (!packages) return std::nullopt;
    std::vector<std::string> ids;
    for (const auto& p : *packages) ids.push_back(p.packageId);
    return ids;
}

std::optional<std::vector<std::optional<std::string>>> WrapperTools::getInstalledPackageLabels() {
    auto packages = getInstalledPackages();
    if (!packages) return std::nullopt;
    std::vector<std::optional<std::string>> labels;
    for (const auto& p : *packages) {
        // Drops labels that are present but empty and keeps missing ones as empty optionals. The
        // list can thus be shorter than that of getInstalledPackageIDs, and the two must not be
        // matched by index.
        if (!p.label || !p.label->empty()) labels.push_back(p.label);
    }
    return labels;
}

std::string WrapperTools::getLocaleCountry() {
    const auto& ctx = context();
    if (!ctx) return "";
    return ctx->call("getLocaleCountry").toText();
}

}  // namespace brellan::wrappertools
