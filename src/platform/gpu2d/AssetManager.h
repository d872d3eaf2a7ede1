#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <atomic>
#include <map>
#include <mutex>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "platform/codec/Picture.h"
#include "platform/gpu2d/Texture.h"
#include "platform/gpu2d/TextureAtlas.h"
#include "platform/runtime/MainLoop.h"

namespace platform::gpu2d {

// Loads files by path into named entries: the file name without folder and
// extension ("title" for ".../title.ean"). An ".xml" becomes an XML tree,
// an ".eag" (or other picture) a texture at the manager's scale, and an
// ".ean" packed image with its ".xml" frame list an atlas under the image's
// name, its decoded pixels kept under the same name. Textures, atlases, XML
// trees and pixels are separate name spaces; a later entry replaces an
// earlier one of the same name. Files are read and decoded on worker
// threads, all of a load at once; their results reach the entries, in queue
// order, only on the main loop, several in one turn when they are ready.
// Progress runs from 0 to exactly 1, one step per file; a file that is
// missing or cannot be decoded ends the load with an error naming the file.
class AssetManager {
public:
    using Progress = std::function<void(double ratio)>;
    using Failure = std::function<void(const std::string& message)>;
    using Xml = std::shared_ptr<pugi::xml_document>;
    using Pixels = std::shared_ptr<const codec::Picture>;

    // `packedImageKey`: the cipher key of packed images, from the title's settings.
    explicit AssetManager(float scale = 1.f, std::string packedImageKey = {});
    ~AssetManager();
    AssetManager(const AssetManager&) = delete;
    AssetManager& operator=(const AssetManager&) = delete;

    float scale() const { return scale_; }
    void setPackedImageKey(std::string key) { key_ = std::move(key); }
    // Folder of relative paths; the application folder unless set.
    void setRoot(std::string dir) { root_ = std::move(dir); }

    void enqueue(const std::string& path);
    // An image (packed or picture) with its frame list: an atlas under the
    // image's name. One frame list may serve several images.
    void enqueue(const std::string& imagePath, const std::string& frameListPath);
    size_t numQueuedAssets() const { return queue_.size(); }

    // Loads everything queued so far. Progress and failure are called from
    // the main loop, never from inside this call; a load started while
    // another runs follows it.
    void loadQueue(Progress onProgress, Failure onError = nullptr);
    bool isLoading() const { return !batches_.empty(); }

    // Single pictures first, then the frames of the atlases; null when absent.
    std::shared_ptr<Texture> getTexture(const std::string& name) const;
    std::shared_ptr<TextureAtlas> getTextureAtlas(const std::string& name) const;
    Xml getXml(const std::string& name) const;
    // The decoded pixels of a packed atlas image.
    Pixels getPixels(const std::string& name) const;

    void addTexture(const std::string& name, std::shared_ptr<Texture> texture);
    void addTextureAtlas(const std::string& name, std::shared_ptr<TextureAtlas> atlas);
    void addXml(const std::string& name, Xml xml);
    void addPixels(const std::string& name, Pixels pixels);
    // Drops the atlas; with `dispose` its texture is freed as well.
    void removeTextureAtlas(const std::string& name, bool dispose = true);
    void removePixels(const std::string& name);
    // Drops every asset held and anything queued but not yet loading.
    void purge();

    // Plain loads by path, answered on the main loop.
    void loadBytes(const std::string& path, std::function<void(std::vector<uint8_t>&)> onDone,
                   Failure onError = nullptr);
    void loadText(const std::string& path, std::function<void(const std::string&)> onDone,
                  Failure onError = nullptr);

    // "title" for "data/graphic/sd/title.ean".
    static std::string assetName(const std::string& path);

private:
    struct Item {
        enum class Kind { Xml, Picture, PackedAtlas, PictureAtlas, Unknown } kind;
        std::string path, frameListPath;
    };
    // What a worker makes of one item, for the main loop to register.
    struct Decoded {
        bool done = false;
        std::string error;
        codec::Picture picture;
        Xml xml;
        std::string frameList;
    };
    // Shared by a load's workers and the main loop.
    struct Work {
        std::vector<Item> items;
        std::string root, key;
        std::vector<Decoded> results;  // under `lock`
        std::mutex lock;
        std::atomic<size_t> nextToDecode{0};
        std::atomic<bool> cancelled{false};
    };
    // The callbacks of a read in the loop: kept here, not in the loop's
    // task, so they end with the manager (and the code of whoever made them).
    struct Read {
        std::function<void(std::vector<uint8_t>&)> onDone;
        Failure onError;
    };
    struct Batch {
        std::vector<Item> items;
        Progress progress;
        Failure failure;
        size_t next = 0;
        bool started = false;
        std::shared_ptr<Work> work;
    };

    std::string resolve(const std::string& path) const;
    static std::string resolve(const std::string& root, const std::string& path);
    static bool readFile(const std::string& root, const std::string& path, std::vector<uint8_t>& bytes,
                         std::string& error);
    bool readFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) const;
    static void decode(const Work& work, const Item& item, Decoded& out);
    bool registerItem(const Item& item, Decoded& decoded, std::string& error);
    bool makeAtlas(const std::string& name, codec::Picture picture, const std::string& frameListPath,
                   const std::string& frameList, bool keepPixels, std::string& error);
    void startWorkers(Batch& batch);
    void joinWorkers();
    void schedule();
    void step();

    float scale_;
    std::string key_;
    std::string root_;
    std::vector<Item> queue_;
    std::deque<Batch> batches_;
    bool stepPosted_ = false;
    std::map<uint64_t, Read> reads_;
    uint64_t nextRead_ = 0;
    std::map<std::string, std::shared_ptr<Texture>> textures_;
    std::map<std::string, std::shared_ptr<TextureAtlas>> atlases_;
    std::map<std::string, Xml> xmls_;
    std::map<std::string, Pixels> pixels_;
    std::vector<std::thread> workers_;
    std::shared_ptr<Work> workersOf_;  // the load the workers decode for
    std::shared_ptr<bool> alive_ = runtime::MainLoop::aliveToken();
};

}  // namespace platform::gpu2d
