// The credits panel: built hidden above the menu and beneath the windows at
// every visit, shown by CREDITS, hidden by any touch on it, gone after Kill.
#include "MainMenuFixture.h"

#include <pugixml.hpp>

#include "platform/gpu2d/Sprite.h"
#include "platform/gpu2d/TextField.h"
#include "title/core/Settings.h"

using title::TitleId;

namespace {

class CreditsPanel : public MainMenuFixture, public testing::WithParamInterface<TitleId> {
protected:
    std::shared_ptr<platform::gpu2d::TextField> field(const std::string& name) {
        auto& c = credits().creditsContainer;
        return c ? std::dynamic_pointer_cast<platform::gpu2d::TextField>(c->getChildByName(name)) : nullptr;
    }
};

TEST_P(CreditsPanel, IsBuiltHiddenBetweenTheMenuAndTheWindows) {
    start(GetParam());
    auto& panel = credits().creditsContainer;
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->visible());
    auto& layer = *global()._gameS;
    EXPECT_GT(layer.getChildIndex(panel.get()), layer.getChildIndex(menu().changePlayerQuad.get()));
    ASSERT_TRUE(windows_->_blackScreen);
    EXPECT_LT(layer.getChildIndex(panel.get()), layer.getChildIndex(windows_->_blackScreen.get()));
    EXPECT_EQ(panel->numChildren(), 22) << "backing, logo and twenty texts";
    EXPECT_TRUE(panel->getChildByName("corvaneLogo"));
    auto version = field("versionText");
    ASSERT_TRUE(version);
    EXPECT_EQ(version->text(), title::Settings::Name + "  v. " + title::Settings::Version);
    EXPECT_FALSE(version->touchable());
    EXPECT_EQ(field("QATitle")->text(), "QA");
    EXPECT_EQ(field("producerTitle")->color(), 0xFF0000u);
    EXPECT_EQ(field("producerTitle")->text(), "PRODUCERS");
    EXPECT_EQ(field("BGM_SFXTitle")->text(), GetParam() == TitleId::Caldrin ? "BGM and SFX" : "BGM and SFX");
    EXPECT_EQ(field("creditsTitle")->fontName(), GetParam() == TitleId::Selvane ? "Merriweather" : "mulan 60");
}

TEST_P(CreditsPanel, ShowsOnCreditsAndAnyTouchHidesItAndDoesNothingElse) {
    start(GetParam());
    auto& panel = credits().creditsContainer;
    tapOn(menu().thirdQuad);  // CREDITS
    ASSERT_TRUE(panel->visible()) << "the touch that shows the panel does not hide it";
    launcher_->calls.clear();
    const std::vector<std::string> played = sounds_->played;
    tapOn(menu().firstQuad);  // PLAY lies beneath
    EXPECT_FALSE(panel->visible());
    EXPECT_TRUE(windows_->shown.empty());
    EXPECT_TRUE(launcher_->hostCalls().empty());
    EXPECT_EQ(sounds_->played, played);
    // The version line takes no touch: the panel beneath still hides.
    tapOn(menu().thirdQuad);
    ASSERT_TRUE(panel->visible());
    tap(300, field("versionText")->y() + 30);
    EXPECT_FALSE(panel->visible());
}

TEST_P(CreditsPanel, KillDisposesItShownOrHidden) {
    start(GetParam());
    tapOn(menu().thirdQuad);
    auto panel = credits().creditsContainer;
    ASSERT_TRUE(panel && panel->visible());
    menu().Kill();
    EXPECT_FALSE(credits().creditsContainer);
    EXPECT_FALSE(panel->parent());
    EXPECT_TRUE(panel->isDisposed());
    EXPECT_FALSE(panel->hasEventListener(platform::gpu2d::TouchEvent::kTouch));
    menu().Start();
    ASSERT_TRUE(waitReady(120));
    ASSERT_TRUE(credits().creditsContainer);
    EXPECT_FALSE(credits().creditsContainer->visible()) << "each visit starts hidden";
}

INSTANTIATE_TEST_SUITE_P(Titles, CreditsPanel, testing::Values(TitleId::Selvane, TitleId::Orrick, TitleId::Caldrin),
                         [](const testing::TestParamInfo<TitleId>& info) { return titleName(info.param); });

TEST_F(CreditsPanel, AMissingHeadingKeyLeavesItEmpty) {
    start(TitleId::Selvane);
    auto texts = std::make_shared<pugi::xml_document>();
    texts->append_child("data").append_child("C_credits_text").text().set("CREDITS");
    title::TGlobalClass::LanguageXMLList = texts;
    rebuild();
    EXPECT_EQ(field("creditsTitle")->text(), "CREDITS");
    EXPECT_EQ(field("producerTitle")->text(), "");
    EXPECT_EQ(field("BGM_SFXTitle")->text(), "BGM  SFX");
}

}  // namespace
