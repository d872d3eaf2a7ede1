/*
 * Keeps one set of analytics keys and one shared client for the process and filters which events
 * reach that client. The keys are read from the settings XML, stored by setKeys and handed over
 * when InitAnalytics runs, so setKeys has to come before it.
 */
#include "launcher/NetUtils.h"

#include <pugixml.hpp>

namespace launcher {

namespace {

NetUtils::Keys gKeys;
std::shared_ptr<GameAnalytics> gClient;

}  // namespace

NetUtils::Keys NetUtils::readKeys(const std::string& settingsXml) {
    Keys keys;
    pugi::xml_document doc;
    // Text that does not parse gives default keys: both keys empty and build "v1.0".
    if (!doc.load_buffer(settingsXml.data(), settingsXml.size())) return keys;
    const pugi::xml_node root = doc.document_element();
    if (auto n = root.child("analyticsSecretKey")) keys.secretKey = n.text().get();
    if (auto n = root.child("analyticsGameKey")) keys.gameKey = n.text().get();
    // A build element that is present but empty replaces "v1.0" with an empty text.
    if (auto n = root.child("build")) keys.build = n.text().get();
    return keys;
}

void NetUtils::setKeys(Keys keys) { gKeys = std::move(keys); }

void NetUtils::InitAnalytics() {
    GameAnalytics& c = client();
    c.init(gKeys.secretKey, gKeys.gameKey, gKeys.build);
    c.setDebugMode(true);
    c.setEditorMode(false);
    c.newEvent("sign_in", 1);
}

void NetUtils::TrackEvent(const std::string& name, double value) {
    // Names are compared whole and case-sensitively; "Session:Begin", for one, is dropped without
    // a trace.
    if (name == EVENT_PLAY_ORRICK || name == EVENT_PLAY_CALDRIN || name == EVENT_PLAY_SELVANE ||
        name == EVENT_TAP_MOREGAMES)
        client().newEvent(name, value);
}

void NetUtils::setClient(std::shared_ptr<GameAnalytics> client) { gClient = std::move(client); }

GameAnalytics& NetUtils::client() {
    if (!gClient) gClient = std::make_shared<GameAnalytics>();
    return *gClient;
}

void NetUtils::reset() {
    gKeys = Keys{};
    gClient.reset();
}

}  // namespace launcher
