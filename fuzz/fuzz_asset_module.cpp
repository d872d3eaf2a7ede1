// Asset modules: any bytes as a module file, registered by the asset
// library (each picture then asked for) and built as a module's scene.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/runtime/Bitmap.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/FileStorage.h"
#include "platform/runtime/MainLoop.h"
#include "qxgamewrapper/overlays/AssetLibrary.h"
#include "qxgamewrapper/overlays/AssetScene.h"

namespace {

using qxgamewrapper::overlays::AssetLibrary;

// An application folder of its own, with storage inside it.
const std::string& folder() {
    // Runs once, on the first call. `name` is a writable array because mkdtemp puts the real
    // folder name into it.
    static const std::string dir = [] {
        char name[] = "/tmp/fuzz_asset_module.XXXXXX";
        const char* made = mkdtemp(name);
        if (!made) std::abort();
        platform::runtime::FileStorage::setApplicationDirectory(made);
        platform::runtime::FileStorage::setStorageDirectory(std::string(made) + "/storage");
        return std::string(made);
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    std::string problem;
    // A refused manifest must say why: no scene and no problem text is a failure.
    auto scene = qxgamewrapper::overlays::AssetScene::fromManifest(bytes, problem, "fuzz.assets");
    if (!scene && problem.empty()) std::abort();

    // The temporary stream closes at the end of this statement, so the file is complete before the
    // library reads it. The first call of `folder()` also sets the application directory.
    std::ofstream(folder() + "/fuzz.assets", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    platform::runtime::ManualClock clock;
    platform::runtime::MainLoop loop(clock);
    platform::runtime::MainLoop::setCurrent(&loop);
    // The library's state is static, so it is emptied before each input as well as after.
    AssetLibrary::reset();
    int reports = 0;
    AssetLibrary::loadAssetModule("fuzz.assets", [&reports] { ++reports; }, [&reports] { ++reports; });
    for (int i = 0; i < 10 && loop.hasPending(); ++i) loop.runPending();
    // Exactly one of the two callbacks must have run, once, within the ten turns; silence or a
    // double report aborts.
    if (reports != 1) std::abort();
    for (const auto& name : AssetLibrary::getAssetList()) {
        AssetLibrary::getInstance(name);
        AssetLibrary::getText(name);
    }
    AssetLibrary::reset();
    // `loop` is a local, so the current pointer must be cleared before it goes out of scope.
    platform::runtime::MainLoop::setCurrent(nullptr);
    return 0;
}
