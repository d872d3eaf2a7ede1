#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Application.h"
#include "platform/runtime/Dynamic.h"
#include "platform/runtime/Sprite.h"
#include "platform/runtime/Stage.h"
#include "tamrow/QXGameLib.h"

using platform::runtime::Value;
using tamrow::QXGameLib;

namespace {

// A launcher: a display object that answers its relay methods by name.
class FakeLauncher : public platform::runtime::Sprite, public platform::runtime::DynamicObject {
public:
    std::vector<std::string> calls;
    FakeLauncher() {
        for (const char* name : {"ReportGameState", "ShowMoreGames", "RequestQuit", "log"}) {
            method(name, [this, name](const std::vector<Value>& args) {
                std::string call = name;
                for (const Value& a : args) call += " " + a.toText();
                calls.push_back(call);
                return Value();
            });
        }
    }
    // Made through the display-object base, so that both bases can be shared.
    static std::shared_ptr<FakeLauncher> make() {
        std::shared_ptr<platform::runtime::DisplayObject> base(static_cast<platform::runtime::DisplayObject*>(new FakeLauncher));
        return std::static_pointer_cast<FakeLauncher>(base);
    }
};

class QXGameLibTest : public testing::Test {
protected:
    void SetUp() override {
        platform::runtime::AppOptions options;
        options.headless = true;
        options.windowWidth = 60;
        options.windowHeight = 100;
        app_ = std::make_unique<platform::runtime::Application>(options);
        QXGameLib::reset();
        launcher_ = FakeLauncher::make();
        holder_ = std::make_shared<platform::runtime::Sprite>();
        document_ = std::make_shared<platform::runtime::Sprite>();
        launcher_->addChild(holder_);
        holder_->addChild(document_);
    }
    void TearDown() override {
        QXGameLib::reset();
        QXGameLib::Publisher = QXGameLib::PUBLISHER_NONE;
        app_.reset();
    }

    std::unique_ptr<platform::runtime::Application> app_;
    std::shared_ptr<FakeLauncher> launcher_;
    std::shared_ptr<platform::runtime::Sprite> holder_, document_;
};

TEST_F(QXGameLibTest, RelaysToTheGrandparentInTheHostModes) {
    for (int32_t mode : {QXGameLib::PUBLISHER_QXFHOUSE, QXGameLib::PUBLISHER_QXFHOUSE_NO_ADS,
                         QXGameLib::PUBLISHER_QXFHOUSE_FULL_ADS}) {
        SCOPED_TRACE(mode);
        QXGameLib::reset();
        launcher_->calls.clear();
        QXGameLib::Publisher = mode;
        QXGameLib::GetMain(document_);
        ASSERT_TRUE(QXGameLib::hasLauncher());
        QXGameLib::ReportGameState(QXGameLib::GAMESTATE_LEVEL_END);
        QXGameLib::ShowMoreGames();
        QXGameLib::RequestQuit();
        EXPECT_EQ(launcher_->calls, (std::vector<std::string>{"ReportGameState level_end",
                                                               "log Report game state: level_end", "ShowMoreGames",
                                                               "RequestQuit"}));
        EXPECT_FALSE(app_->quitting()) << "the launcher decides about quitting";
    }
}

TEST_F(QXGameLibTest, TheLauncherIsTakenOnceAndKept) {
    QXGameLib::Publisher = QXGameLib::PUBLISHER_QXFHOUSE_FULL_ADS;
    QXGameLib::GetMain(document_);
    auto other = FakeLauncher::make();
    other->addChild(document_);  // moved elsewhere later
    QXGameLib::GetMain(document_);
    QXGameLib::ShowMoreGames();
    EXPECT_EQ(launcher_->calls, std::vector<std::string>{"ShowMoreGames"});
    EXPECT_TRUE(other->calls.empty());
}

TEST_F(QXGameLibTest, OutsideTheHostModesCallsDoNothingAndQuitEndsTheApplication) {
    for (int32_t mode : {QXGameLib::PUBLISHER_NONE, QXGameLib::PUBLISHER_WEBPLAYER}) {
        SCOPED_TRACE(mode);
        QXGameLib::reset();
        QXGameLib::Publisher = mode;
        QXGameLib::GetMain(document_);
        QXGameLib::ReportGameState(QXGameLib::GAMESTATE_MAIN_MENU);
        QXGameLib::ShowMoreGames();
        EXPECT_TRUE(launcher_->calls.empty());
        QXGameLib::RequestQuit();
        EXPECT_TRUE(launcher_->calls.empty());
        EXPECT_TRUE(app_->quitting());
        app_.reset();
        platform::runtime::AppOptions options;
        options.headless = true;
        app_ = std::make_unique<platform::runtime::Application>(options);
    }
}

TEST_F(QXGameLibTest, AHostModeWithoutALauncherQuitsByItself) {
    QXGameLib::Publisher = QXGameLib::PUBLISHER_QXFHOUSE_FULL_ADS;
    auto alone = std::make_shared<platform::runtime::Sprite>();
    app_->stage().addChild(alone);  // as under qxrun: the stage is its only parent
    QXGameLib::GetMain(alone);
    EXPECT_FALSE(QXGameLib::hasLauncher());
    QXGameLib::ReportGameState(QXGameLib::GAMESTATE_PLAYING);
    QXGameLib::RequestQuit();
    EXPECT_TRUE(app_->quitting());
}

}  // namespace
