// The reward and offer overlays' scenes as the host builds them from the
// shipped asset modules: the children the managers look for, their screens
// and their layout on the design area.
#include "qxgamewrapper/overlays/AssetScene.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AssetModuleWriter.h"
#include "Picture.h"
#include "PngFile.h"
#include "platform/runtime/Bitmap.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/MainLoop.h"
#include "platform/runtime/MouseEvent.h"
#include "platform/runtime/Stage.h"
#include "platform/runtime/TextField.h"
#include "platform/runtime/Trace.h"
#include "qxgamewrapper/HostFixture.h"

namespace qxgamewrapper::overlays {
namespace {

using platform::runtime::DisplayObject;

// Reads a whole module from QX_APP_DIR as raw bytes; binary mode keeps line endings and control
// bytes as they are on disk. A file that cannot be opened gives an empty vector instead of an
// error, so it is left to fromManifest to judge.
std::vector<uint8_t> shipped(const std::string& file) {
    std::ifstream in(std::filesystem::path(QX_APP_DIR) / file, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One shipped module with what is expected of it. The "-l" modules are laid out on 1024 x 600 and
// the "-p" ones on 600 x 1024. Empty lists are allowed: the loops over them then check nothing.
struct SceneCase {
    const char* module;
    int width, height;
    std::vector<std::string> buttons;  // sprites the host binds
    std::vector<std::string> texts;    // fields the host writes
};

class ShippedScene : public ::testing::TestWithParam<SceneCase> {};

// The managers search the root's children (and the first child's chain), so
// every name they use stands at the root; the layout stays on its design area.
TEST_P(ShippedScene, HoldsEveryNameTheManagersUseAtTheRootWithinItsDesignArea) {
    std::string problem;
    const auto scene = AssetScene::fromManifest(shipped(GetParam().module), problem, GetParam().module);
    // Ends the test here on a null scene, because everything below dereferences it; the reason
    // that fromManifest wrote into problem goes into the failure message.
    ASSERT_TRUE(scene) << problem;
    // Looks at direct children only: a name that sits deeper, inside a sprite, gives null and
    // fails the test just like a name that is missing. Of two children with the same name the
    // lower one is returned.
    const auto atRoot = [&](const std::string& name) -> std::shared_ptr<DisplayObject> {
        for (const auto& child : scene->children())
            if (child->name() == name) return child;
        return nullptr;
    };
    for (const auto& name : GetParam().buttons) {
        // The cast gives null both for a missing child and for one that is no Sprite, so the
        // assertion below covers name and type at once.
        const auto button = std::dynamic_pointer_cast<platform::runtime::Sprite>(atRoot(name));
        ASSERT_TRUE(button) << name;
        EXPECT_TRUE(button->buttonMode()) << name;
        // The module must arrive without a click listener of its own on these buttons, otherwise
        // its action would run alongside the one the host binds.
        EXPECT_FALSE(button->hasEventListener(platform::runtime::MouseEvent::kClick)) << name << " is the host's to bind";
        EXPECT_GT(button->width(), 0.f) << name;
    }
    for (const auto& name : GetParam().texts)
        EXPECT_TRUE(std::dynamic_pointer_cast<platform::runtime::TextField>(atRoot(name))) << name;
    // Bounds are taken in the scene's own coordinates, so the scene's position or scale cannot
    // shift them. On a 1024 x 600 module the left and top edges must be at least 0, the right edge
    // at most 1024 and the bottom edge at most 600.
    const SDL_FRect area = scene->getBounds(scene.get());
    EXPECT_GE(area.x, 0.f);
    EXPECT_GE(area.y, 0.f);
    EXPECT_LE(area.x + area.w, float(GetParam().width));
    EXPECT_LE(area.y + area.h, float(GetParam().height));
    // Index 0 is the bottom of the drawing order, so the backdrop must be there to lie behind the
    // other children.
    EXPECT_FLOAT_EQ(scene->getChildAt(0)->width(), float(GetParam().width)) << "a backdrop over the whole area comes first";
}

// Shared by both orientations of the opt-in: a name that exists in one layout must exist in the
// other as well, since the host uses the same names for both.
const std::vector<std::string> kOptInButtons{"btn_claimReward", "btn_cancel"};
const std::vector<std::string> kOptInTexts{"achievementText", "rewardText"};

INSTANTIATE_TEST_SUITE_P(
    Modules, ShippedScene,
    ::testing::Values(SceneCase{"brandOptIn-l.assets", 1024, 600, kOptInButtons, kOptInTexts},
                      SceneCase{"brandOptIn-p.assets", 600, 1024, kOptInButtons, kOptInTexts},
                      SceneCase{"rewardSuccess-l.assets", 1024, 600, {"btn_closeConfirmation"}, {"finalRewardText"}},
                      SceneCase{"rewardSuccess-p.assets", 600, 1024, {"btn_closeConfirmation"}, {"finalRewardText"}},
                      SceneCase{"rewardFailure-l.assets", 1024, 600, {"btn_closeFailure"}, {}},
                      SceneCase{"rewardFailure-p.assets", 600, 1024, {"btn_closeFailure"}, {}},
                      SceneCase{"newsletterSignUp-l.assets", 1024, 600, {"btn_signUp", "btn_noThanks"}, {}},
                      SceneCase{"newsletterSignUp-p.assets", 600, 1024, {"btn_signUp", "btn_noThanks"}, {}}),
    [](const ::testing::TestParamInfo<SceneCase>& info) {
        // Test names may hold only letters, digits and underscores, so the module name is cut at
        // the dot and its dash replaced. "brandOptIn-l.assets" becomes "brandOptIn-l", whose
        // second last character is the dash, giving "brandOptIn_l". This relies on a dash followed
        // by a single letter before the dot.
        std::string name = info.param.module;
        name = name.substr(0, name.find('.'));
        name[name.size() - 2] = '_';
        return name;
    });

// The opt-in's three screens: the offer, the claim, and the wait before leaving.
TEST(OptInScreens, InnerButtonsMoveBetweenTheOfferTheClaimAndTheWait) {
    std::string problem;
    const auto scene = AssetScene::fromManifest(shipped("brandOptIn-l.assets"), problem, "brandOptIn-l.assets");
    ASSERT_TRUE(scene) << problem;
    // Lists the visible nodes in the order of this array, not in child order, so the expected
    // lists below follow the array. A name added here must exist in the scene, because the result
    // of findChild is used directly.
    const auto shownNames = [&] {
        std::vector<std::string> names;
        for (const char* n : {"achievementText", "rewardText", "btn_claimReward", "btn_cancel", "sureButton",
                              "noThanksButton", "noThanksButton2", "waitButton"})
            if (scene->findChild(n)->visible()) names.emplace_back(n);
        return names;
    };
    // Dispatches the click straight to the named node. No hit test takes part, so neither the
    // position of a button nor what lies above it matters here.
    const auto click = [&](const char* name) {
        platform::runtime::MouseEvent e(platform::runtime::MouseEvent::kClick);
        scene->findChild(name)->dispatchEvent(e);
    };
    EXPECT_EQ(scene->screen(), 1);
    // The offer hides both of the host's buttons, so nothing can be claimed or cancelled before an
    // inner button is used.
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"achievementText", "sureButton", "noThanksButton"}));
    click("sureButton");
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"achievementText", "rewardText", "btn_claimReward", "noThanksButton2"}));
    // The claim has its own refusal button, separate from the offer's noThanksButton, and it leads
    // to the wait, where the host's cancel button first appears.
    click("noThanksButton2");
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"achievementText", "btn_cancel", "waitButton"}));
    // Leaving the wait leads to screen 2, not back to the offer on screen 1.
    click("waitButton");
    EXPECT_EQ(scene->screen(), 2);
    click("btn_claimReward");
    EXPECT_EQ(scene->screen(), 2) << "the host's buttons switch no screen";
}

// One manifest that must be refused. The manifest is a std::string because nested() builds one at
// run time; problem is a fragment of the expected reason, and name becomes part of the test's
// name.
struct BadScene {
    const char* name;
    std::string manifest;
    const char* problem;
};

class BadSceneManifest : public ::testing::TestWithParam<BadScene> {};

TEST_P(BadSceneManifest, IsRefusedWithItsReason) {
    std::string problem;
    const std::string& text = GetParam().manifest;
    // A refusal has two halves: a null result and a reason in problem. The reason is searched for
    // a fragment, so the rest of its wording may change without breaking the test.
    EXPECT_EQ(AssetScene::fromManifest(std::vector<uint8_t>(text.begin(), text.end()), problem, "test.assets"), nullptr);
    EXPECT_NE(problem.find(GetParam().problem), std::string::npos) << problem;
}

// Wraps a sprite in depth further sprites and puts the result under a scene. nested(0) holds a
// single sprite, nested(1) a sprite inside a sprite, and nested(100) a chain of 101.
std::string nested(int depth) {
    std::string node = "{\"type\": \"sprite\"}";
    for (int i = 0; i < depth; ++i) node = "{\"type\": \"sprite\", \"children\": [" + node + "]}";
    return "{\"scene\": {\"children\": [" + node + "]}}";
}

// The first text breaks off after the colon, the second is valid JSON without a scene, and the
// third is valid in form but nested too far. The last case shows that a depth of 100 is past the
// limit, not where the limit lies.
INSTANTIATE_TEST_SUITE_P(
    Manifests, BadSceneManifest,
    ::testing::Values(BadScene{"NotJson", "{\"scene\":", "no JSON"},
                      BadScene{"NoScene", "{\"assets\": []}", "no scene"},
                      BadScene{"TooDeep", nested(100), "deeper than"}),
    [](const ::testing::TestParamInfo<BadScene>& info) { return std::string(info.param.name); });

TEST(SceneNodes, UnknownTypesAndMissingPicturesAreLeftOutAndTheRestIsBuilt) {
    const std::string text = "{\"scene\": {\"children\": [{\"type\": \"video\", \"name\": \"v\"},"
                             " {\"type\": \"picture\", \"name\": \"p\", \"asset\": \"none.png\"},"
                             " {\"type\": \"rect\", \"name\": \"r\", \"x\": 5, \"w\": 10, \"h\": 10}]}}";
    std::string problem;
    const auto scene = AssetScene::fromManifest(std::vector<uint8_t>(text.begin(), text.end()), problem, "test.assets");
    ASSERT_TRUE(scene) << problem;
    // Two of the three nodes are dropped without failing the build, so the rectangle, third in the
    // document, moves up to index 0.
    ASSERT_EQ(scene->numChildren(), 1);
    EXPECT_EQ(scene->getChildAt(0)->name(), "r");
    EXPECT_FLOAT_EQ(scene->getChildAt(0)->x(), 5);
    // No node here belongs to a screen, and such a scene reports 0, whereas the opt-in starts at
    // 1.
    EXPECT_EQ(scene->screen(), 0);
}

// An entry that is no object is named in a line; the scene's pictures
// decode once each, however many nodes show them, and no more than the
// budget in all.
TEST(SceneNodes, PicturesDecodeOnceEachWithinTheModulesBudget) {
    const auto small = contentgen::PngFile::encode(contentgen::Picture(4, 3, 0xFF00FF00u));
    // A PNG that ends inside its header chunk and holds no pixel data, so its size has to be
    // judged from the header alone. The length 21 is passed explicitly because the literal
    // contains zero bytes, at which a plain C string would end.
    std::string big = "\x89PNG\r\n\x1a\n" + std::string("\0\0\0\x0dIHDR\0\0\x20\0\0\0\x20\0\x08\x06\0\0\0", 21);
    nlohmann::json manifest = nlohmann::json::parse(contentgen::AssetModuleWriter::write(
        {{"a.png", small}, {"big.png", std::vector<uint8_t>(big.begin(), big.end())}}));
    // Put in front of the two pictures, which move to entries 1 and 2. The trace must therefore
    // name entry 0, and the pictures behind it must still be read.
    manifest["assets"].insert(manifest["assets"].begin(), "not an asset");
    // In nlohmann's brace lists, a list made up of pairs that start with a string becomes an
    // object and other lists become arrays. The braces here thus give one object whose "children"
    // is an array of three node objects.
    manifest["scene"] = {{"children",
                          {{{"type", "picture"}, {"name", "p1"}, {"asset", "a.png"}},
                           {{"type", "picture"}, {"name", "p2"}, {"asset", "a.png"}},
                           {{"type", "picture"}, {"name", "p3"}, {"asset", "big.png"}}}}};
    const std::string text = manifest.dump();
    // Started before the scene is built, so that the lines traced during the build can be counted.
    platform::runtime::Trace::Capture trace;
    std::string problem;
    const auto scene = AssetScene::fromManifest(std::vector<uint8_t>(text.begin(), text.end()), problem, "m.assets");
    ASSERT_TRUE(scene) << problem;
    EXPECT_EQ(trace.count("Asset entry 0 of m.assets skipped: it is a string, not an object"), 1u);
    EXPECT_EQ(trace.count("Asset big.png of m.assets skipped: its 8192 x 8192 pixels"), 1u);
    const auto p1 = std::dynamic_pointer_cast<platform::runtime::Bitmap>(scene->findChild("p1"));
    const auto p2 = std::dynamic_pointer_cast<platform::runtime::Bitmap>(scene->findChild("p2"));
    ASSERT_TRUE(p1 && p2);
    // Two nodes were built for the two entries, and they point at the same decoded picture: the
    // sharing is in the pixels, not in the display objects.
    EXPECT_NE(p1, p2);
    EXPECT_EQ(p1->picture(), p2->picture()) << "one decoded copy";
    EXPECT_EQ(p1->picture()->width, 4);
    EXPECT_FALSE(scene->findChild("p3")) << "past the budget";
}

}  // namespace
}  // namespace qxgamewrapper::overlays

namespace qxgamewrapper::overlays {
namespace {

// Gives AssetScene::load a main loop to finish on and an application folder that holds no module
// until the test copies one in.
class SceneLoad : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        platform::runtime::MainLoop::setCurrent(&loop_);
    }
    void TearDown() override {
        // The current loop is a pointer to a member of this fixture, so it is cleared while loop_
        // still exists; otherwise it would dangle once the fixture is gone.
        platform::runtime::MainLoop::setCurrent(nullptr);
        HostFixture::TearDown();
    }
    // Both outcomes are appended to the same vector, so a test can check the order in which
    // several loads finish as well as their results.
    void load(const std::string& module) {
        AssetScene::load(
            module, [this](std::shared_ptr<AssetScene> scene) { heard.push_back("loaded " + scene->name()); },
            [this](const std::string& problem) { heard.push_back("failed: " + problem); });
    }
    std::vector<std::string> heard;
    // Declared before loop_, which is constructed from it: members are initialised in the order of
    // their declaration.
    platform::runtime::ManualClock clock_;
    platform::runtime::MainLoop loop_{clock_};
};

TEST_F(SceneLoad, LoadsOnALaterTurnAndAMissingModuleFailsWithItsReason) {
    std::filesystem::copy_file(std::filesystem::path(QX_APP_DIR) / "rewardSuccess-p.assets", appDir / "rewardSuccess-p.assets");
    load("rewardSuccess-p.assets");
    load("rewardFailure-p.assets");
    // Neither load may report from within its own call, not even the one whose file is missing; a
    // caller can count on its callbacks running later, from the loop.
    EXPECT_TRUE(heard.empty());
    while (loop_.hasPending()) loop_.runPending();
    EXPECT_EQ(heard, (std::vector<std::string>{"loaded rewardSuccess", "failed: cannot be read"}));
}

}  // namespace
}  // namespace qxgamewrapper::overlays
