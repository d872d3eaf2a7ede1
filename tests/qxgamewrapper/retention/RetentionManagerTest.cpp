// The newsletter sign-up: the e-mail button at the main menu, the offer in
// place of the eighth counted advert, and the prepared mail.
#include "qxgamewrapper/retention/RetentionManager.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/runtime/Clock.h"
#include "platform/runtime/MainLoop.h"
#include "platform/runtime/Sprite.h"
#include "platform/runtime/Stage.h"
#include "qxgamewrapper/HostFixture.h"
#include "qxgamewrapper/ServiceFakes.h"
#include "qxgamewrapper/ServiceInstance.h"
#include "qxgamewrapper/urlHandlers/LinkOpener.h"
#include "support/CaseName.h"

namespace qxgamewrapper::retention {
namespace {

namespace fs = std::filesystem;
using platform::runtime::PointerInput;

// Runs a manager against a stage that already holds a module, with a fake for tracking and
// recorded host calls. A test loads its settings, replaces the stage or orientation if it needs
// to, and then calls start(), which reads what was prepared.
class RetentionFixture : public HostFixture {
protected:
    std::shared_ptr<platform::runtime::Stage> stage;
    // One sprite serves for the whole test: makeStage() puts it on every new stage, and onStage()
    // leaves it out of its answer.
    std::shared_ptr<platform::runtime::Sprite> module = std::make_shared<platform::runtime::Sprite>();
    // Set before start(), because it decides which offer file is loaded: with "portrait", removing
    // the "-p" file makes the load fail.
    std::string orientation = "portrait";
    std::vector<std::string> calls;  // module input and opened mail, in order
    // Filled by the tracking fake, separately from calls, so the order between a tracked event and
    // an opened mail is not checked.
    fakes::Journal tracked;

    void SetUp() override {
        HostFixture::SetUp();
        // The loop becomes the current one before a manager exists, since the loading of the offer
        // is work that start() runs on this loop.
        platform::runtime::MainLoop::setCurrent(&loop_);
        // Both orientations are supplied, so a test can switch to landscape without copying
        // anything itself.
        for (const char* file : {"newsletterSignUp-l.assets", "newsletterSignUp-p.assets"})
            fs::copy_file(fs::path(QX_APP_DIR) / file, appDir / file);
        fs::create_directories(appDir / "host");
        fs::copy_file(fs::path(QX_APP_DIR) / RetentionManager::BUTTON_PICTURE, appDir / RetentionManager::BUTTON_PICTURE);
        ServiceInstance<tracking::TrackingManager>::set(std::make_shared<fakes::Tracking>(tracked));
        makeStage(600, 1024);
    }
    void TearDown() override {
        // The manager goes first, while the stage, the loop and the host callbacks it was given
        // still exist. Then the current loop is unset, because loop_ is a member and dies with the
        // fixture.
        ServiceInstance<RetentionManager>::set(nullptr);
        manager.reset();
        platform::runtime::MainLoop::setCurrent(nullptr);
        HostFixture::TearDown();
    }

    // Replaces the stage and moves the module onto the new one. SetUp makes the usual 600 by 1024
    // stage; a test that wants another size calls this again before start().
    void makeStage(int w, int h) {
        stage = std::make_shared<platform::runtime::Stage>(w, h);
        module->setName("module");
        stage->addChild(module);
    }
    // Each pair becomes one text element: {"eml", "yLocation,120"} gives a text with lang "eml"
    // and the content yLocation,120. Nothing is escaped, so values must not contain XML markup
    // characters. No call at all leaves the settings without these keys.
    void settings(const std::vector<std::pair<std::string, std::string>>& texts) {
        std::string xml = "<application><id>tests.host</id><description>";
        for (const auto& [key, value] : texts) xml += "<text lang=\"" + key + "\">" + value + "</text>";
        ASSERT_TRUE(ALSettings::loadXML(xml + "</description></application>"));
    }
    // The callbacks capture the fixture and look up the stage and orientation when they are
    // called, so later changes are seen. Module input and mail go into one list, which lets a test
    // prove their order. Opening a mail is recorded here and does not pass through LinkOpener.
    RetentionManager::Host host() {
        RetentionManager::Host h;
        h.stage = [this] { return stage.get(); };
        h.orientation = [this] { return orientation; };
        h.moduleInput = [this](bool on) { calls.push_back(on ? "module input on" : "module input off"); };
        h.openMail = [this](const std::string& link) { calls.push_back("mail " + link); };
        return h;
    }
    // Makes the manager and lets its offer load.
    RetentionManager& start() {
        manager = std::make_shared<RetentionManager>(host());
        ServiceInstance<RetentionManager>::set(manager);
        // Loading can queue further work, so the loop is run until nothing is pending. The limit
        // of 20 passes keeps work that queues itself again from hanging the test.
        for (int i = 0; i < 20 && loop_.hasPending(); ++i) loop_.runPending();
        return *manager;
    }
    // Names from bottom to top, without the module, so a comparison checks stacking order and
    // duplicates together.
    std::vector<std::string> onStage() const {
        std::vector<std::string> names;
        for (const auto& child : stage->children())
            if (child != module) names.push_back(child->name());
        return names;
    }
    // Presses and releases at the centre of the object's bounds on the stage: bounds of x 0, y 50,
    // 100 wide and 40 high give a tap at 50, 70. A null object fails the assertion and returns
    // before it is used. The input goes to the stage, not to the object, so something lying on top
    // could take it.
    void tapOn(const std::shared_ptr<platform::runtime::DisplayObject>& object) {
        ASSERT_TRUE(object);
        // Measured once before the press, so the release lands on the same point even if the press
        // moves or removes the object.
        const SDL_FRect b = object->getBounds(stage.get());
        for (auto phase : {PointerInput::Phase::Down, PointerInput::Phase::Up}) {
            PointerInput p;
            p.phase = phase;
            p.x = b.x + b.w / 2;
            p.y = b.y + b.h / 2;
            stage->pointer(p);
        }
    }
    // Gives null when there is no offer, when it is not a container or when no child has that
    // name; tapOn() turns the null into a test failure.
    std::shared_ptr<platform::runtime::DisplayObject> offerChild(const std::string& name) {
        auto* root = manager->offer() ? manager->offer()->asContainer() : nullptr;
        return root ? root->getChildByName(name) : nullptr;
    }

    // Members are destroyed in reverse order, so without the reset in TearDown the manager would
    // outlive the loop and the clock declared below it.
    std::shared_ptr<RetentionManager> manager;
    // Declared before loop_, which is built from it.
    platform::runtime::ManualClock clock_;
    platform::runtime::MainLoop loop_{clock_};
};

// With no "eml" text the manager can still be made and called. The false answer from
// showEmailSignUpAd() is what tells a caller that no offer took the advert's place.
TEST_F(RetentionFixture, WithoutTheSettingNothingExistsAndTheAdvertGoesOn) {
    RetentionManager& m = start();
    EXPECT_FALSE(m.useEmail());
    RetentionManager::receiveGameState("main_menu");
    EXPECT_TRUE(onStage().empty());
    EXPECT_FALSE(RetentionManager::showEmailSignUpAd());
    EXPECT_FALSE(m.emailButton());
}

// The presence of "eml" counts, not its content: an empty text switches the feature on with the
// source "game" and the button at 0, 50. The address then comes from "nll".
TEST_F(RetentionFixture, AnEmptySettingSwitchesItOnWithEveryDefault) {
    settings({{"eml", ""}, {"nll", "list@example.com"}});
    RetentionManager& m = start();
    EXPECT_TRUE(m.useEmail());
    EXPECT_EQ(m.signUpSource(), "game");
    RetentionManager::receiveGameState("main_menu");
    ASSERT_EQ(onStage(), (std::vector<std::string>{"emailButton"}));
    EXPECT_FLOAT_EQ(m.emailButton()->x(), 0.f);
    EXPECT_FLOAT_EQ(m.emailButton()->y(), 50.f);
    EXPECT_GT(m.emailButton()->width(), 0.f) << "the packaged picture";
    // rfind with start position 0 can match at the very beginning only, so this is a test for the
    // prefix.
    EXPECT_EQ(m.mailLink("fromMenu")->rfind("mailto:list@example.com?", 0), 0u);
    EXPECT_TRUE(RetentionManager::showEmailSignUpAd());
}

TEST_F(RetentionFixture, TheButtonStandsOnTopOnlyWhileTheLastStateIsTheMainMenu) {
    settings({{"eml", "yLocation,120"}, {"nll", "list@example.com"}});
    RetentionManager& m = start();
    RetentionManager::receiveGameState("level_start");  // not on the stage: nothing happens
    EXPECT_TRUE(onStage().empty());
    RetentionManager::receiveGameState("main_menu");
    // Added after the button and therefore above it. The second main-menu report has to bring the
    // button back to the top without adding another one.
    auto other = std::make_shared<platform::runtime::Sprite>();
    other->setName("other");
    stage->addChild(other);
    RetentionManager::receiveGameState("main_menu");
    EXPECT_EQ(onStage(), (std::vector<std::string>{"other", "emailButton"}));
    EXPECT_FLOAT_EQ(m.emailButton()->y(), 120.f);
    // Without the "stg" setting the button keeps scale 1 and its y is exactly the 120 given.
    EXPECT_FLOAT_EQ(m.emailButton()->scaleX(), 1.f);
    RetentionManager::receiveGameState("game_end");
    EXPECT_EQ(onStage(), (std::vector<std::string>{"other"}));
}

// The stage is twice the usual size in both directions (1200 for 600, 2048 for 1024), so the
// button's scale is 2 and its y of 50 becomes 100.
TEST_F(RetentionFixture, AForcedStageScaleSizesTheButton) {
    settings({{"eml", "yLocation,50"}, {"stg", "noScaleForced"}, {"nll", "list@example.com"}});
    makeStage(1200, 2048);
    RetentionManager& m = start();
    RetentionManager::receiveGameState("main_menu");
    EXPECT_FLOAT_EQ(m.emailButton()->scaleX(), 2.f);
    EXPECT_FLOAT_EQ(m.emailButton()->scaleY(), 2.f);
    EXPECT_FLOAT_EQ(m.emailButton()->y(), 100.f);
}

// The name in "eml" replaces the default source "game" and ends the subject. The opened link is
// compared with mailLink("fromMenu"), so the button and that method have to agree.
TEST_F(RetentionFixture, TheButtonOpensTheMenuMailAndTracksIt) {
    settings({{"eml", "name,selvane"}, {"nll", "list@example.com"}});
    RetentionManager& m = start();
    RetentionManager::receiveGameState("main_menu");
    tapOn(m.emailButton());
    EXPECT_EQ(tracked, (fakes::Journal{"tracking.event(EmailOpenedFromMenu,null)"}));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], "mail " + *m.mailLink("fromMenu"));
    EXPECT_NE(calls[0].find("subject=Newsletter%20Sign%20Up%20From%20-%20selvane"), std::string::npos);
}

// The mail is the user's to send: its link, byte for byte.
TEST_F(RetentionFixture, TheMailLinkIsPercentEncodedByteForByte) {
    settings({{"eml", "name,orrick;list,news@tallowick.com"}, {"nll", "other@example.com"}});
    RetentionManager& m = start();
    // Both links share this body. Commas, apostrophes and exclamation marks are encoded too (%2C,
    // %27, %21), and a blank line is %0A%0A.
    const std::string body =
        "With%20the%20Tovrels%20newsletter%2C%20you%27ll%20be%20first%20to%20learn%20about%20our%20new%20games%20"
        "and%20will%20be%20able%20to%20take%20advantage%20of%20special%20promotions%20available%20exclusively%20"
        "for%20subscribers%21%0A%0AYou%20can%20unsubscribe%20at%20any%20time%20through%20a%20link%20in%20every%20"
        "email.%0A%0ABy%20sending%20this%20email%2C%20you%20agree%20to%20receive%20the%20Tovrels%20newsletter.%0A%0A"
        "We%20respect%20your%20privacy%2C%20and%20will%20never%20share%20your%20information.%20%20Read%20our%20"
        "Privacy%20Policy%3A%0Ahttps%3A%2F%2Fwww.tallowick.com%2Fprivacypolicy.php";
    EXPECT_EQ(*m.mailLink("fromMenu"),
              "mailto:news@tallowick.com?subject=Newsletter%20Sign%20Up%20From%20-%20orrick&body=" + body);
    // The subject differs from the menu's in its separator: a colon, encoded as %3A, where the
    // menu has a plain hyphen.
    EXPECT_EQ(*m.mailLink("fromAd"),
              "mailto:news@tallowick.com?subject=Newsletter%20Sign%20Up%20From%20%3A%20orrick&body=" + body);
}

// One address and whether it may be mailed. The name becomes part of the test's name through
// caseName.
struct AddressCase {
    const char* name;
    const char* list;
    bool usable;
};
class ListAddress : public RetentionFixture, public ::testing::WithParamInterface<AddressCase> {};

// The list address comes from a setting: nothing in it may add recipients,
// headers or a second query to the mail link.
TEST_P(ListAddress, OnlyAPlainAddressIsMailed) {
    // No "nll" address is set, so the list entry alone decides whether there is anybody to write
    // to.
    settings({{"eml", std::string("list,") + GetParam().list}});
    RetentionManager& m = start();
    m.sendEmail("fromMenu");
    // A refused address shows up twice: mailLink() has no value, and sendEmail() returns without
    // calling the host.
    EXPECT_EQ(m.mailLink("fromMenu").has_value(), GetParam().usable);
    EXPECT_EQ(calls.size(), GetParam().usable ? 1u : 0u);
    // The address must stay out of the debug log, whether it is accepted or refused.
    for (const auto& line : debugLines) EXPECT_EQ(line.find(GetParam().list), std::string::npos) << line;
}

// The plain case shows that dots and a plus sign before the @ are allowed. In the second case the
// comma is hidden as %2C, so looking for a literal comma would not be enough to refuse it.
INSTANTIATE_TEST_SUITE_P(Addresses, ListAddress,
                         ::testing::Values(AddressCase{"Plain", "news.letter+games@mail.tallowick.com", true},
                                           AddressCase{"EncodedSecondRecipient", "a@b.com%2Cc@d.com", false},
                                           AddressCase{"AddedHeader", "a@b.com?bcc=c@d.com", false},
                                           AddressCase{"Blank", "a @b.com", false},
                                           AddressCase{"NoDomain", "news@", false},
                                           AddressCase{"TwoAts", "a@b@c.com", false}),
                         [](const auto& info) { return caseName(info.param.name); });

// While the offer stands, a further request answers true but neither adds it again nor switches
// the input off again, so one "off" is matched by one "on". Declining removes the offer, gives the
// input back and tracks a cancellation.
TEST_F(RetentionFixture, TheOfferStandsOnceWithTheModuleInputOffUntilDeclined) {
    settings({{"eml", ""}, {"nll", "list@example.com"}});
    RetentionManager& m = start();
    ASSERT_TRUE(m.offer()) << "the portrait offer module loads";
    EXPECT_TRUE(RetentionManager::showEmailSignUpAd());
    EXPECT_TRUE(RetentionManager::showEmailSignUpAd());  // already standing: not added again
    EXPECT_EQ(onStage(), (std::vector<std::string>{"newsletterSignUp"}));
    EXPECT_EQ(calls, (std::vector<std::string>{"module input off"}));
    tapOn(offerChild("btn_noThanks"));
    EXPECT_TRUE(onStage().empty());
    EXPECT_EQ(calls, (std::vector<std::string>{"module input off", "module input on"}));
    EXPECT_EQ(tracked, (fakes::Journal{"tracking.event(EmailCancelledFromAd,null)"}));
}

// The first call is "module input off" from showing the offer. The mail follows, and the module
// gets its input back last, when the offer closes. Just the opening is tracked: closing after a
// sign-up does not count as a cancellation.
TEST_F(RetentionFixture, SigningUpOpensTheOfferMailThenCloses) {
    orientation = "landscape";
    settings({{"eml", "name,caldrin"}, {"nll", "list@example.com"}});
    makeStage(1024, 600);
    RetentionManager& m = start();
    ASSERT_TRUE(RetentionManager::showEmailSignUpAd());
    tapOn(offerChild("btn_signUp"));
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1], "mail " + *m.mailLink("fromAd"));
    EXPECT_EQ(calls[2], "module input on");
    EXPECT_TRUE(onStage().empty());
    EXPECT_EQ(tracked, (fakes::Journal{"tracking.event(EmailOpenedFromAd,null)"}));
}

TEST_F(RetentionFixture, ASwitchedOffOfferShowsNothingButTheButtonStays) {
    // This entry turns off the offer alone; the main-menu button depends on "eml" being there and
    // still appears.
    settings({{"eml", "showEmailAd,false"}, {"nll", "list@example.com"}});
    start();
    EXPECT_FALSE(RetentionManager::showEmailSignUpAd());
    // The whole log line is compared, its spelling included, so a change to the message has to be
    // made here as well.
    EXPECT_NE(std::find(debugLines.begin(), debugLines.end(), "RetentiondManager: Email Ad Disabled"),
              debugLines.end());
    RetentionManager::receiveGameState("main_menu");
    EXPECT_EQ(onStage(), (std::vector<std::string>{"emailButton"}));
}

// True must mean that the offer is on the screen.
TEST_F(RetentionFixture, AnOfferNotLoadedYetOrFailedAnswersFalse) {
    settings({{"eml", ""}, {"nll", "list@example.com"}});
    // Made by hand, since start() would run the loop and finish the loading that this part needs
    // to catch halfway.
    manager = std::make_shared<RetentionManager>(host());
    ServiceInstance<RetentionManager>::set(manager);
    EXPECT_FALSE(RetentionManager::showEmailSignUpAd()) << "still loading";
    EXPECT_TRUE(onStage().empty());

    // The fixture's orientation is portrait, so this is the file the next manager asks for. It is
    // removed before that manager is made, and the loop then runs to let the failure arrive.
    fs::remove(appDir / "newsletterSignUp-p.assets");
    manager = std::make_shared<RetentionManager>(host());
    ServiceInstance<RetentionManager>::set(manager);
    for (int i = 0; i < 20 && loop_.hasPending(); ++i) loop_.runPending();
    EXPECT_NE(std::find(debugLines.begin(), debugLines.end(), "RetentionManager: Error loading overlay"),
              debugLines.end());
    EXPECT_FALSE(RetentionManager::showEmailSignUpAd());
    // Neither attempt may switch the module input off: with no offer on the stage, nothing would
    // switch it on again.
    EXPECT_TRUE(calls.empty());
    RetentionManager::receiveGameState("main_menu");
    EXPECT_EQ(onStage(), (std::vector<std::string>{"emailButton"})) << "the button works as before";
}

// openMail() takes mailto links alone and refuses a raw blank that the encoded form writes as %20,
// while open() refuses mailto altogether. The refused links leave no entry in opened.
TEST_F(RetentionFixture, TheMailLinkIsOpenedOnlyAsAPlainMailtoLink) {
    EXPECT_TRUE(urlHandlers::LinkOpener::openMail("mailto:a@b.com?subject=Hi%20there"));
    EXPECT_FALSE(urlHandlers::LinkOpener::openMail("https://example.com"));
    EXPECT_FALSE(urlHandlers::LinkOpener::openMail("mailto:a@b.com?subject=Hi there"));
    EXPECT_FALSE(urlHandlers::LinkOpener::open("mailto:a@b.com")) << "not a web link";
    EXPECT_EQ(opened, (std::vector<std::string>{"mailto:a@b.com?subject=Hi%20there"}));
}

}  // namespace
}  // namespace qxgamewrapper::retention
