// The titles' text field: backslash-n pairs of a text become line breaks in
// the titles whose texts are written so.
#include <gtest/gtest.h>

#include "title/core/TitleProfile.h"
#include "title/windows/ExtendTextField.h"

namespace {

using title::ExtendTextField;
using title::TitleId;
using title::TitleProfile;

class ExtendTextFieldTest : public testing::Test {
protected:
    void TearDown() override { TitleProfile::select(TitleId::Selvane); }
};

TEST_F(ExtendTextFieldTest, EveryPairBreaksAnyTextAndOnlyTheFirstBreaksAStartText) {
    const std::string written = "Memorize this scene!\\nTap here\\nto start!";
    for (TitleId id : {TitleId::Selvane, TitleId::Orrick}) {
        TitleProfile::select(id);
        ExtendTextField field(400, 100, "");
        field.setText(written);
        EXPECT_EQ(field.text(), "Memorize this scene!\nTap here\nto start!");
        field.setTextFirstBreak(written);
        EXPECT_EQ(field.text(), "Memorize this scene!\nTap here\\nto start!");
        field.setTextFirstBreak("no pair");
        EXPECT_EQ(field.text(), "no pair");
    }
    // Caldrin writes its line breaks: a pair stays as written.
    TitleProfile::select(TitleId::Caldrin);
    ExtendTextField field(400, 100, "");
    field.setTextFirstBreak(written);
    EXPECT_EQ(field.text(), written);
}

}  // namespace
