#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "qxgamewrapper/overlays/AssetModuleFile.h"

namespace platform::runtime {
class Bitmap;
}

namespace qxgamewrapper::overlays {

// One queued load of an asset module.
struct AssetQue {
    std::string filePath;
    std::function<void()> successFunction;
    std::function<void()> failFunction;  // may be empty
};

// Loads asset modules one after another, first in first out, and keeps one
// flat table from asset name to asset for the whole run: a later module's
// name replaces an earlier one's. An asset module is data, never code: a
// JSON manifest naming each asset with its bytes (see the README).
class AssetLibrary {
public:
    static constexpr size_t kMaxModuleBytes = AssetModuleFile::kMaxModuleBytes;

    // The path goes through FileStorage::getFilePath, so an updated copy
    // wins. Completes on a later turn of the main loop; a load whose loop
    // ends first is dropped with that loop's tasks, and the next request
    // goes on with the queue on the loop then current.
    static void loadAssetModule(const std::string& path, std::function<void()> success,
                                std::function<void()> fail = nullptr);

    // A new picture of that name on every call; null for none or no picture.
    static std::shared_ptr<platform::runtime::Bitmap> getInstance(const std::string& name);
    // A document's bytes as UTF-8 text; none for an unknown name.
    static std::optional<std::string> getText(const std::string& name);
    // Every registered name in registration order, repeats included.
    static const std::vector<std::string>& getAssetList();
    static bool busy();

    // Forgets the queue and every asset (tests).
    static void reset();

private:
    static void startNext();
    // Forgets the current load when the loop it waits on has ended.
    static void dropLostLoad();
    static void finish(bool loaded);
};

}  // namespace qxgamewrapper::overlays
