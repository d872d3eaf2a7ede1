// The window layer's small types: the text field's line-break conversion,
// the button's enabled look and touchability, and the UI text reader.
#include <gtest/gtest.h>

#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "platform/gpu2d/Image.h"
#include "platform/gpu2d/Quad.h"
#include "platform/gpu2d/Stage.h"
#include "platform/gpu2d/Texture.h"
#include "title/core/TGlobalClass.h"
#include "title/core/TitleProfile.h"
#include "title/windows/ExtendTextField.h"
#include "title/windows/TNonStateButton.h"
#include "title/windows/UIText.h"
#include "support/CaseName.h"

namespace {

using title::ExtendTextField;
using title::TitleId;
using title::TitleProfile;
using title::TNonStateButton;
using title::UIText;

// The selected title is shared state that decides how a field stores its text. Putting Selvane
// back after each test keeps one that selects Caldrin from changing the results of the next.
class WindowTextField : public testing::Test {
protected:
    void TearDown() override { TitleProfile::select(TitleId::Selvane); }
};

// The text handed to setText and the text expected back under a title that converts.
struct LineBreakCase {
    const char* in;
    const char* out;
};

class WindowTextFieldLineBreaks : public WindowTextField, public testing::WithParamInterface<LineBreakCase> {};

TEST_P(WindowTextFieldLineBreaks, SelvaneAndOrrickTurnBackslashNIntoLineBreaks) {
    // The title is selected before the field is made, because both the constructor and setText
    // depend on it.
    for (TitleId id : {TitleId::Selvane, TitleId::Orrick}) {
        TitleProfile::select(id);
        ExtendTextField field(200, 50, "");
        field.setText(GetParam().in);
        EXPECT_EQ(field.text(), GetParam().out) << "title " << int(id);
    }
}

// In these literals "\\n" is a backslash and an n, while "\n" is a real line break. Only the
// backslash with a small n right after it is converted: a capital N, a space between the two, a
// tab escape or a lone backslash at the end stays. Two backslashes and an n become one backslash
// and a break, and a real break passes through.
INSTANTIATE_TEST_SUITE_P(
    Texts, WindowTextFieldLineBreaks,
    testing::Values(LineBreakCase{"Play Classic Hidden Object Game!", "Play Classic Hidden Object Game!"},
                    LineBreakCase{"", ""}, LineBreakCase{"\\n\\n\\n", "\n\n\n"},
                    LineBreakCase{"Unlimited Time and Faster\\nHints Cooldown!\\nEarn 1x Score",
                                  "Unlimited Time and Faster\nHints Cooldown!\nEarn 1x Score"},
                    LineBreakCase{"a\\tb\\\\c\\", "a\\tb\\\\c\\"}, LineBreakCase{"N\\N\\ n", "N\\N\\ n"},
                    LineBreakCase{"\\\\n", "\\\n"}, LineBreakCase{"end\\n", "end\n"},
                    LineBreakCase{"line\nbreak", "line\nbreak"}),
    [](const ::testing::TestParamInfo<LineBreakCase>& info) {
        const auto& c = info.param;
        // Names are made from the input text, so two cases must not yield the same one; gtest
        // refuses duplicates.
        return caseName(c.in);
    });

// Under Caldrin the backslash and n stay two characters, whether they come through the constructor
// or setText.
TEST_F(WindowTextField, CaldrinStoresTextsUnchanged) {
    TitleProfile::select(TitleId::Caldrin);
    ExtendTextField field(200, 50, "a\\nb");
    EXPECT_EQ(field.text(), "a\\nb");
    field.setText("Game will start in\\n3 's");
    EXPECT_EQ(field.text(), "Game will start in\\n3 's");
}

// Selects no title itself, so it needs a converting one in force; the fixture's TearDown leaves
// Selvane behind.
TEST_F(WindowTextField, ConstructorTextIsConvertedLikeASetText) {
    ExtendTextField field(300, 60, "How many levels you can beat\\nbefore time run out?", "Merriweather", 22,
                          0xFFFFFF, true);
    EXPECT_EQ(field.text(), "How many levels you can beat\nbefore time run out?");
    EXPECT_EQ(field.boxWidth(), 300.f);
    EXPECT_EQ(field.boxHeight(), 60.f);
    EXPECT_EQ(field.fontName(), "Merriweather");
    EXPECT_EQ(field.fontSize(), 22.f);
    EXPECT_EQ(field.color(), 0xFFFFFFu);
    EXPECT_TRUE(field.bold());
}

// Only the size and the text are passed, so every value read here is a default, and a changed
// default shows up in this test.
TEST_F(WindowTextField, TextFieldDefaultsAndEntryFields) {
    ExtendTextField field(100, 20, "x");
    EXPECT_EQ(field.fontName(), "Verdana");
    EXPECT_EQ(field.fontSize(), 12.f);
    EXPECT_EQ(field.color(), 0u);
    EXPECT_FALSE(field.bold());
    EXPECT_FALSE(field.aktif);
    EXPECT_EQ(field.idx, 0);
    EXPECT_FALSE(field.itemIsFound);
    EXPECT_EQ(field.placeNumber, 0);
}

// The pixel vector must hold w * h entries: solid(240, 90) passes 21,600.
std::shared_ptr<platform::gpu2d::Texture> solid(int w, int h) {
    return platform::gpu2d::Texture::fromPixels(w, h, std::vector<uint32_t>(size_t(w * h), 0xFFB8860Bu));
}

// A 240 by 90 button over a quad that fills the stage. The quad gives a touch that passes through
// the button a known object to land on.
class WindowButtonTest : public WindowTextField {
protected:
    void SetUp() override {
        stage_ = std::make_shared<platform::gpu2d::Stage>(600.f, 1024.f);
        beneath_ = std::make_shared<platform::gpu2d::Quad>(600.f, 1024.f, 0x000000);
        stage_->addChild(beneath_);
        button_ = std::make_shared<TNonStateButton>(solid(240, 90), "Yes\\nplease", "Merriweather", 35, 0xFFFFFF);
        // At (100, 200) the centre is (100 + 120, 200 + 45) = (220, 245), the fixed point
        // hitAtCentre touches. Move or resize the button and that point has to change too.
        button_->setX(100.f);
        button_->setY(200.f);
        // Added after the quad, so the button lies on top and is hit first.
        stage_->addChild(button_);
    }
    void TearDown() override {
        stage_->dispose();
        // This override replaces the base TearDown, so without the call the title would not be
        // reset.
        WindowTextField::TearDown();
    }
    // The object a touch at the button's centre reaches.
    platform::gpu2d::DisplayObject* hitAtCentre() { return stage_->hitTest({220.f, 245.f}); }

    std::shared_ptr<platform::gpu2d::Stage> stage_;
    std::shared_ptr<platform::gpu2d::Quad> beneath_;
    std::shared_ptr<TNonStateButton> button_;
};

TEST_F(WindowButtonTest, PictureBelowACentredLabelOfThePicturesSize) {
    // ASSERT stops here if a child is lacking, before children 0 and 1 are read. Child 0 is drawn
    // first, which puts the label over the picture.
    ASSERT_EQ(button_->numChildren(), 2);
    EXPECT_EQ(button_->getChildAt(0), button_->_image);
    EXPECT_EQ(button_->getChildAt(1), button_->_text);
    EXPECT_EQ(button_->_image->width(), 240.f);
    EXPECT_EQ(button_->_text->boxWidth(), 240.f);
    EXPECT_EQ(button_->_text->boxHeight(), 90.f);
    EXPECT_EQ(button_->_text->hAlign(), platform::gpu2d::HAlign::center);
    EXPECT_EQ(button_->_text->vAlign(), platform::gpu2d::VAlign::center);
    EXPECT_EQ(button_->_text->text(), "Yes\nplease");
    EXPECT_EQ(button_->_text->fontName(), "Merriweather");
    EXPECT_EQ(button_->_text->fontSize(), 35.f);
    EXPECT_EQ(button_->_text->color(), 0xFFFFFFu);
    EXPECT_EQ(button_->idx, 0u);
}

TEST_F(WindowButtonTest, LabelBoxIsRoundedToWholeUnits) {
    // The scale of 2 makes two pixels one unit. Odd pixel sizes give halves, which tell rounding
    // from cutting off: 120.5 must become 121, not 120.
    auto odd = std::make_shared<TNonStateButton>(platform::gpu2d::Texture::fromPixels(
                                                     241, 91, std::vector<uint32_t>(241 * 91, 0xFF000000u), 2.f),
                                                 "", "Merriweather", 27);
    // 120.5 x 45.5 units of picture.
    EXPECT_EQ(odd->_text->boxWidth(), 121.f);
    EXPECT_EQ(odd->_text->boxHeight(), 46.f);
    EXPECT_EQ(odd->_text->color(), 0u);
}

TEST_F(WindowButtonTest, NewButtonIsOpaqueAndTakesTouches) {
    EXPECT_TRUE(button_->enabled());
    EXPECT_EQ(button_->alpha(), 1.f);
    // The touch may land on the picture or the label inside the button, so the test asks whether
    // the button is the hit object or holds it.
    EXPECT_TRUE(button_->isSelfOrAncestorOf(hitAtCentre()));
}

TEST_F(WindowButtonTest, DisabledButtonIsFaintAndTouchesPassBeneath) {
    button_->enabled(false);
    EXPECT_FALSE(button_->enabled());
    EXPECT_FLOAT_EQ(button_->alpha(), 0.3f);
    EXPECT_EQ(hitAtCentre(), beneath_.get());

    // Enabling has to undo both effects, the faint look and the lost touches.
    button_->enabled(true);
    EXPECT_TRUE(button_->enabled());
    EXPECT_EQ(button_->alpha(), 1.f);
    EXPECT_TRUE(button_->isSelfOrAncestorOf(hitAtCentre()));
}

// The look must be set, not multiplied: applying 0.3 twice would give an alpha of 0.09.
TEST_F(WindowButtonTest, WritingTheSameValueTwiceChangesNothing) {
    button_->enabled(false);
    button_->enabled(false);
    EXPECT_FLOAT_EQ(button_->alpha(), 0.3f);
    EXPECT_EQ(hitAtCentre(), beneath_.get());
    button_->enabled(true);
    button_->enabled(true);
    EXPECT_EQ(button_->alpha(), 1.f);
    EXPECT_TRUE(button_->isSelfOrAncestorOf(hitAtCentre()));
}

// EXPECT is used because ASSERT needs a function that returns void, so the document is returned
// even when parsing fails. The shared pointer keeps the tree alive for whichever reader holds it.
std::shared_ptr<pugi::xml_document> parse(const char* xml) {
    auto doc = std::make_shared<pugi::xml_document>();
    EXPECT_TRUE(doc->load_string(xml));
    return doc;
}

// In a raw string \n stays a backslash and an n. The sample has a value framed by a line break,
// spaces and a tab, an empty element, and a key that stands three times with another element in
// between.
constexpr const char* kTexts = R"(<?xml version="1.0" encoding="UTF-8"?>
<data>
  <!-- TITLE CLASS ONLY -->
  <T_welcome1_text>Welcome, </T_welcome1_text>
  <T_tanda_seru>!</T_tanda_seru>
  <!-- End Title -->
  <!-- WINDOW CLASS ONLY -->
  <W_casual_info>
     Unlimited Time and Faster\nHints Cooldown!\nEarn 1x Score	</W_casual_info>
  <W_empty></W_empty>
  <Fun_facts_text>  First fact </Fun_facts_text>
  <W_yes_button>Yes</W_yes_button>
  <Fun_facts_text>Second fact</Fun_facts_text>
  <Fun_facts_text>Third fact
</Fun_facts_text>
</data>)";

TEST(WindowUIText, ValuesAreTrimmedAndKeepTheirEscapes) {
    UIText texts(parse(kTexts));
    EXPECT_EQ(texts.get("T_welcome1_text"), "Welcome,");
    EXPECT_EQ(texts.get("T_tanda_seru"), "!");
    EXPECT_EQ(texts.get("W_casual_info"), "Unlimited Time and Faster\\nHints Cooldown!\\nEarn 1x Score");
    EXPECT_EQ(texts.get("W_empty"), "");
    // An empty element and a missing one both read as ""; has tells them apart.
    EXPECT_TRUE(texts.has("W_empty"));
}

TEST(WindowUIText, RepeatedElementsAreAListInFileOrder) {
    UIText texts(parse(kTexts));
    // Entries are gathered by name, not by adjacency: W_yes_button stands between the first and
    // the second fact.
    EXPECT_EQ(texts.list("Fun_facts_text"), (std::vector<std::string>{"First fact", "Second fact", "Third fact"}));
    EXPECT_EQ(texts.count("Fun_facts_text"), 3u);
    EXPECT_EQ(texts.entry("Fun_facts_text", 0), "First fact");
    EXPECT_EQ(texts.entry("Fun_facts_text", 2), "Third fact");
    // With three entries the valid indexes are 0 to 2; one past the end and a negative one both
    // read as empty text.
    EXPECT_EQ(texts.entry("Fun_facts_text", 3), "");
    EXPECT_EQ(texts.entry("Fun_facts_text", -1), "");
    // A key that stands once is a list of one; the first of a list is its text.
    EXPECT_EQ(texts.list("W_yes_button"), std::vector<std::string>{"Yes"});
    EXPECT_EQ(texts.get("Fun_facts_text"), "First fact");
}

TEST(WindowUIText, MissingKeyOrTreeReadsAsEmptyText) {
    UIText texts(parse(kTexts));
    EXPECT_EQ(texts.get("W_not_there"), "");
    EXPECT_FALSE(texts.has("W_not_there"));
    EXPECT_TRUE(texts.list("orrick_trivia").empty());
    EXPECT_EQ(texts.count("orrick_trivia"), 0u);
    EXPECT_EQ(texts.entry("orrick_trivia", 0), "");
    EXPECT_EQ(texts.get(""), "");

    // A null tree behaves like one without keys, even for W_yes_button, which the sample above
    // does have.
    UIText none(nullptr);
    EXPECT_EQ(none.get("W_yes_button"), "");
    EXPECT_EQ(none.count("Fun_facts_text"), 0u);
    EXPECT_FALSE(none.has("W_yes_button"));
}

TEST(WindowUIText, DefaultReaderTakesTheTitlesTreeAsItIsNow) {
    // The tree is a static that other tests share, so the old one is kept and put back.
    auto saved = title::TGlobalClass::LanguageXMLList;
    title::TGlobalClass::LanguageXMLList = parse(kTexts);
    UIText texts;
    // Restored before the check: the reader must still hold the tree it was built with, and a
    // failure below leaves the static as it was.
    title::TGlobalClass::LanguageXMLList = saved;
    EXPECT_EQ(texts.get("W_yes_button"), "Yes");
}

}  // namespace
