#pragma once

#include <string>

namespace qxgamewrapper::retention {

// The newsletter button ("eml"): shown at "main_menu", removed at any other
// state. Without the instance host start-up installs, nothing shows.
class RetentionManager {
public:
    virtual ~RetentionManager() = default;
    static void receiveGameState(const std::string& state);
    // Offers the newsletter sign-up in place of an advert; true when the
    // offer shows.
    static bool showEmailSignUpAd();

protected:
    virtual void gameState(const std::string& state) = 0;
    virtual bool emailSignUpAd() { return false; }
};

}  // namespace qxgamewrapper::retention
