/*
 * Checks the level screen's advert slot, its connectivity test and the full-screen placeholder for
 * three titles. A test starts a title with startLevel(), lets AdsClass ping a local HTTP server,
 * and pumps frames until an answer, a time-out or a cancel decides what is visible. What the host
 * is asked for is read back from the launcher's recorded calls. AdsClass keeps its state in
 * statics and the server is shared by the suite, so TearDown() clears the former and request
 * counts start from a baseline taken in SetUp().
 */
#include "TestLauncher.h"
#include "TitleEngineFixture.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/gpu2d/Quad.h"
#include "platform/gpu2d/Sprite.h"
#include "platform/gpu2d/Touch.h"
#include "platform/gpu2d/TouchEvent.h"
#include "platform/gpu2d/TouchPhase.h"
#include "platform/runtime/Trace.h"
#include "platform/runtime/URLLoader.h"
#include "title/windows/ExtendTextField.h"

using platform::gpu2d::TouchPhase;
using title::AdsClass;
using title::TitleId;
using tamrow::QXGameLib;

namespace {

// The connectivity test's counterpart on 127.0.0.1: an answering page, a
// missing page and one that answers only when released.
class PingServer {
public:
    PingServer() {
        svr_.Get("/", [](const httplib::Request&, httplib::Response& res) { res.set_content("home", "text/html"); });
        svr_.Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        svr_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock<std::mutex> lock(mutex_);
            // The predicate lets a request that arrives after release() pass at once. The
            // 20-second limit keeps a forgotten release from holding the server thread for good.
            released_.wait_for(lock, std::chrono::seconds(20), [this] { return release_; });
            res.set_content("late", "text/html");
        });
        // Runs on the server's threads, hence the atomic counter. A held "/slow" is counted only
        // after its handler has returned.
        svr_.set_logger([this](const httplib::Request&, const httplib::Response&) { ++hits; });
        // Closes each connection after one request, so an idle client does not keep a server
        // thread occupied.
        svr_.set_keep_alive_max_count(1);
        // Binding happens before the thread starts, so port_ is already set when url() is first
        // used. The system picks a free port, which avoids clashes between parallel runs.
        port_ = svr_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { svr_.listen_after_bind(); });
        // Waits for the listener to come up before a test can use it, for ten seconds at most.
        auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!svr_.is_running() && std::chrono::steady_clock::now() < guard) std::this_thread::yield();
    }
    ~PingServer() {
        // A handler still held in "/slow" has to finish before the join can return, so it is
        // released first.
        release();
        svr_.stop();
        thread_.join();
    }
    // "/slow" holds its answers from now on.
    void hold() {
        std::lock_guard<std::mutex> lock(mutex_);
        release_ = false;
    }
    void release() {
        {
            // The flag changes under the mutex, so a handler between testing it and going to sleep
            // cannot miss the notification.
            std::lock_guard<std::mutex> lock(mutex_);
            release_ = true;
        }
        released_.notify_all();
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    std::atomic<int> hits{0};  // requests answered

private:
    httplib::Server svr_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable released_;
    bool release_ = false;
};

// The level screen's advert slot inside a launcher in the full-ads mode.
class AdsClassTest : public TitleEngineFixture {
protected:
    static void SetUpTestSuite() { server_ = new PingServer(); }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override {
        TitleEngineFixture::SetUp();
        platform::runtime::Trace::setEcho(false);
        // An earlier test may have released "/slow"; holding it again gives each test the same
        // start.
        server().hold();
        hitsBefore_ = server().hits.load();
    }
    void TearDown() override {
        // These statics outlive the fixture, so they are cleared while the engine objects they
        // refer to still exist.
        AdsClass::kill();
        AdsClass::killInterstitialAds();
        AdsClass::forceCancel();
        AdsClass::reshowAds = false;
        // Fails a test that ends with a request in flight. This is why tests that cancel or time
        // out still call untilAnswered() before they finish.
        EXPECT_EQ(platform::runtime::URLLoader::activeCount(), 0u) << "the slot leaves no request behind";
        QXGameLib::Publisher = QXGameLib::PUBLISHER_NONE;
        // The window layer goes while the layer it is on still exists.
        title::TGlobalClass::_windowDisplay.reset();
        TitleEngineFixture::TearDown();
        platform::runtime::Trace::setEcho(true);
    }

    // The title's root, a launcher to relay to, and the slot where the
    // title's level screen makes it.
    void startLevel(TitleId id, const std::string& pingPath = "/") {
        startRoot(id);
        // Must be set before checkConnection(). A test may replace the address afterwards, as the
        // I/O error test does.
        title::Settings::pingWebsiteURL = server().url(pingPath);
        QXGameLib::Publisher = QXGameLib::PUBLISHER_QXFHOUSE_FULL_ADS;
        launcher_ = TestLauncher::make();
        QXGameLib::GetMain(launcher_->root);
        // The corner comes from the title's profile, so the coordinates a test expects depend on
        // the title: y is 345 for Selvane and 385 for Caldrin.
        const title::TitleProfile& p = title::TitleProfile::current();
        AdsClass::initAds(p.levelAdsX, p.levelAdsY);
    }
    // Frames until the pending test has ended, with a real-time guard so
    // that a hang fails instead of blocking.
    bool untilAnswered() {
        auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        // Both conditions are needed: a cancel or time-out clears onCheckConnection while the
        // request itself may still be running. After kill() there is no loader, hence the null
        // check.
        while (AdsClass::onCheckConnection || (AdsClass::loader && AdsClass::loader->busy())) {
            if (std::chrono::steady_clock::now() > guard) return false;
            frame();
            std::this_thread::yield();
        }
        return true;
    }
    // One frame of running play, as the level screen counts it.
    void playFrame() {
        // frame() alone does not move the time-out; only checkTimeOut() counts.
        frame();
        AdsClass::checkTimeOut();
    }
    // Needs both parts visible, so a false result does not mean that nothing shows; use anyShown()
    // for that. These helpers dereference the sprites and are valid only between initAds() and
    // kill().
    bool slotShown() const { return AdsClass::redQuad->visible() && AdsClass::adsInfo->visible(); }
    bool reviewShown() const { return AdsClass::reviewText->visible(); }
    bool anyShown() const {
        return AdsClass::redQuad->visible() || AdsClass::adsInfo->visible() || AdsClass::reviewText->visible();
    }
    int requests() const { return server().hits.load() - hitsBefore_; }

    static PingServer& server() { return *server_; }
    static PingServer* server_;
    std::shared_ptr<TestLauncher> launcher_;
    int hitsBefore_ = 0;
};
PingServer* AdsClassTest::server_ = nullptr;

TEST_F(AdsClassTest, OnlineTheSlotShowsWithItsCaptionAndTheHostIsAskedForTheBox) {
    startLevel(TitleId::Selvane);
    EXPECT_FALSE(anyShown());
    AdsClass::checkConnection();
    AdsClass::checkConnection();  // a second ask while pending sends nothing
    EXPECT_TRUE(AdsClass::onCheckConnection);
    EXPECT_FALSE(anyShown()) << "nothing before the answer";
    ASSERT_TRUE(untilAnswered());
    EXPECT_TRUE(slotShown());
    EXPECT_FALSE(reviewShown());
    EXPECT_TRUE(AdsClass::displayingAds);
    // The host receives the same corner that initAds() was given.
    EXPECT_EQ(launcher_->calls, std::vector<std::string>{"ShowAd [150] [345]"});
    EXPECT_EQ(requests(), 1);
}

TEST_F(AdsClassTest, AnIoErrorShowsTheReviewRequestAndAsksTheHostForNothing) {
    startLevel(TitleId::Orrick);
    // A missing page, and nobody listening at all.
    for (const std::string& address : {server().url("/missing"), std::string("http://127.0.0.1:1/")}) {
        SCOPED_TRACE(address);
        title::Settings::pingWebsiteURL = address;
        AdsClass::checkConnection();
        ASSERT_TRUE(untilAnswered());
        EXPECT_TRUE(reviewShown());
        EXPECT_FALSE(AdsClass::redQuad->visible());
        EXPECT_FALSE(AdsClass::adsInfo->visible());
        EXPECT_TRUE(launcher_->calls.empty());
        // Hides the review request again, so the second address starts from an empty slot and
        // cannot pass on the first one's result.
        AdsClass::RemoveAds();
        EXPECT_FALSE(anyShown());
    }
    EXPECT_TRUE(launcher_->calls.empty()) << "no box was asked for, so none is removed";
}

TEST_F(AdsClassTest, WithoutAnAnswerTheTestGivesUpAtThe241stCountedFrame) {
    startLevel(TitleId::Caldrin, "/slow");
    AdsClass::checkConnection();
    // PING_DURATION is 240 and the limit itself still counts as waiting: frames 1 to 240 leave the
    // test pending, and the next one ends it.
    for (int f = 1; f <= AdsClass::PING_DURATION; ++f) playFrame();
    EXPECT_TRUE(AdsClass::onCheckConnection);
    EXPECT_FALSE(anyShown()) << "the 240th frame changes nothing visible";
    playFrame();
    EXPECT_FALSE(AdsClass::onCheckConnection);
    EXPECT_TRUE(reviewShown());
    EXPECT_FALSE(AdsClass::redQuad->visible());

    // The late answer is no longer heard.
    server().release();
    // The pending flag is already false here, so this waits for the loader alone. The successful
    // answer that now arrives must not replace the review request with the slot.
    ASSERT_TRUE(untilAnswered());
    EXPECT_FALSE(AdsClass::redQuad->visible());
    EXPECT_TRUE(launcher_->calls.empty());
}

TEST_F(AdsClassTest, FramesOutsidePlayDoNotCountTowardsTheTimeOut) {
    startLevel(TitleId::Selvane, "/slow");
    AdsClass::checkConnection();
    // 400 frames are well past the 240 limit, so the test would have ended if plain frames
    // counted.
    frames(400);  // a result window covers the level: nobody counts
    EXPECT_TRUE(AdsClass::onCheckConnection);
    EXPECT_FALSE(anyShown());
    AdsClass::forceCancel();
    server().release();
    ASSERT_TRUE(untilAnswered());
}

TEST_F(AdsClassTest, AnAnswerAfterACancelShowsNothingAndANewTestCanStart) {
    startLevel(TitleId::Selvane);
    AdsClass::checkConnection();
    AdsClass::forceCancel();
    EXPECT_FALSE(AdsClass::onCheckConnection);
    ASSERT_TRUE(untilAnswered());
    EXPECT_FALSE(anyShown());
    EXPECT_FALSE(AdsClass::displayingAds);
    // 300 counts exceed the limit of 240, so a time-out still armed after the cancel would bring
    // up the review request.
    for (int f = 0; f < 300; ++f) AdsClass::checkTimeOut();
    EXPECT_FALSE(anyShown()) << "a cancelled test does not time out either";

    AdsClass::checkConnection();
    ASSERT_TRUE(untilAnswered());
    EXPECT_TRUE(slotShown());
    // The cancelled request still reached the server: a cancel only stops the slot from reacting
    // to the answer.
    EXPECT_EQ(requests(), 2);
}

TEST_F(AdsClassTest, AScreenSwitchCancelsAPendingTest) {
    startLevel(TitleId::Orrick);
    AdsClass::checkConnection();
    TestScreen next;
    next.ready = true;
    game_->fadeToScreen(&next);
    // Checked with no frame in between, so the cancel has to happen inside fadeToScreen() and not
    // when the new screen arrives.
    EXPECT_FALSE(AdsClass::onCheckConnection);
    ASSERT_TRUE(untilAnswered());
    EXPECT_FALSE(anyShown());
    EXPECT_TRUE(launcher_->calls.empty());
}

TEST_F(AdsClassTest, TheSlotAndTheReviewRequestExcludeEachOtherUntilRemoved) {
    startLevel(TitleId::Selvane);
    // Whichever is shown first wins, and the other request is ignored until RemoveAds(). The
    // second half repeats this in the opposite order.
    AdsClass::ShowAds();
    AdsClass::ShowReview();
    EXPECT_TRUE(slotShown());
    EXPECT_FALSE(reviewShown());
    AdsClass::RemoveAds();
    EXPECT_FALSE(anyShown());
    EXPECT_EQ(launcher_->calls, (std::vector<std::string>{"ShowAd [150] [345]", "RemoveAd"}));

    // Emptied so that the checks below see only what the second half sends.
    launcher_->calls.clear();
    AdsClass::ShowReview();
    AdsClass::ShowAds();
    EXPECT_TRUE(reviewShown());
    EXPECT_FALSE(AdsClass::redQuad->visible());
    AdsClass::RemoveAds();
    EXPECT_FALSE(anyShown());
    EXPECT_TRUE(launcher_->calls.empty()) << "no box was asked for, so none is removed";

    AdsClass::RemoveAds();
    EXPECT_TRUE(launcher_->calls.empty()) << "nothing shown: nothing to remove";
}

TEST_F(AdsClassTest, KillRemovesTheBoxAndTakesTheSlotOffTheLayer) {
    startLevel(TitleId::Caldrin);
    platform::gpu2d::Sprite& layer = *global()._gameS;
    const int withSlot = layer.numChildren();
    AdsClass::ShowAds();
    EXPECT_EQ(launcher_->calls, std::vector<std::string>{"ShowAd [150] [385]"});
    AdsClass::kill();
    EXPECT_EQ(launcher_->calls.back(), "RemoveAd");
    // The three children are the quad, its caption and the review text.
    EXPECT_EQ(layer.numChildren(), withSlot - 3);
    EXPECT_FALSE(AdsClass::redQuad);
    EXPECT_FALSE(AdsClass::loader);
    // After kill() the sprite pointers are empty, so these calls must do nothing instead of
    // dereferencing them.
    EXPECT_NO_THROW({
        AdsClass::ShowAds();
        AdsClass::ShowReview();
        AdsClass::reloadTexts();
    });
    EXPECT_FALSE(AdsClass::displayingAds);
}

TEST_F(AdsClassTest, ASlotLeftByEarlierGlobalsIsDroppedWithoutTouchingItsOldLayer) {
    startLevel(TitleId::Selvane);
    AdsClass::InitInterstitialAds();
    // The title's globals are made anew without the level screen's kill.
    canvas_->dispose();
    canvas_.reset();
    game_.reset();
    title::TGlobalClass::_windowDisplay.reset();
    fenlow::Global::destroyInstance();
    startRoot(TitleId::Selvane);
    // Counted after the rebuild, so the old layer plays no part. The five new children are the
    // slot's three plus the placeholder panel and its cover.
    const int before = global()._gameS->numChildren();
    AdsClass::initAds(150, 345);
    AdsClass::InitInterstitialAds();
    EXPECT_EQ(AdsClass::redQuad->parent(), global()._gameS.get());
    EXPECT_EQ(AdsClass::InterstitialAds->parent(), global()._gameS.get());
    EXPECT_EQ(global()._gameS->numChildren(), before + 5);
}

struct LayoutCase {
    TitleId title;
    float x, y;         // the corner the level screen gives
    // Added to y: Selvane's caption sits at 345 - 125 = 220, Caldrin's at 385 - 115 = 270.
    float captionDY;    // caption offset from the corner
    std::string caption;
    std::string captionFont, reviewFont;
};

class AdsLayoutTest : public AdsClassTest, public testing::WithParamInterface<LayoutCase> {};

TEST_P(AdsLayoutTest, TheSlotItsCaptionAndTheReviewRequestSitWhereTheTitlePutsThem) {
    const LayoutCase& c = GetParam();
    startLevel(c.title);
    auto& slot = *AdsClass::redQuad;
    EXPECT_FLOAT_EQ(slot.x(), c.x);
    EXPECT_FLOAT_EQ(slot.y(), c.y);
    EXPECT_FLOAT_EQ(slot.quadWidth(), 300.f);
    EXPECT_FLOAT_EQ(slot.quadHeight(), 250.f);
    EXPECT_EQ(slot.color(), 0x008080u);

    auto& caption = *AdsClass::adsInfo;
    EXPECT_FLOAT_EQ(caption.x(), c.x - 100.f);
    EXPECT_FLOAT_EQ(caption.y(), c.y + c.captionDY);
    EXPECT_EQ(caption.text(), c.caption);
    EXPECT_EQ(caption.fontName(), c.captionFont);
    EXPECT_FLOAT_EQ(caption.fontSize(), 20.f);
    EXPECT_EQ(caption.color(), 0xFFFFFFu);

    auto& review = *AdsClass::reviewText;
    EXPECT_FLOAT_EQ(review.x(), c.x);
    // The review request sits 60 above the corner, so at 285 for a corner at 345.
    EXPECT_FLOAT_EQ(review.y(), c.y - 60.f);
    EXPECT_EQ(review.text(), "If you like this game,\nplease consider to\ngive us a REVIEW!");
    EXPECT_EQ(review.fontName(), c.reviewFont);
    EXPECT_FLOAT_EQ(review.fontSize(), 30.f);

    // Reloading gives the caption a different wording from the one initAds() set, while the review
    // text stays as it was.
    AdsClass::reloadTexts();
    EXPECT_EQ(caption.text(), "Like this game? Try out our other games!");
    EXPECT_EQ(review.text(), "If you like this game,\nplease consider to\ngive us a REVIEW!");
}

INSTANTIATE_TEST_SUITE_P(
    Titles, AdsLayoutTest,
    testing::Values(LayoutCase{TitleId::Selvane, 150, 345, -125, "Like this game?\nWe have more awesome game:",
                               "Merriweather", "Merriweather"},
                    LayoutCase{TitleId::Orrick, 150, 345, -125, "Like this game?\nWe have more awesome game:",
                               "mulan 20", "mulan 30"},
                    LayoutCase{TitleId::Caldrin, 150, 385, -115, "Like this game? We have more awesome game:",
                               "mulan 20", "mulan 30"}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) {
        // gtest needs unique case names; the title is enough because each one appears once in the
        // list.
        const auto& c = info.param;
        return caseName(titleName(c.title));
    });

// A touch the way the engine delivers one: on the object hit at the point.
void touchAt(platform::gpu2d::DisplayObject& canvas, float x, float y) {
    platform::gpu2d::DisplayObject* hit = canvas.hitTest({x, y});
    // Leaves only this helper on failure; the calling test carries on.
    ASSERT_NE(hit, nullptr);
    // Holds the target for the whole dispatch, even if a handler drops it from the display tree.
    std::shared_ptr<platform::gpu2d::DisplayObject> target = hit->shared_from_this();
    platform::gpu2d::TouchEvent event({platform::gpu2d::Touch(0, x, y, TouchPhase::began, target)});
    target->dispatchEvent(event);
}

TEST_F(AdsClassTest, SelvanesPlaceholderClosesOnATouchOfItsPanel) {
    startLevel(TitleId::Selvane);
    // startLevel() chose the full-ads mode. With no publisher, Show3rdPartyAd() is expected to
    // bring up the local placeholder.
    QXGameLib::Publisher = QXGameLib::PUBLISHER_NONE;
    AdsClass::InitInterstitialAds();
    platform::gpu2d::Sprite& layer = *global()._gameS;
    // Neighbouring indices mean that no other child can lie between the cover and the panel.
    ASSERT_EQ(layer.getChildIndex(AdsClass::InterstitialAds.get()),
              layer.getChildIndex(AdsClass::blackQuad.get()) + 1) << "the panel lies on its cover";
    EXPECT_FALSE(AdsClass::InterstitialAds->visible());
    EXPECT_FLOAT_EQ(AdsClass::blackQuad->alpha(), 0.5f);

    QXGameLib::Show3rdPartyAd();
    ASSERT_TRUE(AdsClass::InterstitialAds->visible());
    ASSERT_TRUE(AdsClass::blackQuad->visible());
    touchAt(*canvas_, 50, 50);  // on the cover, outside the panel
    EXPECT_TRUE(AdsClass::InterstitialAds->visible());
    EXPECT_TRUE(AdsClass::blackQuad->visible());
    touchAt(*canvas_, 300, 500);
    EXPECT_FALSE(AdsClass::InterstitialAds->visible());
    EXPECT_FALSE(AdsClass::blackQuad->visible());

    AdsClass::killInterstitialAds();
    EXPECT_FALSE(AdsClass::InterstitialAds);
    // An index of -1 means that the cover is no longer a child of the layer.
    EXPECT_EQ(layer.getChildIndex(AdsClass::blackQuad.get()), -1);
}

TEST_F(AdsClassTest, OrricksPlaceholderNeverShows) {
    startLevel(TitleId::Orrick);
    AdsClass::InitInterstitialAds();
    // Called directly, without a publisher in between, so it is the title that keeps the
    // placeholder hidden.
    AdsClass::showInterstitialAds();
    EXPECT_FALSE(AdsClass::InterstitialAds->visible());
    EXPECT_FALSE(AdsClass::blackQuad->visible());
}

TEST_F(AdsClassTest, CaldrinsFullScreenAdvertGoesThroughTheAdapter) {
    startLevel(TitleId::Caldrin);
    AdsClass::ShowAds2("Game Screen");
    EXPECT_EQ(launcher_->calls, std::vector<std::string>{"Show3rdPartyAd [Game Screen]"});
}

TEST_F(AdsClassTest, ALostContextOnCaldrinsLevelCancelsTheTestAndRemovesTheSlot) {
    startLevel(TitleId::Caldrin);
    AdsClass::ShowAds();
    AdsClass::checkConnection();
    // No level screen is started here, so the scene id is set by hand to make the context handler
    // take the level's path.
    global().currentSceneID = fenlow::Global::GAMESCREEN_ID;
    global().handleTheContext();
    EXPECT_FALSE(AdsClass::onCheckConnection);
    EXPECT_FALSE(anyShown());
    EXPECT_EQ(launcher_->calls.back(), "RemoveAd");
    // The handler cancelled the test but the request may still be running; it has to end before
    // TearDown() counts active loaders.
    ASSERT_TRUE(untilAnswered());
}

}  // namespace
