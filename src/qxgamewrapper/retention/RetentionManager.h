#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::runtime {
class DisplayObject;
class Sprite;
class Stage;
}  // namespace platform::runtime
namespace ui {
class StageButtonAdapter;
}

namespace qxgamewrapper::retention {

// The newsletter sign-up ("eml"): an e-mail button on the host stage while
// the module's last game state is "main_menu", and a full-screen offer that
// the interstitial mediation may show once in place of an advert. Both end
// in the mail composer with a prepared message to the list. Nothing is
// stored. Without the instance host start-up installs, nothing shows.
class RetentionManager {
public:
    static constexpr const char* SETTING = "eml";
    // The list address when "eml" names none: a setting of its own, never
    // logged.
    static constexpr const char* LIST_SETTING = "nll";
    static constexpr const char* BUTTON_PICTURE = "host/emailOverlay.png";
    static constexpr const char* PRIVACY_POLICY = "https://www.tallowick.com/privacypolicy.php";
    static constexpr float DEFAULT_Y = 50;

    // What the manager reaches of the host.
    struct Host {
        std::function<platform::runtime::Stage*()> stage;
        // "landscape" or "portrait".
        std::function<std::string()> orientation;
        // Whether the running module's GPU display root takes touches.
        std::function<void(bool touchable)> moduleInput;
        // Hands a mail link to the mail composer.
        std::function<void(const std::string& link)> openMail;
        // The running application's.
        static Host application();
    };

    // Reads "eml"; when present builds the button and starts loading the
    // offer of the host's orientation.
    explicit RetentionManager(Host host);
    virtual ~RetentionManager();
    RetentionManager(const RetentionManager&) = delete;
    RetentionManager& operator=(const RetentionManager&) = delete;

    // The installed instance, made with the application's host when none is.
    static std::shared_ptr<RetentionManager> getInstance();

    static void receiveGameState(const std::string& state);
    // Offers the newsletter sign-up in place of an advert; true when the
    // offer shows.
    static bool showEmailSignUpAd();

    // Opens the prepared mail; "fromMenu" marks the e-mail button, any other
    // source the offer.
    void sendEmail(const std::string& fromSource);
    // The mail link that sendEmail opens; none without a usable list address.
    std::optional<std::string> mailLink(const std::string& fromSource) const;

    bool useEmail() const { return useEmail_; }
    const std::string& signUpSource() const { return signUpSource_; }
    const std::shared_ptr<platform::runtime::Sprite>& emailButton() const { return emailButton_; }
    // The offer's root once its module has loaded; null before and after a failed load.
    const std::shared_ptr<platform::runtime::DisplayObject>& offer() const { return offer_; }
    bool offerShowing() const;

    // A mail address of plain characters only, nothing that could add a
    // recipient or a header to the link.
    static bool isMailAddress(const std::string& address);

protected:
    // For recording stand-ins: no settings read, nothing built.
    RetentionManager();
    virtual void gameState(const std::string& state);
    virtual bool emailSignUpAd();

private:
    void offerLoaded(std::shared_ptr<platform::runtime::DisplayObject> root);
    void wireButtons(const std::shared_ptr<platform::runtime::DisplayObject>& object);
    // The scales of the stage against the design area ("stg" "noScaleForced"), else 1 and 1.
    std::pair<float, float> scales() const;
    void sizeOffer();
    void signUp();
    void decline();
    void closeOffer();

    Host host_;
    bool useEmail_ = false;
    std::string signUpSource_ = "game";
    std::string listAddress_;
    std::shared_ptr<platform::runtime::Sprite> emailButton_;
    std::shared_ptr<platform::runtime::DisplayObject> offer_;
    std::vector<std::unique_ptr<ui::StageButtonAdapter>> adapters_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qxgamewrapper::retention
