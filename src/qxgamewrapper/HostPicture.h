#pragma once

#include <memory>
#include <string>

namespace platform::runtime {
class Sprite;
}

namespace qxgamewrapper {

// The host's own button pictures, packaged in the application folder (a
// content update never replaces them).
class HostPicture {
public:
    // A button sprite named `name` holding the picture of `file`; without a
    // readable picture it stays empty, with one debug line naming the file.
    static std::shared_ptr<platform::runtime::Sprite> button(const std::string& file, const std::string& name);
};

}  // namespace qxgamewrapper
