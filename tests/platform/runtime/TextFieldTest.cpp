// Classic text fields with embedded fonts, and the module document base.
#include "platform/runtime/TextField.h"

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/render/Renderer.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/DynamicSprite.h"
#include "platform/runtime/FileStorage.h"
#include "platform/runtime/Font.h"
#include "platform/runtime/LocalStore.h"
#include "platform/runtime/Stage.h"

using namespace platform::runtime;
namespace fs = std::filesystem;

namespace {

const std::string kHostFont = std::string(QX_APP_DIR) + "/fonts/CooperBlack.ttf";

// Gives each test a headless Application with its own storage folders. The process id and the test
// name go into the folder name, so tests running side by side do not share files.
class TextFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("qxtext-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        AppOptions o;
        o.headless = true;
        o.storageDir = (dir / "storage").string();
        o.documentsDir = (dir / "documents").string();
        app = std::make_unique<Application>(o);
        std::string error;
        // A fatal failure in SetUp() keeps the test body from running, so no test measures text
        // without its font.
        ASSERT_TRUE(Font::registerFont("Cooper Black", kHostFont, &error)) << error;
    }
    void TearDown() override {
        // The application goes first, while the stores and their folder still exist. The folder is
        // removed last, after the stores are closed.
        app.reset();
        LocalStore::closeAll();
        FileStorage::reset();
        fs::remove_all(dir);
    }

    // Pixels of the stage drawn now that differ from the black background,
    // inside a window rectangle.
    int inkIn(int x0, int y0, int x1, int y1) {
        app->draw();
        SDL_Rect area{x0, y0, x1 - x0, y1 - y0};
        int ink = 0;
        // The mask drops the top byte, which lets opaque black count as background. The right and
        // bottom bounds are exclusive, since the area is given as a width and a height.
        for (uint32_t p : app->renderer().readPixels(&area)) ink += (p & 0xFFFFFF) != 0;
        return ink;
    }

    // Returns a white field that is not on the stage yet, so a test can change its box or text
    // before the first draw. White matters because inkIn() counts what differs from black.
    std::shared_ptr<TextField> loading() {
        auto t = std::make_shared<TextField>();
        TextFormat f;
        f.font = "Cooper Black";
        f.size = 16;
        f.color = 0xFFFFFF;
        t->setDefaultTextFormat(f);
        t->setEmbedFonts(true);
        t->setSelectable(false);
        t->setText("Loading...");
        return t;
    }

    fs::path dir;
    std::unique_ptr<Application> app;
};

TEST_F(TextFieldTest, AnEmbeddedFaceDrawsItsTextInsideTheBox) {
    auto t = loading();
    app->stage().addChild(t);
    EXPECT_GT(inkIn(0, 0, 100, 30), 20) << "white text at the origin";
    EXPECT_EQ(inkIn(0, 40, 600, 1024), 0) << "nothing below one line";
    std::vector<VisibleText> texts;
    app->stage().collectVisibleTexts(texts);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "Loading...");
    EXPECT_FALSE(t->selectable());
}

TEST_F(TextFieldTest, AutoSizeFitsTheBoxToTheTextAndKeepsTheChosenEdge) {
    auto left = loading();
    left->setAutoSize(TextField::AutoSize::Left);
    EXPECT_NEAR(left->boxWidth(), left->textWidth() + 4, 0.01);
    EXPECT_NEAR(left->boxHeight(), left->textHeight() + 4, 0.01);
    EXPECT_GT(left->textWidth(), 40);
    EXPECT_LT(left->textWidth(), 100);
    EXPECT_EQ(left->x(), 0);

    auto right = loading();
    // The right edge lies at 100 + 200 = 300. Sizing to the text makes the box narrower, so x has
    // to move to hold that edge.
    right->setBoxSize(200, 30);
    right->setX(100);
    right->setAutoSize(TextField::AutoSize::Right);
    EXPECT_NEAR(right->x() + right->boxWidth(), 300, 0.01) << "the right edge stays";

    auto wrapped = loading();
    wrapped->setWordWrap(true);
    wrapped->setBoxSize(60, 10);
    wrapped->setText("Loading the game now");
    wrapped->setAutoSize(TextField::AutoSize::Left);
    EXPECT_EQ(wrapped->boxWidth(), 60) << "a wrapping field keeps its width";
    // With a line height of h the one-line box is h + 4, and the bound 2 * (h + 4) - 4 is 2h + 4,
    // the box of two lines. Passing it takes at least a third line.
    EXPECT_GT(wrapped->boxHeight(), 2 * left->boxHeight() - 4) << "and grows for its lines";
}

TEST_F(TextFieldTest, TextOutsideTheBoxIsCutOff) {
    auto t = loading();
    t->setBoxSize(30, 30);
    app->stage().addChild(t);
    EXPECT_GT(inkIn(0, 0, 30, 30), 0);
    EXPECT_EQ(inkIn(30, 0, 200, 30), 0);
}

TEST_F(TextFieldTest, AMillionLetterWordMeasuresAndDrawsInItsBox) {
    auto t = loading();
    std::string word(1000000, 'a');
    for (size_t i = 0; i < word.size(); ++i) word[i] = char('a' + i % 26);
    t->setText(word);
    // The box is far narrower than the single line, so drawing has to cut the text at x = 300.
    t->setBoxSize(300, 100);
    EXPECT_GT(t->textWidth(), 1e6f) << "one line without wrapping";
    app->stage().addChild(t);
    EXPECT_GT(inkIn(0, 0, 300, 30), 100) << "its left part shows";
    EXPECT_EQ(inkIn(300, 0, 600, 30), 0);

    // The same field is measured again after the switch, so a layout kept from the unwrapped half
    // would show up in the width.
    t->setWordWrap(true);
    EXPECT_LE(t->textWidth(), 300 - 2 * TextField::kInset) << "wrapped, the word breaks at the box edge";
    EXPECT_GT(t->textHeight(), 10000) << "in thousands of lines";
    EXPECT_GT(inkIn(0, 0, 300, 100), 1000) << "the lines the box holds show";
    EXPECT_EQ(inkIn(300, 0, 600, 100), 0);
}

TEST_F(TextFieldTest, AFaceThatIsNotEmbeddedFallsBackToTheDefaultFace) {
    auto t = loading();
    TextFormat f = t->defaultTextFormat();
    // Only the face name changes. The colour stays white, so glyphs of the fallback face still
    // count as ink.
    f.font = "No Such Face";
    t->setDefaultTextFormat(f);
    app->stage().addChild(t);
    EXPECT_GT(inkIn(0, 0, 100, 30), 20) << "the text still shows";
}

TEST_F(TextFieldTest, AFileThatIsNoFontIsRefusedByName) {
    std::string error;
    // A refused file must leave the name unregistered as well as return false, and the face
    // registered in SetUp() must not suffer from it.
    EXPECT_FALSE(Font::registerFont("Broken", std::string(QX_APP_DIR) + "/app.xml", &error));
    EXPECT_NE(error.find("app.xml"), std::string::npos) << error;
    EXPECT_FALSE(Font::isEmbedded("Broken"));
    EXPECT_TRUE(Font::isEmbedded("Cooper Black"));
}

TEST(DynamicSprite, IsADisplayObjectAndADynamicWithOneOwner) {
    auto sprite = std::make_shared<DynamicSprite>();
    int calls = 0;
    sprite->method("ping", [&](const std::vector<Value>& a) {
        ++calls;
        return Value(a.empty() ? "none" : a[0].toText());
    });
    std::shared_ptr<DisplayObject> asObject = sprite;
    std::shared_ptr<Dynamic> dyn = DynamicSprite::of(asObject);
    ASSERT_TRUE(dyn);
    EXPECT_EQ(dyn->call("ping", {Value("x")}).toText(), "x");
    // Asking the sprite itself and asking through a DisplayObject pointer lead to the same
    // Dynamic; a plain Sprite has none and gives null.
    EXPECT_EQ(sprite->asDynamic().get(), dyn.get());
    EXPECT_EQ(sprite->shared_from_this(), asObject) << "the display object keeps its shared-from-this";
    EXPECT_EQ(DynamicSprite::of(std::make_shared<Sprite>()), nullptr);
    // A weak pointer watches the lifetime without adding an owner. Both display object pointers
    // are dropped first, which leaves dyn as the last owner, and the sprite ends only with it.
    std::weak_ptr<DisplayObject> gone = asObject;
    asObject.reset();
    sprite.reset();
    EXPECT_FALSE(gone.expired()) << "the Dynamic view owns the sprite too";
    dyn.reset();
    EXPECT_TRUE(gone.expired());
    EXPECT_EQ(calls, 1);
}

}  // namespace
