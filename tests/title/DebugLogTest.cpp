/*
 * Checks the debug log: a translucent panel over the game that shows every accepted line and
 * mirrors the whole text to a file in the documents folder. Debug keeps its panel, text and file
 * name in statics, so each test begins and ends with Debug::reset(). The fixture supplies what
 * Debug works from: a fresh documents folder, a version text, the publisher mode and a layer in
 * _gameD. A test then calls initDebugWindow() before addInfoAndShow(), and compares the panel,
 * logText() and the file on disk.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Utils/Debug.h"
#include "fenlow/Global.h"
#include "platform/gpu2d/Quad.h"
#include "platform/gpu2d/Sprite.h"
#include "platform/gpu2d/TouchEvent.h"
#include "platform/runtime/FileStorage.h"
#include "platform/runtime/Trace.h"
#include "tamrow/QXGameLib.h"
#include "title/core/Settings.h"
#include "title/windows/ExtendTextField.h"

using platform::gpu2d::Touch;
using platform::gpu2d::TouchEvent;
using platform::gpu2d::TouchPhase;
using Utils::Debug;

namespace {

class DebugLogTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "titledebugXXXXXX").string();
        // mkdtemp writes the real folder name over the six X's in place, so pattern holds the path
        // that exists from here on.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        // Documents is named but not created, which lets a test prove that nothing was written by
        // checking that the folder does not exist.
        docs_ = pattern + "/Documents";
        platform::runtime::FileStorage::setDocumentsDirectory(docs_);
        savedVersion_ = title::Settings::Version;
        title::Settings::Version = "1.0.2 DadarGame";
        tamrow::QXGameLib::Publisher = tamrow::QXGameLib::PUBLISHER_NONE;
        Debug::reset();
        layer_ = std::make_shared<platform::gpu2d::Sprite>();
        // With this one child in place, a layer count of 1 means no panel was added.
        layer_->addChild(std::make_shared<platform::gpu2d::Sprite>());  // a screen under the panel
        fenlow::Global::getInstance()._gameD = layer_;
    }
    void TearDown() override {
        Debug::reset();
        fenlow::Global::destroyInstance();
        tamrow::QXGameLib::Publisher = 0;
        title::Settings::Version = savedVersion_;
        platform::runtime::FileStorage::reset();
        std::error_code ec;
        // The parent of docs_ is the folder made by mkdtemp, so the whole tree goes. The
        // error_code form keeps a failed removal from throwing out of TearDown.
        std::filesystem::remove_all(std::filesystem::path(docs_).parent_path(), ec);
    }

    std::string logFile() const { return docs_ + "/Pimlow_DEBUG_1.0.2 DadarGame.txt"; }
    // A file that cannot be opened reads as an empty string. Binary mode keeps the line breaks
    // byte for byte, as the comparisons need.
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream buf;
        buf << in.rdbuf();
        return buf.str();
    }
    // The event is handed straight to the quad without a hit test, so the 100, 100 position does
    // not decide who receives it. whiteQuad must exist, so initDebugWindow() has to come first.
    void touchPanel(TouchPhase phase) {
        TouchEvent e({Touch(0, 100, 100, phase, Debug::whiteQuad)});
        Debug::whiteQuad->dispatchEvent(e);
    }
    bool panelShown() const { return Debug::whiteQuad->visible() && Debug::debugText->visible(); }
    // The panel has to be the last two children, the quad below its text. With one screen under
    // them there are three children, and the indexes must be 1 and 2.
    bool panelOnTop() const {
        const int n = layer_->numChildren();
        return layer_->getChildIndex(Debug::whiteQuad.get()) == n - 2 &&
               layer_->getChildIndex(Debug::debugText.get()) == n - 1;
    }

    std::string docs_, savedVersion_;
    std::shared_ptr<platform::gpu2d::Sprite> layer_;
};

TEST_F(DebugLogTest, OutsidePublisherModeNoneNothingIsShownOrWritten) {
    // Each mode calls all three entry points, since any of them could create the panel or the file
    // by itself.
    for (int32_t mode : {tamrow::QXGameLib::PUBLISHER_QXFHOUSE, tamrow::QXGameLib::PUBLISHER_QXFHOUSE_NO_ADS,
                         tamrow::QXGameLib::PUBLISHER_QXFHOUSE_FULL_ADS, tamrow::QXGameLib::PUBLISHER_WEB}) {
        tamrow::QXGameLib::Publisher = mode;
        Debug::initDebugWindow();
        Debug::addInfoAndShow("Start Match 3");
        Debug::setDebugWindowToTop();
        EXPECT_EQ(Debug::whiteQuad, nullptr) << mode;
        EXPECT_EQ(layer_->numChildren(), 1) << mode;
        EXPECT_FALSE(std::filesystem::exists(docs_)) << mode;
    }
}

TEST_F(DebugLogTest, TheFileHoldsTheWholeLogAfterEveryLine) {
    Debug::initDebugWindow();
    // The opening entry ends with a line break and each later line brings its own in front, so an
    // empty line stands between the save location and "Start Match 3".
    const std::string first = "\nSave Location: " + docs_ + "\n";
    EXPECT_EQ(read(logFile()), first);
    EXPECT_EQ(Debug::createFile, logFile());
    Debug::addInfoAndShow("Start Match 3");
    EXPECT_EQ(read(logFile()), first + "\nStart Match 3");
    Debug::addInfoAndShow(platform::runtime::Value(7));
    Debug::addInfoAndShow("game is ready");
    EXPECT_EQ(read(logFile()), first + "\nStart Match 3\n7\ngame is ready");
    EXPECT_EQ(Debug::debugText->text(), Debug::logText());
    EXPECT_FALSE(std::filesystem::exists(logFile() + ".tmp"));
}

TEST_F(DebugLogTest, ALineWithTheSwitchOffIsShownButNotWritten) {
    Debug::initDebugWindow();
    const std::string before = read(logFile());
    // The second argument only holds back the write. The line stays in the log text, so the next
    // written line carries it to the file as well: "quiet" appears there together with "loud".
    Debug::addInfoAndShow("quiet", false);
    EXPECT_EQ(read(logFile()), before);
    EXPECT_EQ(Debug::logText(), before + "\nquiet");
    Debug::addInfoAndShow("loud");
    EXPECT_EQ(read(logFile()), before + "\nquiet\nloud");
}

TEST_F(DebugLogTest, ThePanelLiesOverTheLayerAndATouchHidesItUntilTheNextLine) {
    Debug::initDebugWindow();
    ASSERT_TRUE(Debug::whiteQuad);
    EXPECT_EQ(Debug::whiteQuad->quadWidth(), 400.f);
    EXPECT_EQ(Debug::whiteQuad->quadHeight(), 1024.f);
    EXPECT_EQ(Debug::whiteQuad->color(), 0xFFFFFFu);
    EXPECT_FLOAT_EQ(Debug::whiteQuad->alpha(), 0.7f);
    EXPECT_FALSE(Debug::debugText->touchable());
    EXPECT_TRUE(panelShown());
    EXPECT_TRUE(panelOnTop());

    touchPanel(TouchPhase::moved);
    EXPECT_TRUE(panelShown()) << "only a touch that begins on it";
    touchPanel(TouchPhase::began);
    EXPECT_FALSE(Debug::whiteQuad->visible());
    EXPECT_FALSE(Debug::debugText->visible());
    EXPECT_FALSE(Debug::whiteQuad->hasEventListener(TouchEvent::kTouch));

    // The new sprite takes the top index, so the next line must raise the panel again as well as
    // make it visible.
    layer_->addChild(std::make_shared<platform::gpu2d::Sprite>());  // something opened above it
    EXPECT_FALSE(panelOnTop());
    Debug::addInfoAndShow("Start Match 3");
    EXPECT_TRUE(panelShown());
    EXPECT_TRUE(panelOnTop());
    EXPECT_TRUE(Debug::whiteQuad->hasEventListener(TouchEvent::kTouch));
    // A second touch proves that the listener dropped when the panel was hidden works again once
    // it is back.
    touchPanel(TouchPhase::began);
    EXPECT_FALSE(panelShown());
}

TEST_F(DebugLogTest, ASecondRunStartsTheFileAfresh) {
    Debug::initDebugWindow();
    Debug::addInfoAndShow("Start Match 3");
    Debug::reset();  // the module ends; the next run starts with empty statics
    // The file from the first run is still on disk; the new run must replace its text, not append
    // to it.
    Debug::initDebugWindow();
    EXPECT_EQ(read(logFile()), "\nSave Location: " + docs_ + "\n");
}

TEST_F(DebugLogTest, WithoutTheDebugLayerLinesAreDropped) {
    fenlow::Global::getInstance()._gameD.reset();
    Debug::initDebugWindow();
    Debug::addInfoAndShow("Start Match 3");
    EXPECT_EQ(Debug::whiteQuad, nullptr);
    EXPECT_FALSE(std::filesystem::exists(logFile()));

    // Lines before the panel exists are dropped too.
    fenlow::Global::getInstance()._gameD = layer_;
    // The layer is back, but initDebugWindow() has not been called since, so there is still no
    // panel. The line is lost, not kept for later.
    Debug::addInfoAndShow("early");
    EXPECT_EQ(Debug::logText(), "");
}

TEST_F(DebugLogTest, AnUnwritableFileIsReportedOnceAndTheLogGoesOn) {
    // A folder at the file's own path makes opening it for writing fail, whatever the user's
    // permissions.
    std::filesystem::create_directories(logFile());  // a folder where the file should be
    // Capturing starts before initDebugWindow(), because the save location is the first text to be
    // written and so the first to fail.
    platform::runtime::Trace::Capture capture;
    Debug::initDebugWindow();
    Debug::addInfoAndShow("Start Match 3");
    Debug::addInfoAndShow("game is ready");
    EXPECT_EQ(capture.count("Pimlow_DEBUG_"), 1u);
    EXPECT_NE(Debug::logText().find("game is ready"), std::string::npos);
    EXPECT_TRUE(panelShown());
}

TEST_F(DebugLogTest, AVersionTextCannotLeadTheFileOutOfTheDocumentsFolder) {
    // The version is part of the file name, so its slashes and dots would otherwise act as folders
    // in the path.
    title::Settings::Version = "../../escape";
    Debug::initDebugWindow();
    ASSERT_FALSE(Debug::createFile.empty());
    EXPECT_EQ(std::filesystem::path(Debug::createFile).parent_path(), std::filesystem::path(docs_));
    EXPECT_TRUE(std::filesystem::exists(Debug::createFile));
    // Two levels above docs_ is the system's temporary folder, which lies outside the tree that
    // TearDown removes.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(docs_).parent_path().parent_path() / "escape.txt"));
}

}  // namespace
