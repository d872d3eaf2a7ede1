#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/runtime/EventDispatcher.h"

namespace platform::runtime {

class DisplayObject;
class Dynamic;
class Loader;

// The load-progress object of a Loader. Events, always from the main loop:
//   "progress"  data {bytesLoaded, bytesTotal}
//   "complete"  the content is in place (a module's document constructed
//               and added to the loader)
//   "ioError"   data {text}: the file cannot be read, or is neither a
//               picture nor a module that may run
class LoaderInfo : public EventDispatcher {
public:
    explicit LoaderInfo(Loader& owner) : owner_(owner) {}

    Loader& loader() const { return owner_; }
    const std::string& url() const { return url_; }
    uint64_t bytesLoaded() const { return bytesLoaded_; }
    uint64_t bytesTotal() const { return bytesTotal_; }
    // What was loaded: a module's document or a Bitmap; null until "complete".
    std::shared_ptr<DisplayObject> content() const;
    // A module's declared frame rate and size (a picture's size); 0 before.
    double frameRate() const;
    int width() const;
    int height() const;
    // A class of the loaded module's code domain by qualified name; null
    // when there is none (or a picture was loaded).
    std::shared_ptr<Dynamic> getDefinition(const std::string& qualifiedName) const;
    bool hasDefinition(const std::string& qualifiedName) const { return getDefinition(qualifiedName) != nullptr; }

private:
    friend class Loader;
    Loader& owner_;
    std::string url_;
    uint64_t bytesLoaded_ = 0, bytesTotal_ = 0;
};

}  // namespace platform::runtime
