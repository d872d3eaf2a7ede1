/*
 * Keeps one static score for the game and counts the number on screen up to it. updateScore
 * changes totalScore and sets updatingScore; repeated calls of updateDisplayedScore then move
 * score towards it and clear the flag. The label and number fields are made by initScore and
 * dropped by Kill, while the numbers live on, so a new screen starts with the score last shown.
 */
#include "title/save/ScoreManager.h"

#include <pugixml.hpp>

#include <algorithm>

#include "platform/gpu2d/Sprite.h"
#include "platform/gpu2d/TextField.h"
#include "title/core/TGlobalClass.h"
#include "title/core/TitleProfile.h"

namespace title {

using platform::gpu2d::HAlign;
using platform::gpu2d::TextField;
using platform::gpu2d::VAlign;

int32_t ScoreManager::totalScore = 0;
int32_t ScoreManager::score = 0;
bool ScoreManager::updatingScore = false;
std::shared_ptr<TextField> ScoreManager::scoreText;
std::shared_ptr<TextField> ScoreManager::scoreDisplayText;
std::function<std::shared_ptr<platform::gpu2d::Sprite>()> ScoreManager::mainLayer;

namespace {

constexpr float kFieldWidth = 150;
constexpr float kFieldHeight = 100;
constexpr float kFontSize = 30;
constexpr uint32_t kWhite = 0xFFFFFF;

std::string trimmed(std::string s) {
    const char* blanks = " \t\r\n";
    const auto first = s.find_first_not_of(blanks);
    // A text of blanks alone must end here, because substr throws when it starts at npos.
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

std::string labelText() {
    const TitleProfile& profile = TitleProfile::current();
    // Without a key the profile's fixed text is used. With a key the language document decides,
    // and pugixml gives an empty text for a missing element.
    if (profile.scoreLabelTextKey.empty()) return profile.scoreLabelText;
    if (!TGlobalClass::LanguageXMLList) return "";
    return trimmed(
        TGlobalClass::LanguageXMLList->document_element().child(profile.scoreLabelTextKey.c_str()).text().get());
}

void showScore() {
    // The count-up may run without fields on screen; the number then changes without being drawn.
    if (ScoreManager::scoreDisplayText)
        ScoreManager::scoreDisplayText->setText(TGlobalClass::addCommas(ScoreManager::score));
}

// Takes the pointer by reference so that the static member itself becomes null.
void dropField(std::shared_ptr<TextField>& field) {
    if (!field) return;
    field->removeFromParent(true);
    field.reset();
}

}  // namespace

void ScoreManager::initScore(int32_t x, int32_t y) {
    const std::string font = TitleProfile::current().scoreFont;
    // A second call without a Kill must not leave the old fields on screen.
    dropField(scoreDisplayText);
    dropField(scoreText);

    scoreText = std::make_shared<TextField>(kFieldWidth, kFieldHeight, labelText(), font, kFontSize, kWhite);
    // With x = 200 the label box starts at 60 and the number box at 180.
    scoreText->setX(static_cast<float>(x - 140));
    scoreText->setY(static_cast<float>(y));
    scoreText->setHAlign(HAlign::left);
    scoreText->setVAlign(VAlign::center);
    scoreText->setTouchable(false);

    scoreDisplayText = std::make_shared<TextField>(kFieldWidth, kFieldHeight, TGlobalClass::addCommas(score), font,
                                                   kFontSize, kWhite);
    scoreDisplayText->setX(static_cast<float>(x - 20));
    scoreDisplayText->setY(static_cast<float>(y));
    scoreDisplayText->setHAlign(HAlign::center);
    scoreDisplayText->setVAlign(VAlign::center);
    scoreDisplayText->setTouchable(false);

    // With no layer set, or none returned, the fields exist but are attached to nothing.
    if (auto layer = mainLayer ? mainLayer() : nullptr) {
        layer->addChild(scoreText);
        layer->addChild(scoreDisplayText);
    }
}

// Adds in 64 bits, so two scores near the limit cannot overflow before the clamp cuts the result
// to kMaxScore.
int32_t ScoreManager::sum(int64_t score, int64_t points) {
    return static_cast<int32_t>(std::clamp<int64_t>(score + points, -kMaxScore, kMaxScore));
}

void ScoreManager::updateScore(int32_t points) {
    totalScore = sum(totalScore, points);
    updatingScore = true;
}

void ScoreManager::updateDisplayedScore() {
    // For a total of 100 the number goes from 0 to 10, then to 19, since 10 + 5 + 4.5 loses its
    // fraction. The fixed 5 points keep the last steps from becoming ever smaller.
    if (score < totalScore) {
        // 5 points plus 5 % of the gap, fraction dropped.
        const double next = score + 5.0 + 5.0 * (static_cast<double>(totalScore) - score) / 100.0;
        score = static_cast<int32_t>(next);
        showScore();
    } else {
        // The flag is cleared by the call after the one that reached the total, not by that one.
        updatingScore = false;
    }
    // Corrects an overshoot within the same call: 98 of 100 steps to 103 and is set back to 100.
    // It also drops the number at once when points were taken away.
    if (score > totalScore) {
        score = totalScore;
        showScore();
    }
}

void ScoreManager::Kill() {
    dropField(scoreDisplayText);
    dropField(scoreText);
}

}  // namespace title
