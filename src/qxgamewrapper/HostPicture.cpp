/*
 * Reads a picture file whole into memory, decodes it and puts it in a new button sprite; the
 * sprite is returned even when that fails, so callers need no null check.
 */
#include "qxgamewrapper/HostPicture.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "platform/runtime/Bitmap.h"
#include "platform/runtime/FileStorage.h"
#include "platform/runtime/Sprite.h"
#include "qxgamewrapper/HostDebug.h"

namespace qxgamewrapper {

std::shared_ptr<platform::runtime::Sprite> HostPicture::button(const std::string& file, const std::string& name) {
    auto sprite = std::make_shared<platform::runtime::Sprite>();
    sprite->setName(name);
    sprite->setButtonMode(true);
    const std::string path = platform::runtime::FileStorage::applicationDirectory() + "/" + file;
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that does not open also gives no bytes, so both cases skip the decoder and this
    // preset tells them apart; the decoder can replace it with its own reason.
    std::string error = in.is_open() ? "it holds no picture" : "it cannot be read";
    auto picture = bytes.empty() ? nullptr : platform::runtime::Bitmap::fromBytes(bytes, &error);
    if (picture) sprite->addChild(picture);
    else HostDebug::textDebug("No picture for the button " + name + " in " + path + ": " + error);
    return sprite;
}

}  // namespace qxgamewrapper
