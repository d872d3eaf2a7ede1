// The host settings the host reads from the application descriptor.
#include <cstdint>
#include <string>

#include "qxgamewrapper/ALSettings.h"

// Loads the text as settings and, if it is accepted, reads five keys through the getters; the
// settings are static, so the final reset keeps one input from reaching the next.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using qxgamewrapper::ALSettings;
    std::string error;
    if (ALSettings::loadXML(std::string(reinterpret_cast<const char*>(data), size), "app.xml", &error)) {
        for (const char* key : {"dbg", "ctx", "publisher", "ads", "version"}) {
            ALSettings::getSetting(key);
            ALSettings::getNumber(key);
            ALSettings::getList(key, ',');
            ALSettings::getSubSetting(key, "en");
        }
    }
    ALSettings::reset();
    return 0;
}
