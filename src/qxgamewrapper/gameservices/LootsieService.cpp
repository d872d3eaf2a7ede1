/*
 * Hands out Lootsie rewards through one extension object and shows a store button at the main
 * menu. The constructor first gives the extension its key, then reads the optional location and
 * timer settings, starts the award timer and builds the button. Awards come from three places: the
 * timer, the "level_end" state and granted achievements. The web view opens from the button or
 * from displayAchievements, but only the button resets its own count.
 */
#include "qxgamewrapper/gameservices/LootsieService.h"

#include <cctype>

#include "platform/runtime/Event.h"
#include "platform/runtime/Timer.h"
#include "qxgamewrapper/ALSettings.h"
#include "qxgamewrapper/HostDebug.h"
#include "qxgamewrapper/gameservices/GameServicesManager.h"
#include "qxgamewrapper/gameservices/StoreButton.h"

namespace qxgamewrapper::gameservices {

namespace {
void debug(const std::string& line) { HostDebug::textDebug(line); }
}  // namespace

std::shared_ptr<LootsieService> LootsieService::create(const GameServiceHost& host, GameServicesManager& manager) {
    auto service = std::make_shared<LootsieService>(host);
    manager.addProvider(service);
    return service;
}

LootsieService::LootsieService(GameServiceHost host) : host_(std::move(host)) {
    debug("Creating Lootsie Game Service");
    initialize();
    if (auto location = ALSettings::getSubSetting("lts", "location")) {
        debug("Display at location: " + *location);
        // Stored as written in the setting, without a check against the position constants.
        lootsieDisplayLocation_ = *location;
    }
    // Only a value above 0 replaces the default period: "90000" gives 90000, while "abc" or "0"
    // leaves it at 120000.
    if (auto timer = ALSettings::getSubSetting("lts", "timer"); timer && leadingWholeNumber(*timer) > 0) {
        debug("Timer override: " + *timer);
        period_ = leadingWholeNumber(*timer);
    }
    awardTimer_ = std::make_unique<platform::runtime::Timer>(period_);
    // Kept in a member because the destructor needs the same listener to remove it from the timer.
    // It captures this, so it must not fire after the object is gone.
    timerListener_ = platform::runtime::EventListener([this](platform::runtime::Event&) { onTimer(); });
    awardTimer_->addEventListener(platform::runtime::events::kTimer, timerListener_);
    toggleTimer(true);
    button_ = std::make_unique<StoreButton>(StoreButton::Look{"lootsieOverlay", 0xF08A1C, "Rewards"},
                                            [this] { openWebView(); });
    button_->setCount("1");
}

LootsieService::~LootsieService() {
    if (awardTimer_) {
        awardTimer_->stop();
        awardTimer_->removeEventListener(platform::runtime::events::kTimer, timerListener_);
    }
}

void LootsieService::initialize() {
    // The key is a setting of its own: it is handed on, never written out.
    auto key = ALSettings::getSubSetting("lts", "id");
    debug(std::string("Init Lootsie: ") + (key ? "with its key" : "without a key"));
    extension_.init(key);
}

double LootsieService::leadingWholeNumber(const std::string& value) {
    double n = 0;
    size_t i = 0;
    // Stops at the first character that is not a digit: "45s" goes 4, 45 and returns 45, while
    // "-5" stops at once and returns 0. The cast is needed because isdigit is undefined for
    // negative char values, and the double lets long digit runs grow past the range of an int.
    while (i < value.size() && std::isdigit(static_cast<unsigned char>(value[i]))) {
        n = n * 10 + (value[i] - '0');
        ++i;
    }
    return n;
}

void LootsieService::toggleTimer(bool val) {
    if (!awardTimer_) return;
    if (!val) {
        // Uses reset, not stop, so that a later start begins a new period instead of going on from
        // the old one.
        awardTimer_->reset();
        return;
    }
    awardTimer_->start();
}

bool LootsieService::timerRunning() const { return awardTimer_ && awardTimer_->running(); }

void LootsieService::onTimer() {
    debug("Lootsie:: onTimer - award achievement");
    extension_.awardAchievement("timer");
}

void LootsieService::displayAchievements() { extension_.showWebView(); }

void LootsieService::grantAchievement(const std::string& achievementId) {
    debug("Lootsie:: grantAchievement - " + achievementId);
    extension_.awardAchievement(achievementId);
}

void LootsieService::receiveGameState(const std::string& gameState) {
    // There is no return after the award: "level_end" goes on to the else branch below, which
    // hides the button.
    if (gameState == "level_end") {
        debug("Lootsie:: receiveGameState - award levelComplete");
        extension_.awardAchievement("levelComplete");
    }
    debug("Lootsie: received game state: " + gameState);
    if (gameState == "main_menu") {
        // The badge is a fixed "1", not a count from Lootsie. Opening the web view from the button
        // sets it to "0", and the next "main_menu" puts it back.
        button_->setCount("1");
        button_->show(host_.stage);
    } else {
        button_->hide(host_.stage);
    }
}

void LootsieService::openWebView() {
    button_->setCount("0");
    debug("Lootsie: Opening Web View");
    extension_.showWebView();
}

}  // namespace qxgamewrapper::gameservices
