/*
 * Drives text entry through the Stage alone: presses, keys and typed text go in there and reach
 * the field that has the focus. The fixture logs the input field's focus and change events
 * together with its text at that moment, so one list shows both order and content. A press has to
 * come before typing, since it gives the field its focus.
 */
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/runtime/Stage.h"
#include "platform/runtime/TextField.h"

namespace {

using namespace platform::runtime;

// A stage with an input field and a plain one, and what the input field heard.
class TextInput : public ::testing::Test {
protected:
    Stage stage{600, 1024};
    std::shared_ptr<TextField> input = std::make_shared<TextField>();
    std::shared_ptr<TextField> label = std::make_shared<TextField>();
    std::vector<std::string> heard;

    void SetUp() override {
        input->setType(TextField::Type::Input);
        // The input field covers y 0 to 40 and the plain one 100 to 140, so presses at y 10, 110
        // and 300 hit the first, the second and neither.
        input->setBoxSize(200, 40);
        label->setBoxSize(200, 40);
        label->setY(100);
        stage.addChild(input);
        stage.addChild(label);
        for (const char* type : {events::kFocusIn, events::kFocusOut, events::kChange}) {
            // The listener reads input when an event comes, so the pointer must still be set then.
            input->addEventListener(type, EventListener([this](Event& e) { heard.push_back(e.type() + ":" + input->text()); }));
        }
    }
    void press(float x, float y) {
        PointerInput p;
        p.x = x;
        p.y = y;
        stage.pointer(p);
        p.phase = PointerInput::Phase::Up;
        stage.pointer(p);
    }
    void key(uint32_t code) {
        KeyInput k;
        k.keyCode = code;
        stage.dispatchKey(k);
        k.down = false;
        stage.dispatchKey(k);
    }
};

TEST_F(TextInput, APressFocusesTypingChangesAndAPressElsewhereEndsIt) {
    press(10, 10);
    EXPECT_EQ(stage.focus(), input.get());
    stage.typeText("Ad");
    stage.typeText("a");
    press(10, 300);
    EXPECT_EQ(stage.focus(), nullptr);
    EXPECT_THAT(heard, ::testing::ElementsAre("focusIn:", "change:Ad", "change:Ada", "focusOut:Ada"));
}

TEST_F(TextInput, BackspaceTakesAWholeCharacterAndEnterEndsTheFocus) {
    // Setting text from code logs no change. The last letter takes two bytes in UTF-8, and one
    // backspace must remove both.
    input->setText("Zoë");
    press(10, 10);
    key(8);
    EXPECT_EQ(input->text(), "Zo");
    key(13);
    EXPECT_EQ(stage.focus(), nullptr);
    EXPECT_THAT(heard, ::testing::ElementsAre("focusIn:Zoë", "change:Zo", "focusOut:Zo"));
}

TEST_F(TextInput, APlainFieldTakesNoFocusAndNothingIsTypedIntoIt) {
    press(10, 110);
    EXPECT_EQ(stage.focus(), nullptr);
    stage.typeText("x");
    key(8);
    label->setText("kept");
    EXPECT_EQ(label->text(), "kept");
    EXPECT_TRUE(heard.empty());
}

TEST_F(TextInput, ControlCharactersAreNotTyped) {
    press(10, 10);
    stage.typeText("\t\x7F");
    EXPECT_EQ(input->text(), "");
    EXPECT_THAT(heard, ::testing::ElementsAre("focusIn:"));
}

TEST_F(TextInput, AFieldThatGoesAwayLosesTheFocus) {
    press(10, 10);
    stage.removeChild(input);
    input.reset();
    EXPECT_EQ(stage.focus(), nullptr);
    // The field is already destroyed here, so typing must not reach it through an old focus.
    stage.typeText("x");
}

}  // namespace
