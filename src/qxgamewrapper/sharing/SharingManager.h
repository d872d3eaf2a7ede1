#pragma once

#include <memory>
#include <string>

#include "platform/runtime/Value.h"

namespace qxgamewrapper::sharing {

class IShareSheet;

// The share sheet: a picture (saved as a JPEG first, with the store link in
// its text) or a text, with a title. Keeps no state. Without the instance
// host start-up installs, nothing is shared.
class SharingManager {
public:
    static constexpr const char* SHARE_FILE = "image_for_share.jpg";
    static constexpr int JPEG_QUALITY = 70;

    // `sheet`: the device's share sheet; null where there is none (the
    // picture is still written).
    explicit SharingManager(std::shared_ptr<IShareSheet> sheet);
    virtual ~SharingManager() = default;

    // The installed instance, made with this desktop's (no share sheet) when none is.
    static std::shared_ptr<SharingManager> getInstance();

    // `image`: a BitmapData value of any size.
    static void shareImage(const platform::runtime::Value& image, const std::string& title,
                           const std::string& message);
    static void shareText(const std::string& title, const std::string& message);

    // The shared picture's file: in the application's own storage, where
    // no other application reads it unless the share target is handed it.
    static std::string sharePath();
    // The application's web store page that every picture share carries.
    static std::string storeLink();

protected:
    // For recording stand-ins: no share sheet.
    SharingManager() = default;
    virtual void image(const platform::runtime::Value& image, const std::string& title,
                       const std::string& message);
    virtual void text(const std::string& title, const std::string& message);

private:
    std::shared_ptr<IShareSheet> sheet_;
};

}  // namespace qxgamewrapper::sharing
