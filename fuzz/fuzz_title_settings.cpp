// The per-title settings file a module carries.
#include <cstdint>
#include <string>

#include "title/core/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The string is built with its length, so zero bytes inside the input stay part of the
    // settings text.
    title::Settings::setEmbeddedFile(std::string(reinterpret_cast<const char*>(data), size));
    title::Settings::initSetting();
    title::Settings::trainingModeOn();
    title::Settings::publisherMode();
    title::Settings::versionLine();
    return 0;
}
