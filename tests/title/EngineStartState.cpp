// The title engine keeps its game state in statics, as a module's code
// domain did. Each test starts from the state a freshly loaded module has,
// so a test that chose another title or left a check pending hands nothing
// to whichever test the order puts next.
#include <gtest/gtest.h>

#include "fenlow/assetPath.h"
#include "tamrow/QXGameLib.h"
#include "title/ads/AdsClass.h"
#include "title/core/TGlobalClass.h"
#include "title/core/TitleProfile.h"
#include "title/save/ScoreManager.h"
#include "title/save/TSaveGame.h"

namespace {

class EngineStartState : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        title::TitleProfile::select(title::TitleId::Selvane);
        title::TGlobalClass::initForTitle();
        title::AdsClass::forceCancel();
        title::ScoreManager::totalScore = 0;
        title::ScoreManager::score = 0;
        title::ScoreManager::updatingScore = false;
        title::TSaveGame::init();
        title::TSaveGame::_saveGame.reset();
        fenlow::assetPath::reset();
        tamrow::QXGameLib::reset();
        tamrow::QXGameLib::Publisher = tamrow::QXGameLib::PUBLISHER_NONE;
    }
};

// Installed before main runs the tests, ahead of the fixtures' own set-up.
const bool kInstalled = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new EngineStartState);
    return true;
}();

}  // namespace
