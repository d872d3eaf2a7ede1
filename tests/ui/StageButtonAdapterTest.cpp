/*
 * Checks how a click on a sprite becomes a command. The adapter puts a click listener on the
 * sprite, the listener runs the command and ends the event, and StartGameCommand passes its work
 * to a picker controller. A recording controller and counting commands take the place of real
 * ones, so the effect is read as a list of calls or a number. The binding stays with the sprite: a
 * second adapter does not replace it, it outlives its adapter, and dispose ends it.
 */
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/runtime/MouseEvent.h"
#include "platform/runtime/Sprite.h"
#include "qxgamewrapper/IPickerController.h"
#include "ui/StageButtonAdapter.h"
#include "ui/StartGameCommand.h"
#include "wintermoss/core/InlineCommand.h"

namespace {

using platform::runtime::Event;
using platform::runtime::EventListener;
using platform::runtime::MouseEvent;
using platform::runtime::Sprite;

// Keeps the calls in the order they come, so a test can check the sequence and not just that each
// happened.
struct Calls : qxgamewrapper::IPickerController {
    std::vector<std::string> seen;
    void loadGame(const std::string& url) override { seen.push_back("loadGame " + url); }
    void hidePicker() override { seen.push_back("hidePicker"); }
    void showMoreGames(const std::string&, const std::string&) override { seen.push_back("showMoreGames"); }
    void showMoreGamesCategory(const std::string&) override { seen.push_back("showMoreGamesCategory"); }
    void quitApp() override { seen.push_back("quitApp"); }
};

// The command holds the counter by reference, so the counter must still exist whenever the command
// runs.
std::shared_ptr<wintermoss::core::InlineCommand> counting(int& count) {
    return std::make_shared<wintermoss::core::InlineCommand>("count",
                                                             [&count](const std::vector<platform::runtime::Value>&) { ++count; });
}

TEST(StartGameCommand, LoadsTheGameThenHidesThePicker) {
    Calls calls;
    ui::StartGameCommand command("gameorrick.so", calls);
    EXPECT_EQ(command.getLabel(), "StartGameCommand: gameorrick.so");
    command.execute();
    // ElementsAre fixes both order and number: load first, then hide, and nothing more.
    EXPECT_THAT(calls.seen, ::testing::ElementsAre("loadGame gameorrick.so", "hidePicker"));
}

TEST(StageButtonAdapter, AClickRunsTheCommandAndGoesNoFurther) {
    auto parent = std::make_shared<Sprite>();
    auto button = std::make_shared<Sprite>();
    parent->addChild(button);
    int count = 0, later = 0, bubbled = 0;
    ui::StageButtonAdapter adapter(button, counting(count));
    // Sits on the same sprite, added after the adapter's listener. Its count of 0 shows that the
    // click is stopped at once, not merely kept from bubbling.
    button->addEventListener(MouseEvent::kClick, EventListener([&](Event&) { ++later; }));
    parent->addEventListener(MouseEvent::kClick, EventListener([&](Event&) { ++bubbled; }));
    // Made to bubble and to be cancelable; otherwise the parent's 0 and the prevented default
    // would prove nothing.
    MouseEvent click(MouseEvent::kClick, true, true);
    button->dispatchEvent(click);
    EXPECT_TRUE(adapter.bound());
    EXPECT_EQ(count, 1);
    EXPECT_EQ(later, 0);
    EXPECT_EQ(bubbled, 0);
    EXPECT_TRUE(click.isDefaultPrevented());
}

TEST(StageButtonAdapter, ASpriteBoundTwiceKeepsItsFirstBinding) {
    auto button = std::make_shared<Sprite>();
    int first = 0, second = 0;
    ui::StageButtonAdapter a(button, counting(first));
    ui::StageButtonAdapter b(button, counting(second));
    EXPECT_FALSE(b.bound());
    button->dispatchEvent(MouseEvent::kClick);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

TEST(StageButtonAdapter, TheBindingOutlivesTheAdapter) {
    auto button = std::make_shared<Sprite>();
    int count = 0;
    { ui::StageButtonAdapter adapter(button, counting(count)); }
    // The adapter is already destroyed; the sprite's listener still reaches the command.
    button->dispatchEvent(MouseEvent::kClick);
    EXPECT_EQ(count, 1);
}

TEST(StageButtonAdapter, DisposeUnbindsAndTakesTheSpriteOff) {
    auto parent = std::make_shared<Sprite>();
    auto button = std::make_shared<Sprite>();
    parent->addChild(button);
    int count = 0;
    ui::StageButtonAdapter adapter(button, counting(count));
    adapter.dispose();
    EXPECT_EQ(button->parent(), nullptr);
    EXPECT_EQ(adapter.command(), nullptr);
    EXPECT_FALSE(button->hasEventListener(MouseEvent::kClick));
    button->dispatchEvent(MouseEvent::kClick);
    EXPECT_EQ(count, 0);
    // Bound afresh after a dispose.
    ui::StageButtonAdapter again(button, counting(count));
    // After dispose the sprite is free again, unlike one whose first binding still holds.
    EXPECT_TRUE(again.bound());
}

}  // namespace
