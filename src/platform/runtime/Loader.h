#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/DisplayObjectContainer.h"
#include "platform/runtime/LoaderContext.h"
#include "platform/runtime/LoaderInfo.h"
#include "platform/runtime/URLRequest.h"
#include "platform/runtime/MainLoop.h"

namespace platform::runtime {

class Bitmap;
class ModuleLoader;
class URLLoader;

// The display object that loads a picture (PNG or JPEG, as a Bitmap) or a
// module, recognised by content, and holds what it loaded as its one child:
// a module's document is its child while the module starts. Progress and
// results go to contentLoaderInfo(); errors that the module's code throws
// and nobody catches, at any time, go to uncaughtErrorEvents() as
// "uncaughtError" (data {errorID, name, message, stack}; cancelable).
class Loader : public DisplayObjectContainer {
public:
    Loader();
    ~Loader() override;

    LoaderInfo& contentLoaderInfo() { return info_; }
    const LoaderInfo& contentLoaderInfo() const { return info_; }
    EventDispatcher& uncaughtErrorEvents() { return uncaught_; }

    // Loads a file of the application folder by its relative address, or a
    // picture over http(s); code from the network is never run. What this
    // loader held is unloaded first.
    virtual void load(const URLRequest& request, const LoaderContext& context = {});
    // True when `url` is the relative address of a module file of the
    // application folder: load() opens such a file where it lies, in a code
    // domain of its own when the context allows code.
    static bool isFolderModule(const std::string& url);
    // Loads bytes in memory; `name` labels them in messages.
    void loadBytes(std::vector<uint8_t> bytes, const LoaderContext& context = {}, const std::string& name = "bytes");

    // What was loaded, or null.
    std::shared_ptr<DisplayObject> content() const;
    // Takes the content away. A module is also unloaded and stopped: asked
    // from inside the module's own call, after that call has returned.
    void unload();
    virtual void unloadAndStop(bool gc = true);

    const char* typeName() const override { return "Loader"; }

private:
    friend class LoaderInfo;
    void begin(const std::string& url);
    void fail(const std::string& text);
    void progress(uint64_t loaded, uint64_t total);
    void showPicture(std::shared_ptr<Bitmap> bitmap);
    void moduleLoaded();
    void dropFetch();
    ModuleLoader& modules();

    LoaderInfo info_;
    EventDispatcher uncaught_;
    std::unique_ptr<URLLoader> fetch_;
    std::unique_ptr<ModuleLoader> modules_;
    std::shared_ptr<DisplayObject> content_;
    std::shared_ptr<Bitmap> picture_;
    uint64_t generation_ = 0;
    std::shared_ptr<bool> alive_ = MainLoop::aliveToken();
};

}  // namespace platform::runtime
