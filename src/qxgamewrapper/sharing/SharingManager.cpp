/*
 * Prepares pictures and texts for a device's share sheet. The static calls forward to the
 * installed instance's virtual methods. A picture is checked, encoded as JPEG, written to one
 * fixed file and only then handed over by path, together with a text ending in the store link. A
 * failure at any of these steps is logged and ends the share.
 */
#include "qxgamewrapper/sharing/SharingManager.h"

#include <filesystem>
#include <string>
#include <vector>

#include "platform/codec/JpegEncoder.h"
#include "platform/runtime/AtomicFile.h"
#include "platform/runtime/BitmapData.h"
#include "platform/runtime/FileStorage.h"
#include "qxgamewrapper/ALSettings.h"
#include "qxgamewrapper/HostDebug.h"
#include "qxgamewrapper/ServiceInstance.h"
#include "qxgamewrapper/sharing/IShareSheet.h"
#include "qxgamewrapper/tracking/TrackingEvents.h"
#include "qxgamewrapper/tracking/TrackingManager.h"

namespace qxgamewrapper::sharing {

SharingManager::SharingManager(std::shared_ptr<IShareSheet> sheet) : sheet_(std::move(sheet)) {}

std::shared_ptr<SharingManager> SharingManager::getInstance() {
    if (auto manager = ServiceInstance<SharingManager>::get()) return manager;
    // A null sheet is valid: image still writes its file, and text only logs.
    auto made = std::make_shared<SharingManager>(nullptr);
    ServiceInstance<SharingManager>::set(made);
    return made;
}

void SharingManager::shareImage(const platform::runtime::Value& picture, const std::string& title,
                                const std::string& message) {
    if (auto manager = ServiceInstance<SharingManager>::get()) manager->image(picture, title, message);
}

void SharingManager::shareText(const std::string& title, const std::string& message) {
    if (auto manager = ServiceInstance<SharingManager>::get()) manager->text(title, message);
}

// The name is fixed, so each shared picture replaces the one before it.
std::string SharingManager::sharePath() {
    return platform::runtime::FileStorage::storageDirectory() + "/" + SHARE_FILE;
}

std::string SharingManager::storeLink() {
    // The referrer's "=" is already encoded, as the store expects it.
    return "https://play.google.com/store/apps/details?id=air." + ALSettings::applicationId +
           "&referrer=utm_source%3DshareImage";
}

void SharingManager::image(const platform::runtime::Value& value, const std::string& title,
                           const std::string& message) {
    HostDebug::textDebug("SharingManager: shareImage title: " + title);
    // Counted before the picture is checked, so the event stands for attempts and not for
    // completed shares.
    tracking::TrackingManager::trackCustomEvent(tracking::TrackingEvents::shareImage());
    const auto picture = platform::runtime::BitmapData::pictureOf(value);
    // Refuses both a value that is no bitmap and a bitmap without pixels, before anything is
    // written.
    if (!picture || picture->empty()) {
        HostDebug::textDebug("SharingManager: nothing shared, the image is no bitmap");
        return;
    }
    std::vector<uint8_t> bytes;
    std::string error;
    std::error_code made;
    // The error code keeps this call from throwing on a file system error. It is not read, because
    // a directory that is still missing shows up as a failed write below.
    std::filesystem::create_directories(platform::runtime::FileStorage::storageDirectory(), made);
    // The order matters: when encoding fails the write is skipped, so an earlier picture file is
    // not replaced. Either step leaves its reason in error.
    if (!platform::codec::JpegEncoder::encode(*picture, JPEG_QUALITY, bytes, &error) ||
        !platform::runtime::AtomicFile::write(sharePath(), std::string(bytes.begin(), bytes.end()), "share picture",
                                              &error)) {
        HostDebug::textDebug("SharingManager: nothing shared: " + error);
        return;
    }
    // For the message "Look!" the text starts "Look! Play for free - " and goes on with the link.
    const std::string text = message + " Play for free - " + storeLink();
    if (!sheet_) {
        HostDebug::textDebug("SharingManager: no share sheet on this device; the picture is in " + sharePath());
        return;
    }
    sheet_->shareFile(sharePath(), title, text);
    HostDebug::textDebug("Share Complete.");
}

// Passes the message on as it is, without the store link that image adds.
void SharingManager::text(const std::string& title, const std::string& message) {
    if (sheet_) sheet_->shareText(title, message);
    else HostDebug::textDebug("SharingManager: no share sheet on this device");
}

}  // namespace qxgamewrapper::sharing
