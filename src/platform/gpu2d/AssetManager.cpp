/*
 * Turns queued paths into named entries in two stages. loadQueue makes the queue a batch, and a
 * posted step starts up to four workers for the front batch; they decode files into the result
 * slots of a shared Work and post step again after each one. step then registers finished results
 * in queue order and runs the callbacks, so the entry maps are filled on the main loop without a
 * lock. One batch is decoded at a time, and later ones wait in the deque. Plain loads by path
 * bypass the workers and read on the main loop.
 */
#include "platform/gpu2d/AssetManager.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/codec/PackedImage.h"
#include "platform/codec/PictureDecoder.h"
#include "platform/runtime/FileStorage.h"
#include "platform/runtime/MainLoop.h"
#include "platform/runtime/Trace.h"

namespace platform::gpu2d {

namespace {

std::string lowerExtension(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

bool isPictureExtension(const std::string& ext) {
    return ext == ".eag" || ext == ".png" || ext == ".jpg" || ext == ".jpeg";
}

runtime::MainLoop& loop(const char* what) {
    auto* l = runtime::MainLoop::current();
    if (!l) throw std::logic_error(std::string("AssetManager::") + what + " needs a running main loop");
    return *l;
}

}  // namespace

// A scale that is zero, negative or not a number becomes 1.
AssetManager::AssetManager(float scale, std::string packedImageKey)
    : scale_(scale > 0 ? scale : 1.f), key_(std::move(packedImageKey)) {}

AssetManager::~AssetManager() {
    // The flag goes first so that the join waits for the files in hand, not for the whole load.
    // The join itself is required: destroying a std::thread that is still joinable ends the
    // program.
    if (workersOf_) workersOf_->cancelled = true;
    joinWorkers();
}

// Only the last extension goes: "ui/title.sd.png" is named "title.sd".
std::string AssetManager::assetName(const std::string& path) {
    return std::filesystem::path(path).stem().string();
}

std::string AssetManager::resolve(const std::string& root, const std::string& path) {
    std::filesystem::path p(path);
    if (p.is_absolute()) return path;
    return (std::filesystem::path(root) / p).string();
}

std::string AssetManager::resolve(const std::string& path) const {
    return resolve(root_.empty() ? runtime::FileStorage::applicationDirectory() : root_, path);
}

bool AssetManager::readFile(const std::string& root, const std::string& path, std::vector<uint8_t>& bytes,
                            std::string& error) {
    const std::string full = resolve(root, path);
    std::error_code ec;
    // The error_code form does not throw. A folder also fails this test and is reported as no such
    // file.
    if (!std::filesystem::is_regular_file(full, ec)) {
        error = "cannot read \"" + path + "\": no such file";
        return false;
    }
    // Opened at the end, so tellg below gives the file's size.
    std::ifstream in(full, std::ios::binary | std::ios::ate);
    if (!in) {
        error = "cannot read \"" + path + "\": the file cannot be opened";
        return false;
    }
    // One buffer of the file's size, read at once (no growing copies).
    const std::streamoff size = in.tellg();
    in.seekg(0);
    if (size < 0 || !in) {
        error = "cannot read \"" + path + "\": read error";
        return false;
    }
    bytes.resize(size_t(size));
    in.read(reinterpret_cast<char*>(bytes.data()), size);
    if (in.gcount() != size) {
        error = "cannot read \"" + path + "\": read error";
        return false;
    }
    return true;
}

bool AssetManager::readFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) const {
    return readFile(root_.empty() ? runtime::FileStorage::applicationDirectory() : root_, path, bytes, error);
}

// Nothing is checked on disk here. An unknown extension is queued too, so that its error arrives
// through the load's failure callback when its turn comes.
void AssetManager::enqueue(const std::string& path) {
    const std::string ext = lowerExtension(path);
    if (ext == ".xml") {
        queue_.push_back({Item::Kind::Xml, path, {}});
    } else if (ext == ".ean") {
        // A packed image always comes with the frame list beside it.
        queue_.push_back({Item::Kind::PackedAtlas, path,
                          std::filesystem::path(path).replace_extension(".xml").string()});
    } else if (isPictureExtension(ext)) {
        queue_.push_back({Item::Kind::Picture, path, {}});
    } else {
        queue_.push_back({Item::Kind::Unknown, path, {}});
    }
}

// Any extension other than ".ean" is treated as an ordinary picture, and the frame list is taken
// as given, whatever its name.
void AssetManager::enqueue(const std::string& imagePath, const std::string& frameListPath) {
    const bool packed = lowerExtension(imagePath) == ".ean";
    queue_.push_back({packed ? Item::Kind::PackedAtlas : Item::Kind::PictureAtlas, imagePath, frameListPath});
}

void AssetManager::loadQueue(Progress onProgress, Failure onError) {
    // Throws before the queue is taken, so a call without a main loop leaves the queued items in
    // place.
    auto& l = loop("loadQueue");
    (void)l;
    Batch b;
    b.items = std::move(queue_);
    // A moved-from vector has no promised content, so it is emptied explicitly.
    queue_.clear();
    b.progress = std::move(onProgress);
    b.failure = std::move(onError);
    batches_.push_back(std::move(b));
    schedule();
}

// Keeps at most one step of its own in the loop: stepPosted_ stays set until that task runs, so
// several loadQueue calls in one turn post once. The weak token lets the task find out that the
// manager has gone before it touches a member.
void AssetManager::schedule() {
    if (stepPosted_ || batches_.empty()) return;
    stepPosted_ = true;
    loop("loadQueue").post([this, alive = std::weak_ptr<bool>(alive_)] {
        if (alive.expired()) return;
        stepPosted_ = false;
        step();
    });
}

// Blocks the calling thread until the workers return. Both callers set `cancelled` first, which
// limits the wait to the file each worker is decoding.
void AssetManager::joinWorkers() {
    for (auto& t : workers_)
        if (t.joinable()) t.join();
    workers_.clear();
    workersOf_.reset();
}

// Root and key are copied when the batch starts, not when it is queued: a change made while it
// waits applies to it, a later one does not. `results` gets its full size here because workers
// address it by item index.
void AssetManager::startWorkers(Batch& batch) {
    // The workers of a load that ended early finish their file and stop.
    if (workersOf_) workersOf_->cancelled = true;
    joinWorkers();
    auto work = std::make_shared<Work>();
    work->items = batch.items;
    work->root = root_.empty() ? runtime::FileStorage::applicationDirectory() : root_;
    work->key = key_;
    work->results.resize(batch.items.size());
    batch.work = work;
    if (batch.items.empty()) return;
    codec::PictureDecoder::prepare();
    auto& l = loop("loadQueue");
    // hardware_concurrency may return 0, which counts as one core. Ten files on eight cores get 4
    // workers, two files get 2.
    const size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const size_t count = std::min({batch.items.size(), cores, size_t(4)});
    for (size_t t = 0; t < count; ++t) {
        // Called before the thread exists, so it always precedes the matching endBackgroundWork at
        // the worker's end.
        l.beginBackgroundWork();
        workers_.emplace_back([this, work, &l, alive = std::weak_ptr<bool>(alive_)] {
            while (!work->cancelled) {
                // The atomic increment gives each index to one worker only. Decoding then runs
                // outside the lock, which is held just to move the result into its slot.
                const size_t i = work->nextToDecode++;
                if (i >= work->items.size()) break;
                Decoded d;
                decode(*work, work->items[i], d);
                d.done = true;
                {
                    std::lock_guard<std::mutex> lock(work->lock);
                    work->results[i] = std::move(d);
                }
                // The result is taken up on the main loop, never here.
                l.post([this, alive] {
                    if (!alive.expired()) step();
                });
            }
            l.endBackgroundWork();
        });
    }
    workersOf_ = std::move(work);
}

// Runs from schedule's task and from every worker post, including posts left over from an earlier
// load. `started` and `done` make such extra calls harmless: a batch starts once, and a slot that
// is not ready ends the turn. Each callback may destroy the manager, so the token is tested after
// each one before a member is used again.
void AssetManager::step() {
    if (batches_.empty()) return;
    std::weak_ptr<bool> alive = alive_;
    Batch& b = batches_.front();
    if (!b.started) {
        b.started = true;
        // Called through a copy, because the callback may destroy the manager and with it the
        // batch that owns the original.
        if (auto p = b.progress) {
            p(0.0);
            if (alive.expired()) return;
        }
        startWorkers(batches_.front());  // callbacks may have queued more batches
        // Results are taken from the next turn on, however fast they come,
        // so stepped frames see them at the same frame on every run.
        if (!batches_.front().items.empty()) return;
    }
    Batch& cur = batches_.front();
    // Every result ready in queue order, several in one turn.
    while (cur.next < cur.items.size()) {
        Decoded d;
        {
            std::lock_guard<std::mutex> lock(cur.work->lock);
            Decoded& r = cur.work->results[cur.next];
            // A slow file holds back finished ones behind it: with slots 0 and 2 done, only 0 is
            // registered until 1 arrives.
            if (!r.done) return;  // its worker posts when it is
            d = std::move(r);
        }
        std::string error;
        if (!registerItem(cur.items[cur.next], d, error)) {
            cur.work->cancelled = true;
            // Taken out before pop_front destroys the batch. The batch is gone before the callback
            // runs, so the callback may queue a new load. Files registered before the failing one
            // stay registered.
            auto failure = std::move(cur.failure);
            batches_.pop_front();
            runtime::Trace::write("AssetManager: " + error);
            if (failure) failure(error);
            if (alive.expired()) return;
            schedule();
            return;
        }
        ++cur.next;
        // The last file is left to the final call below: four files report 0, 0.25, 0.5, 0.75 and
        // then 1.
        if (cur.next < cur.items.size() && cur.progress) {
            auto progress = cur.progress;
            progress(double(cur.next) / double(cur.items.size()));
            if (alive.expired()) return;
        }
    }
    auto progress = std::move(cur.progress);
    // Removed before the final report, so isLoading() is already false inside that callback unless
    // another batch is waiting.
    batches_.pop_front();
    if (progress) progress(1.0);  // exactly 1, never a rounded share
    if (alive.expired()) return;
    schedule();
}

// Runs on a worker, is static and uses only its arguments, so it needs no lock. Failures go into
// out.error and become a load failure only when registerItem reaches the item, after those queued
// before it.
void AssetManager::decode(const Work& work, const Item& item, Decoded& out) {
    auto readFrameList = [&] {
        std::vector<uint8_t> bytes;
        if (readFile(work.root, item.frameListPath, bytes, out.error)) out.frameList.assign(bytes.begin(), bytes.end());
    };
    std::vector<uint8_t> bytes;
    std::string why;
    switch (item.kind) {
    case Item::Kind::Xml: {
        if (!readFile(work.root, item.path, bytes, out.error)) return;
        auto doc = std::make_shared<pugi::xml_document>();
        // load_buffer parses a copy of its own, so the tree may outlive `bytes`.
        const auto r = doc->load_buffer(bytes.data(), bytes.size());
        if (!r) {
            out.error = "cannot parse XML \"" + item.path + "\": " + r.description() + " at offset " +
                        std::to_string(r.offset);
            return;
        }
        out.xml = std::move(doc);
        return;
    }
    case Item::Kind::Picture:
    case Item::Kind::PictureAtlas:
        if (!readFile(work.root, item.path, bytes, out.error)) return;
        if (!codec::PictureDecoder::decode(bytes, out.picture, &why)) {
            out.error = "cannot decode \"" + item.path + "\": " + why;
            return;
        }
        if (item.kind == Item::Kind::PictureAtlas) readFrameList();
        return;
    case Item::Kind::PackedAtlas:
        if (!readFile(work.root, item.path, bytes, out.error)) return;
        if (!codec::PackedImage::read(bytes, work.key, out.picture, &why)) {
            out.error = "cannot decode packed image \"" + item.path + "\": " + why;
            return;
        }
        bytes = {};  // the file is done with once its picture exists
        readFrameList();
        return;
    case Item::Kind::Unknown:
        break;
    }
    out.error = "cannot tell what kind of asset \"" + item.path + "\" is (by its extension)";
}

// Builds the atlas fully before storing it, so a bad frame list leaves an earlier atlas of the
// same name in place.
bool AssetManager::makeAtlas(const std::string& name, codec::Picture picture, const std::string& frameListPath,
                             const std::string& frameList, bool keepPixels, std::string& error) {
    // The texture and the kept pixels share one buffer.
    auto kept = std::make_shared<const codec::Picture>(std::move(picture));
    // An aliasing shared_ptr: it points at the pixels but owns the whole picture, so the buffer
    // lives as long as either the texture or the kept entry needs it.
    auto texture = Texture::fromSharedPixels(kept->width, kept->height,
                                             std::shared_ptr<const codec::PixelBuffer>(kept, &kept->pixels), scale_);
    texture->setName(name);
    auto atlas = std::make_shared<TextureAtlas>(texture, frameList);
    if (!atlas->error().empty()) {
        error = "cannot read frame list \"" + frameListPath + "\": " + atlas->error();
        return false;
    }
    atlases_[name] = std::move(atlas);
    if (keepPixels) pixels_[name] = std::move(kept);
    return true;
}

// Runs on the main loop and moves the decoded parts into the maps, leaving `decoded` spent.
bool AssetManager::registerItem(const Item& item, Decoded& decoded, std::string& error) {
    if (!decoded.error.empty()) {
        error = decoded.error;
        return false;
    }
    const std::string name = assetName(item.path);
    switch (item.kind) {
    case Item::Kind::Xml:
        xmls_[name] = std::move(decoded.xml);
        return true;
    case Item::Kind::Picture: {
        codec::Picture& pic = decoded.picture;
        auto texture = Texture::fromPixels(pic.width, pic.height, std::move(pic.pixels), scale_);
        texture->setName(name);
        textures_[name] = std::move(texture);
        return true;
    }
    case Item::Kind::PackedAtlas:
    case Item::Kind::PictureAtlas:
        return makeAtlas(name, std::move(decoded.picture), item.frameListPath, decoded.frameList,
                         item.kind == Item::Kind::PackedAtlas, error);
    case Item::Kind::Unknown:
        break;
    }
    error = "cannot tell what kind of asset \"" + item.path + "\" is (by its extension)";
    return false;
}

// Atlases are searched in order of their names: if "a" and "b" both have the frame, the one in "a"
// is returned.
std::shared_ptr<Texture> AssetManager::getTexture(const std::string& name) const {
    if (auto it = textures_.find(name); it != textures_.end()) return it->second;
    for (auto& [atlasName, atlas] : atlases_)
        if (auto t = atlas->getTexture(name)) return t;
    return nullptr;
}

std::shared_ptr<TextureAtlas> AssetManager::getTextureAtlas(const std::string& name) const {
    auto it = atlases_.find(name);
    return it == atlases_.end() ? nullptr : it->second;
}

AssetManager::Xml AssetManager::getXml(const std::string& name) const {
    auto it = xmls_.find(name);
    return it == xmls_.end() ? nullptr : it->second;
}

AssetManager::Pixels AssetManager::getPixels(const std::string& name) const {
    auto it = pixels_.find(name);
    return it == pixels_.end() ? nullptr : it->second;
}

// A null pointer is ignored here and in the other add methods, so it cannot erase an existing
// entry.
void AssetManager::addTexture(const std::string& name, std::shared_ptr<Texture> texture) {
    if (texture) textures_[name] = std::move(texture);
}

void AssetManager::addTextureAtlas(const std::string& name, std::shared_ptr<TextureAtlas> atlas) {
    if (atlas) atlases_[name] = std::move(atlas);
}

void AssetManager::addXml(const std::string& name, Xml xml) {
    if (xml) xmls_[name] = std::move(xml);
}

void AssetManager::addPixels(const std::string& name, Pixels pixels) {
    if (pixels) pixels_[name] = std::move(pixels);
}

// Erasing drops only the manager's reference, but dispose acts on the atlas itself, so anyone else
// holding it is affected.
void AssetManager::removeTextureAtlas(const std::string& name, bool dispose) {
    auto it = atlases_.find(name);
    if (it == atlases_.end()) return;
    if (dispose) it->second->dispose();
    atlases_.erase(it);
}

void AssetManager::removePixels(const std::string& name) { pixels_.erase(name); }

// Batches already handed to loadQueue are not touched: their remaining files still register after
// the purge.
void AssetManager::purge() {
    textures_.clear();
    atlases_.clear();
    xmls_.clear();
    pixels_.clear();
    queue_.clear();
}

// The posted task carries only an id and looks the callbacks up in reads_. The file is read inside
// that task, so a large one holds up the main loop.
void AssetManager::loadBytes(const std::string& path, std::function<void(std::vector<uint8_t>&)> onDone,
                             Failure onError) {
    const uint64_t id = ++nextRead_;
    reads_[id] = Read{std::move(onDone), std::move(onError)};
    loop("loadBytes").post([this, path, id, alive = std::weak_ptr<bool>(alive_)] {
        if (alive.expired()) return;
        const auto found = reads_.find(id);
        if (found == reads_.end()) return;
        // Moved to a local and erased before the call, so the callback may start another load or
        // destroy the manager. No member is used after it.
        const Read read = std::move(found->second);
        reads_.erase(found);
        std::vector<uint8_t> bytes;
        std::string error;
        if (readFile(path, bytes, error)) {
            if (read.onDone) read.onDone(bytes);
        } else {
            runtime::Trace::write("AssetManager: " + error);
            if (read.onError) read.onError(error);
        }
    });
}

// The bytes become the string unchanged, with no conversion or removal of a byte order mark.
void AssetManager::loadText(const std::string& path, std::function<void(const std::string&)> onDone,
                            Failure onError) {
    loadBytes(
        path,
        [onDone = std::move(onDone)](std::vector<uint8_t>& bytes) {
            if (onDone) onDone(std::string(bytes.begin(), bytes.end()));
        },
        std::move(onError));
}

}  // namespace platform::gpu2d
