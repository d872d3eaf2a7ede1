/*
 * Loads queued asset modules one at a time on the main loop and serves their pictures and texts by
 * name from one process-wide state. A request joins the queue; startNext posts a task that reads
 * and registers the module, and finish runs the callback and then starts the next load. A
 * generation number tells a task or callback that the state was reset in the meantime. Pictures
 * are decoded when first asked for, not when their module loads.
 */
#include "qxgamewrapper/overlays/AssetLibrary.h"

#include <filesystem>
#include <fstream>
#include <map>

#include <nlohmann/json.hpp>

#include "platform/codec/PictureDecoder.h"
#include "platform/runtime/Bitmap.h"
#include "platform/runtime/FileStorage.h"
#include "platform/runtime/Font.h"
#include "platform/runtime/MainLoop.h"
#include "platform/runtime/Trace.h"
#include "qxgamewrapper/HostDebug.h"
#include "qxgamewrapper/overlays/AssetModuleFile.h"
#include "qxgamewrapper/overlays/PictureBudget.h"

namespace qxgamewrapper::overlays {

namespace {

namespace fs = std::filesystem;
using platform::runtime::Trace;

struct Asset {
    std::vector<uint8_t> bytes;
    std::string face;  // a font's face name
    // The decoded picture while any instance shows it: instances share one
    // copy of the pixels, and nothing is kept once none is left.
    mutable std::weak_ptr<const platform::codec::Picture> picture;
};

// While a load waits on its loop, busy and current are both set. During its callback current is
// already empty but busy stays set, so a request made from there joins the queue instead of
// starting a second load.
struct State {
    std::deque<AssetQue> queue;
    std::optional<AssetQue> current;
    // Lives as long as the current load's task on its loop: a loop that ends
    // drops its tasks, and a load it took along must not keep the queue busy.
    std::weak_ptr<const char> posted;
    bool busy = false;
    std::map<std::string, std::shared_ptr<const Asset>> table;
    std::vector<std::string> names;
    // Raised by reset and not set back, so a task posted earlier can see that its load no longer
    // counts.
    uint64_t generation = 0;
};

State& state() {
    static State instance;
    return instance;
}

// The font companion of a marker name: its first "fontdef" replaced by the
// extension of module files.
std::string fontCompanion(const std::string& name) {
    std::string companion = name;
    // "title_fontdef" becomes "title_assets". The name must contain "fontdef", or replace throws;
    // the caller has checked that it ends so.
    companion.replace(companion.find("fontdef"), 7, "assets");
    return companion;
}

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Registers the manifest's assets; false when the text is no manifest at all.
bool registerAssets(const std::string& module, const std::vector<uint8_t>& bytes, std::string& problem) {
    const auto manifest = AssetModuleFile::parse(bytes);
    if (manifest.is_discarded()) {
        // Problems are worded to follow "it" in the trace line, as in "not loaded: it is no JSON
        // manifest".
        problem = "is no JSON manifest";
        return false;
    }
    const auto assets = manifest.is_object() ? manifest.find("assets") : manifest.end();
    if (!manifest.is_object() || assets == manifest.end() || !assets->is_array()) {
        Trace::write("Asset module " + module + " is not a valid asset module: it lists no assets");
        // JSON without an asset list still counts as loaded, so the success callback runs although
        // nothing was registered.
        return true;
    }
    std::vector<std::string> companions;
    auto& s = state();
    PictureBudget budget(module);
    for (size_t i = 0; i < assets->size(); ++i) {
        const auto& entry = (*assets)[i];
        if (!AssetModuleFile::isAssetEntry(entry, module, i)) continue;
        if (!entry.contains("name") || !entry["name"].is_string()) continue;
        const std::string name = entry["name"].get<std::string>();
        auto asset = std::make_shared<Asset>();
        const auto data = entry.find("data");
        // An entry without data is kept with no bytes; data that is no string or does not decode
        // drops this entry alone.
        if (data != entry.end() && (!data->is_string() || !AssetModuleFile::decodeBase64(data->get<std::string>(), asset->bytes))) {
            Trace::write("Asset " + name + " of " + module + " skipped: its data is no base64 text");
            continue;
        }
        if (!budget.admit(name, asset->bytes)) continue;
        if (entry.contains("face") && entry["face"].is_string()) asset->face = entry["face"].get<std::string>();
        Trace::write("Registering " + name);
        if (endsWith(name, "fontdef")) companions.push_back(fontCompanion(name));
        // A repeated name is listed again here, while the table below keeps the newest asset under
        // it.
        s.names.push_back(name);
        s.table[name] = std::move(asset);
    }
    // Fonts wait until all entries are in the table, because a marker may stand before its
    // companion in the manifest. The lookup covers the whole table, so the companion may also come
    // from a module loaded earlier.
    for (const auto& companion : companions) {
        const auto found = s.table.find(companion);
        if (found == s.table.end() || found->second->face.empty()) continue;
        const fs::path folder = platform::runtime::FileStorage::storageDirectory();
        std::error_code ec;
        fs::create_directories(folder, ec);
        const fs::path file = folder /
                              ("font-" + platform::runtime::FileStorage::safeFileName(companion));
        // The font is registered from a file, so its bytes go to disk first. The stream is a
        // temporary that closes at the end of this statement, which puts the bytes in the file
        // before registerFont is called.
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(found->second->bytes.data()),
                   static_cast<std::streamsize>(found->second->bytes.size()));
        std::string error;
        if (!platform::runtime::Font::registerFont(found->second->face, file.string(), &error))
            Trace::write("Font " + companion + " of " + module + " not registered: " + error);
    }
    return true;
}

}  // namespace

void AssetLibrary::loadAssetModule(const std::string& path, std::function<void()> success,
                                   std::function<void()> fail) {
    // Queued before the busy check, so that if dropLostLoad gives up a dead load, the restarted
    // queue already includes this request.
    state().queue.push_back(AssetQue{path, std::move(success), std::move(fail)});
    if (state().busy) {
        dropLostLoad();
        return;
    }
    state().busy = true;
    startNext();
}

void AssetLibrary::dropLostLoad() {
    auto& s = state();
    // The task owns the other end of posted. Once that has expired while current is still set, the
    // task was destroyed without finishing.
    if (!s.current || !s.posted.expired()) return;
    // Its callbacks went with the loop's other tasks; the rest go on here.
    Trace::write("Asset module " + s.current->filePath + " not loaded: its main loop ended");
    s.current.reset();
    startNext();
}

void AssetLibrary::startNext() {
    auto& s = state();
    if (s.queue.empty()) {
        s.busy = false;
        return;
    }
    s.current = std::move(s.queue.front());
    s.queue.pop_front();
    const uint64_t generation = s.generation;
    auto* loop = platform::runtime::MainLoop::current();
    if (!loop) {
        Trace::write("Asset module " + s.current->filePath + " not loaded: no main loop runs");
        // Without a loop the fail callback runs at once, inside the caller's own call, and finish
        // then goes on to the next queued load.
        finish(false);
        return;
    }
    // The task holds the lasting reference and the state a weak one; the local reference ends with
    // this function.
    auto posted = std::make_shared<const char>('\0');
    s.posted = posted;
    // Loads complete on a later turn, as the callers expect.
    loop->post([generation, posted] {
        auto& st = state();
        // After a reset, current may already belong to a newer load, so the generation is compared
        // as well.
        if (generation != st.generation || !st.current) return;
        const std::string module = st.current->filePath;
        std::string problem;
        std::vector<uint8_t> bytes;
        const bool loaded = AssetModuleFile::read(module, bytes, problem) && registerAssets(module, bytes, problem);
        if (!loaded) Trace::write("Asset module " + module + " not loaded: it " + problem);
        finish(loaded);
    });
}

void AssetLibrary::finish(bool loaded) {
    auto& s = state();
    // The load is moved out before its callback runs, since the callback may queue more loads or
    // reset the state.
    AssetQue done = std::move(*s.current);
    s.current.reset();
    // If the callback calls reset, the numbers differ afterwards and this finish must not start
    // the queue: a load requested after that reset has already started its own run.
    const uint64_t generation = s.generation;
    const auto& callback = loaded ? done.successFunction : done.failFunction;
    try {
        if (callback) callback();
    } catch (...) {
        // A caller's failure is its own: the loads behind it still run.
        if (generation == s.generation) startNext();
        throw;
    }
    if (generation == s.generation) startNext();
}

std::shared_ptr<platform::runtime::Bitmap> AssetLibrary::getInstance(const std::string& name) {
    const auto found = state().table.find(name);
    if (found == state().table.end()) return nullptr;
    const Asset& asset = *found->second;
    // While a bitmap from an earlier call still holds the picture, it is shared and no decoding is
    // needed. A failed decode is not remembered, so the next call tries again.
    std::shared_ptr<const platform::codec::Picture> picture = asset.picture.lock();
    if (!picture) {
        auto decoded = std::make_shared<platform::codec::Picture>();
        if (!platform::codec::PictureDecoder::decode(asset.bytes, *decoded)) return nullptr;
        picture = std::move(decoded);
        asset.picture = picture;
    }
    return std::make_shared<platform::runtime::Bitmap>(picture);
}

std::optional<std::string> AssetLibrary::getText(const std::string& name) {
    const auto found = state().table.find(name);
    if (found == state().table.end()) return std::nullopt;
    return std::string(found->second->bytes.begin(), found->second->bytes.end());
}

const std::vector<std::string>& AssetLibrary::getAssetList() { return state().names; }

// More than a query: it first gives up a load whose loop has ended, which can start the next one
// in the queue.
bool AssetLibrary::busy() {
    dropLostLoad();
    return state().busy;
}

void AssetLibrary::reset() {
    auto& s = state();
    ++s.generation;
    s.queue.clear();
    s.current.reset();
    s.posted.reset();
    s.busy = false;
    s.table.clear();
    s.names.clear();
}

}  // namespace qxgamewrapper::overlays
