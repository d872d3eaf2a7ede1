#pragma once

#include <string>

#include <pugixml.hpp>

namespace title {

// The per-title settings, read once at start from the settings file the
// module carries. Reading goes by position only: the n-th section and its
// m-th element give a fixed value, whatever the elements are called.
class Settings {
public:
    // Product
    static std::string Name;
    static std::string Version;
    static std::string packageName;
    static std::string textureSize;
    static std::string embedAssets;
    static std::string encryptAssets;
    static std::string handleDeactivate;
    // Publishing
    static std::string platform;
    static std::string publisher;
    static std::string networkAds;
    static std::string externalAds;
    // Address of the advert slot's connectivity test (a plain GET).
    static std::string pingWebsiteURL;
    // Debug
    static std::string showStats;
    static std::string trainingMode;
    // Support
    static std::string devName;
    static std::string devWeb;
    static std::string devSupport;

    // Profiles: a new profile of exactly this name starts with every extra
    // mode open (empty: no such name). Never logged.
    static std::string hiddenProfileName;

    static pugi::xml_document settingXML;

    // The module entry hands over the settings file it carries, before
    // initSetting runs.
    static void setEmbeddedFile(std::string bytes);
    // Parses the embedded file and fills every value. A value the file does
    // not give stays empty, which no reader takes for a word.
    static void initSetting();

    // A switch is on only when its text is exactly "true".
    static bool isOn(const std::string& value);
    // The training entry is off only when its text is exactly "false".
    static bool trainingModeOn();
    // Publisher mode from the Publisher word: "NONE" 0, "QXF_NOADS" 2,
    // "QXF_ADS" 3, "WEB" 4; any other word 0.
    static int publisherMode();
    // The credits panel's version line.
    static std::string versionLine();

    Settings() = delete;
};

}  // namespace title
