/*
 * Holds the program's one shared object, which owns the screens, the asset managers and the sound,
 * and which loads pictures, XML, sounds and fonts. init picks the asset folders and scale, builds
 * the screens and hooks them up to static readers used by the game rules; destroyInstance undoes
 * this in a fixed order. Embedded assets take one path: embeddedKey turns a file path into a key,
 * create finds the bytes, and the typed getters decode them, giving null and a trace line on
 * failure. A delayed call handles recovery after the graphics context is lost.
 */
#include "fenlow/Global.h"
#include "title/save/ScoreManager.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include <pugixml.hpp>

#include "fenlow/ModuleAssets.h"
#include "fenlow/SoundAsset.h"
#include "fenlow/gameEngine.h"
#include "fenlow/maxCrypto.h"
#include "fenlow/screen/dumLoading.h"
#include "fenlow/sound/SoundLib.h"
#include "platform/audio/Sound.h"
#include "platform/codec/PackedImage.h"
#include "platform/codec/PictureDecoder.h"
#include "platform/gpu2d/AssetManager.h"
#include "platform/gpu2d/BitmapFont.h"
#include "platform/gpu2d/Engine.h"
#include "platform/gpu2d/Sprite.h"
#include "platform/gpu2d/TextField.h"
#include "platform/gpu2d/Texture.h"
#include "platform/gpu2d/TextureAtlas.h"
#include "platform/runtime/FileStorage.h"
#include "platform/runtime/Trace.h"
#include "platform/tween/DelayedCall.h"
#include "title/ads/AdsClass.h"
#include "title/core/Game.h"
#include "title/core/Settings.h"
#include "title/core/TGlobalClass.h"
#include "title/core/TitleProfile.h"
#include "title/level/GameScreen.h"
#include "title/match3/Match3MiniGame.h"
#include "title/menu/Credits.h"
#include "title/menu/MainMenuScreen.h"

namespace fenlow {

namespace {

// Never destroyed at the end of the process, when the stage the engine
// listens on is already gone; destroyInstance ends it in an orderly way.
Global*& instanceSlot() {
    static Global* instance = nullptr;
    return instance;
}

// The cipher key of packed images: the first entry of the settings file's
// fifth section. Never logged.
std::string packedImageKey() {
    int section = 0;
    for (pugi::xml_node node : title::Settings::settingXML.document_element().children()) {
        if (node.type() != pugi::node_element) continue;
        // Counts elements only, so comments and text between sections do not shift the position;
        // the fifth element is the one that sees 4. When there is no such section, or it holds no
        // element, the function returns an empty string.
        if (section++ != 4) continue;
        for (pugi::xml_node entry : node.children())
            if (entry.type() == pugi::node_element) return entry.text().get();
    }
    return {};
}

// An empty file is a success with no bytes. After a false result the contents of out are not to be
// used.
bool readFile(const std::string& path, std::vector<uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

constexpr double kContextRecoveryDelay = 2.0;

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// A texture with mipmaps that shares the picture's pixels.
std::shared_ptr<platform::gpu2d::Texture> textureOf(const std::shared_ptr<const platform::codec::Picture>& picture,
                                                    float scale, const std::string& name) {
    // The aliasing constructor gives a pointer to the pixels that shares ownership of the whole
    // picture, so the picture lives as long as that pointer is held and no pixels are copied.
    auto texture = platform::gpu2d::Texture::fromSharedPixels(
        picture->width, picture->height, std::shared_ptr<const platform::codec::PixelBuffer>(picture, &picture->pixels),
        scale, true);
    texture->setName(name);
    return texture;
}

void embeddedFailure(const std::string& path, const std::string& why) {
    platform::runtime::Trace::write("Global: embedded asset " + path + ": " + why);
}

}  // namespace

Global::Global(Token) {}

Global::~Global() {
    // The pending call captures this, so it must leave the juggler before the object goes.
    if (contextCall_ && _gpuDisplay) _gpuDisplay->juggler().remove(contextCall_);
    // These static readers also capture this. They are cleared so that nobody calls into a deleted
    // object.
    title::TGlobalClass::readCurrentLevelArcade = nullptr;
    title::TGlobalClass::readBonusLevel = nullptr;
    title::ScoreManager::mainLayer = nullptr;
}

// Creates the object on first use, and again on the first use after destroyInstance. It is not
// ready for work until init has run.
Global& Global::getInstance() {
    Global*& slot = instanceSlot();
    if (!slot) slot = new Global(Token{});
    return *slot;
}

// The order matters: the display is disposed and fonts and sound are released while the object
// still exists, then the engine lets go of its screens, and only then is the object deleted. Does
// nothing when there is no instance.
void Global::destroyInstance() {
    Global*& slot = instanceSlot();
    if (!slot) return;
    if (slot->_gpuDisplay) slot->_gpuDisplay->dispose();
    slot->release();
    gameEngine& engine = gameEngine::getInstance();
    engine._currentScreen = nullptr;
    engine._nextScreen = nullptr;
    delete slot;
    slot = nullptr;
}

// The three navigators are borrowed pointers to screens held here. They are null until init has
// built the screens.
title::LevelNavigator* Global::levelNavigator() const { return gameScreen.get(); }

title::MenuNavigator* Global::menuNavigator() const { return _mainMenuScreen.get(); }

title::Match3Navigator* Global::match3Navigator() const { return _match3Screen.get(); }

void Global::init(bool hd, bool embed, bool encrypt) {
    // Only the first call has any effect; a later call with other flags changes neither the
    // folders nor the scale.
    if (firstInit) return;
    firstInit = true;
    assetEncrypt = encrypt;
    assetHD = hd;
    embedAsset = embed;

    const title::TitleProfile& profile = title::TitleProfile::current();
    soundsPath = profile.dataFolder + "/sounds/";
    if (hd) {
        graphicsPath = profile.dataFolder + "/graphic/hd/";
        scale = 1.f;
    } else {
        graphicsPath = profile.dataFolder + "/graphic/sd/";
        scale = profile.sdScale;
    }

    // Read from the settings document, which must therefore be loaded before init.
    const std::string key = packedImageKey();
    // Two separate managers with the same scale and key, so what is loaded into one can be dropped
    // without touching the other.
    unPurgedAsset = std::make_shared<platform::gpu2d::AssetManager>(scale, key);
    assetManager = std::make_shared<platform::gpu2d::AssetManager>(scale, key);

    _gameEngine = &gameEngine::getInstance();

    _soundAsset = std::make_shared<SoundAsset>();
    _maxCrypto = &maxCrypto::getInstance();
    _soundAsset->firstInit();

    _mainMenuScreen = std::make_shared<title::MainMenuScreen>();
    // Each screen gets its way back to this object right after it is made, before PreStart sets
    // anything going.
    _mainMenuScreen->_global = this;
    gameScreen = std::make_shared<title::GameScreen>();
    gameScreen->_global = this;
    _creditsScreen = std::make_shared<title::Credits>();
    _creditsScreen->_global = this;
    _match3Screen = std::make_shared<title::Match3MiniGame>();
    _match3Screen->_global = this;
    _dumLoadingScreen = std::make_shared<screen::dumLoading>();
    _dumLoadingScreen->_global = this;

    // The rules read the level screen through these.
    title::TGlobalClass::readCurrentLevelArcade = [this] { return gameScreen ? gameScreen->currentLevelArcade : 0; };
    title::TGlobalClass::readBonusLevel = [this] { return gameScreen ? gameScreen->bonusLevel : false; };
    // The running score draws on the main display layer.
    title::ScoreManager::mainLayer = [this] { return _gameS; };

    // Comes last because by now the screens, sound, managers and readers are all in place.
    _dumLoadingScreen->PreStart();
    _onFade = false;
}

// Applies the volume in any case but remembers the choice only when store is set. SetMute(true,
// false) silences the sound and leaves mute_ as it was, so the earlier choice can be restored
// later.
void Global::SetMute(bool v, bool store) {
    if (_soundAsset) {
        const double volume = v ? 0.0 : 1.0;
        _soundAsset->SetMusicVolume(volume);
        _soundAsset->SetSFXVolume(volume);
    }
    if (store) mute_ = v;
}

std::string Global::addCommas(double n) const { return title::TGlobalClass::addCommas(n); }

bool Global::takesEmbeddedAssets() const { return embedAsset && title::TitleProfile::current().readsEmbeddedAssets; }

// Builds the lookup key from the folders, the base name and a suffix chosen by extension. With
// base "bg-1", stripped path "img/ui/bg-1" and extension "png", rest becomes "imgui", the base
// "bg_1" and the key "imguibg_1Asset". Only dashes in the base turn into underscores; those in
// folder names stay.
std::string Global::embeddedKey(const std::string& path) {
    const maxCrypto& names = maxCrypto::getInstance();
    std::string base = names.StripAll(path);
    const std::string ext = lowerCase(names.ExtractExt(path));
    const std::string stripped = names.StripExt(path);
    // Every occurrence of the base goes, then every "/".
    std::string rest;
    for (size_t at = 0; at < stripped.size();) {
        // Without the test for an empty base the comparison would match everywhere and advance by
        // 0, and the loop would never end.
        if (!base.empty() && stripped.compare(at, base.size(), base) == 0) {
            at += base.size();
            continue;
        }
        if (stripped[at] != '/') rest += stripped[at];
        ++at;
    }
    std::replace(base.begin(), base.end(), '-', '_');
    std::string key = lowerCase(rest + base);
    // The extension was lowercased above, so "MP3" lands here too.
    if (ext == "mp3" || ext == "corvanes") return key + "Sound";
    if (ext == "xml" || ext == "corvanex" || ext == "pex") return key + "xmlAsset";
    return key + "Asset";
}

// Finds the bytes for all the typed getters and traces a miss itself, so they return null without
// a second line. Paths that reduce to the same key get the same asset.
std::shared_ptr<const std::vector<uint8_t>> Global::create(const std::string& path) const {
    auto bytes = ModuleAssets::find(embeddedKey(path));
    if (!bytes) embeddedFailure(path, "the module carries none");
    return bytes;
}

// Takes the bytes by mutable reference because unpacking works inside them; pass a copy if the
// original is still needed.
std::shared_ptr<const platform::codec::Picture> Global::readByteArrayToBitmap(std::vector<uint8_t>& bytes) const {
    auto picture = std::make_shared<platform::codec::Picture>();
    std::string error;
    if (!platform::codec::PackedImage::read(bytes, packedImageKey(), *picture, &error)) {
        platform::runtime::Trace::write("Global: cannot read a packed image: " + error);
        return nullptr;
    }
    return picture;
}

std::shared_ptr<const platform::codec::Picture> Global::getBitmap(const std::string& path) const {
    auto bytes = create(path);
    if (!bytes) return nullptr;
    // A picture file by its content; anything else is a packed image.
    if (platform::codec::PictureDecoder::detect(bytes->data(), bytes->size()) !=
        platform::codec::PictureDecoder::Format::Unknown) {
        auto picture = std::make_shared<platform::codec::Picture>();
        std::string error;
        if (platform::codec::PictureDecoder::decode(*bytes, *picture, &error)) return picture;
        embeddedFailure(path, error);
        return nullptr;
    }
    // The bytes found by create are shared and constant, hence the copy.
    std::vector<uint8_t> packed = *bytes;  // the reader works in place
    auto picture = readByteArrayToBitmap(packed);
    if (!picture) embeddedFailure(path, "not a picture the platform can read");
    return picture;
}

// Uses the scale of this object, whereas addEmbedded uses the scale of the manager it fills.
std::shared_ptr<platform::gpu2d::Texture> Global::getAssets(const std::string& path) const {
    auto picture = getBitmap(path);
    return picture ? textureOf(picture, scale, platform::gpu2d::AssetManager::assetName(path)) : nullptr;
}

std::shared_ptr<pugi::xml_document> Global::getXml(const std::string& path) const {
    auto bytes = create(path);
    if (!bytes) return nullptr;
    auto xml = std::make_shared<pugi::xml_document>();
    // load_buffer parses a private copy, so the shared bytes stay unchanged and need not outlive
    // the document.
    const pugi::xml_parse_result parsed = xml->load_buffer(bytes->data(), bytes->size());
    if (parsed) return xml;
    embeddedFailure(path, std::string("not XML: ") + parsed.description());
    return nullptr;
}

std::shared_ptr<platform::audio::Sound> Global::getSounds(const std::string& path) const {
    auto bytes = create(path);
    if (!bytes) return nullptr;
    auto sound = std::make_shared<platform::audio::Sound>();
    std::string error;
    if (sound->loadBytes(*bytes, path, &error)) return sound;
    embeddedFailure(path, error);
    return nullptr;
}

// Registers one embedded asset under the name taken from path. A frame list makes it an atlas, the
// extension "xml" an XML document, and anything else a plain texture. False means that nothing was
// added.
bool Global::addEmbedded(platform::gpu2d::AssetManager& assets, const std::string& path,
                         const std::string& frameListPath) const {
    using platform::gpu2d::AssetManager;
    const std::string name = AssetManager::assetName(path);
    if (!frameListPath.empty()) {
        // Both parts are fetched before either is tested, so if both are missing each gets its own
        // trace line.
        auto picture = getBitmap(path);
        auto frames = getXml(frameListPath);
        if (!picture || !frames) return false;
        // The atlas takes its frame list as text, so the parsed document is written out again.
        std::ostringstream frameList;
        frames->save(frameList);
        auto atlas =
            std::make_shared<platform::gpu2d::TextureAtlas>(textureOf(picture, assets.scale(), name), frameList.str());
        if (!atlas->error().empty()) {
            embeddedFailure(frameListPath, atlas->error());
            return false;
        }
        assets.addTextureAtlas(name, atlas);
        // For this extension the decoded picture is also registered by itself, next to the atlas
        // of the same name.
        if (lowerCase(maxCrypto::getInstance().ExtractExt(path)) == "ean") assets.addPixels(name, picture);
        return true;
    }
    if (lowerCase(maxCrypto::getInstance().ExtractExt(path)) == "xml") {
        auto xml = getXml(path);
        if (xml) assets.addXml(name, xml);
        return xml != nullptr;
    }
    auto picture = getBitmap(path);
    if (picture) assets.addTexture(name, textureOf(picture, assets.scale(), name));
    return picture != nullptr;
}

// Reads the page picture and its description from the application folder, not from the embedded
// assets. Each failure traces a line and returns before registration, so a font is registered
// whole or not at all.
bool Global::registerBitmapFont(const std::string& file, const std::string& name) {
    const std::string base = title::TitleProfile::current().dataFolder + "/fonts/" + file;
    const std::string dir = platform::runtime::FileStorage::applicationDirectory() + "/";
    std::vector<uint8_t> page, description;
    if (!readFile(dir + base + ".png", page) || !readFile(dir + base + ".xml", description)) {
        platform::runtime::Trace::write("Global: cannot read the bitmap font " + base + ".png/.xml");
        return false;
    }
    platform::codec::Picture picture;
    std::string error;
    if (!platform::codec::PictureDecoder::decode(page, picture, &error)) {
        platform::runtime::Trace::write("Global: cannot decode " + base + ".png: " + error);
        return false;
    }
    auto texture = platform::gpu2d::Texture::fromPixels(picture.width, picture.height, std::move(picture.pixels));
    auto font = std::make_shared<platform::gpu2d::BitmapFont>(
        texture, std::string(description.begin(), description.end()));
    if (!font->error().empty()) {
        platform::runtime::Trace::write("Global: cannot read " + base + ".xml: " + font->error());
        return false;
    }
    platform::gpu2d::TextField::registerBitmapFont(font, name);
    // Remembered so that release can unregister exactly the fonts that were registered here.
    fonts_.insert(name);
    return true;
}

void Global::release() {
    for (const std::string& name : fonts_) platform::gpu2d::TextField::unregisterBitmapFont(name);
    // Emptied so that a second release does not unregister the same names again.
    fonts_.clear();
    if (_soundAsset && _soundAsset->_soundLib) _soundAsset->_soundLib->release();
}

void Global::startDelayedCall() {
    if (!_gpuDisplay) return;
    platform::tween::Juggler& juggler = _gpuDisplay->juggler();
    // Replaces a call still pending, so there is at most one and the delay starts over. Requests
    // at 0 s and 1 s lead to a single run at 3 s.
    if (contextCall_) juggler.remove(contextCall_);
    contextCall_ = juggler.delayCall([this] { handleTheContext(); }, kContextRecoveryDelay);
}

void Global::handleTheContext() {
    // The call has just fired; dropping it first keeps startDelayedCall and the destructor from
    // removing a finished call.
    contextCall_.reset();
    if (!_game) return;
    _isHandlingLostContext = true;
    if (_mainMenuScreen) _mainMenuScreen->loadFonts();
    // Ads are cancelled and removed only when the context was lost during the game screen; the
    // other screens just get the menu's fonts reloaded.
    if (currentSceneID == GAMESCREEN_ID) {
        title::AdsClass::forceCancel();
        title::AdsClass::RemoveAds();
    }
}

}  // namespace fenlow
