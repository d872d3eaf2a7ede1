/*
 * Holds the title's settings as static strings and fills them from XML bytes kept in memory.
 * setEmbeddedFile stores the bytes and must come before initSetting, which clears the strings,
 * parses the bytes and copies element texts in by position. The remaining functions only read
 * those strings, so before initSetting they work on empty values.
 */
#include "title/core/Settings.h"

#include <vector>

#include "platform/runtime/Trace.h"

namespace title {

namespace {

// A function-local static is built on the first call, so storing the bytes does not depend on the
// order in which other statics are set up.
std::string& embedded() {
    static std::string bytes;
    return bytes;
}

void logLine(const std::string& line) { platform::runtime::Trace::write(line); }

// The element children of a node, in order; comments, processing
// instructions and whitespace are not counted.
std::vector<pugi::xml_node> elements(pugi::xml_node node) {
    std::vector<pugi::xml_node> out;
    for (pugi::xml_node child : node.children())
        if (child.type() == pugi::node_element) out.push_back(child);
    return out;
}

}  // namespace

std::string Settings::Name;
std::string Settings::Version;
std::string Settings::packageName;
std::string Settings::textureSize;
std::string Settings::embedAssets;
std::string Settings::encryptAssets;
std::string Settings::handleDeactivate;
std::string Settings::platform;
std::string Settings::publisher;
std::string Settings::networkAds;
std::string Settings::externalAds;
std::string Settings::pingWebsiteURL;
std::string Settings::showStats;
std::string Settings::trainingMode;
std::string Settings::devName;
std::string Settings::devWeb;
std::string Settings::devSupport;
std::string Settings::hiddenProfileName;
pugi::xml_document Settings::settingXML;

void Settings::setEmbeddedFile(std::string bytes) { embedded() = std::move(bytes); }

void Settings::initSetting() {
    std::string* const sections[4][7] = {
        {&Name, &Version, &packageName, &textureSize, &embedAssets, &encryptAssets, &handleDeactivate},
        {&platform, &publisher, &networkAds, &externalAds, &pingWebsiteURL},
        {&showStats, &trainingMode},
        {&devName, &devWeb, &devSupport},
    };
    // Used slots per row of the table above. Shorter rows are padded with null pointers, so a
    // count that is too high would write through null. Row 1, column 2 is networkAds: the third
    // element of the second section.
    const size_t counts[4] = {7, 5, 2, 3};
    // Clearing first means that a second run or a failed parse leaves no value from an earlier
    // file.
    for (size_t s = 0; s < 4; ++s)
        for (size_t c = 0; c < counts[s]; ++c) sections[s][c]->clear();
    hiddenProfileName.clear();

    settingXML.reset();
    const std::string& bytes = embedded();
    // load_buffer parses its own copy, so the stored bytes stay intact for another run.
    pugi::xml_parse_result parsed =
        settingXML.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed) {
        logLine("Settings: the settings file cannot be read (" + std::string(parsed.description()) +
                " at offset " + std::to_string(parsed.offset) + "); every setting takes its fallback");
        // A failed parse can leave the part of the tree read so far; it is dropped to match the
        // empty values.
        settingXML.reset();
        return;
    }

    const std::vector<pugi::xml_node> sectionNodes = elements(settingXML.document_element());
    for (size_t s = 0; s < 4; ++s) {
        if (s >= sectionNodes.size()) {
            logLine("Settings: section " + std::to_string(s) + " is missing; its settings take their fallbacks");
            continue;
        }
        const std::vector<pugi::xml_node> values = elements(sectionNodes[s]);
        // A short section leaves its last settings empty, and surplus elements are ignored.
        // Removing an element from the middle shifts every later one into the wrong setting.
        for (size_t c = 0; c < counts[s] && c < values.size(); ++c) *sections[s][c] = values[c].text().get();
    }
    // The sixth section, after the assets, holds the profile switches.
    constexpr size_t kProfilesSection = 5;
    if (sectionNodes.size() > kProfilesSection) {
        const std::vector<pugi::xml_node> values = elements(sectionNodes[kProfilesSection]);
        if (!values.empty()) hiddenProfileName = values[0].text().get();
    }
}

bool Settings::isOn(const std::string& value) { return value == "true"; }

// The default is the reverse of isOn: an empty or unknown text counts as on here.
bool Settings::trainingModeOn() { return trainingMode != "false"; }

int Settings::publisherMode() {
    if (publisher == "QXF_ADS") return 3;
    if (publisher == "QXF_NOADS") return 2;
    if (publisher == "WEB") return 4;
    return 0;
}

std::string Settings::versionLine() { return Name + "  v. " + Version; }

}  // namespace title
