/*
 * Checks the way from a scene's XML to the items on screen. A name value is split into a shown
 * name and a tag, the tag gets a type under the selected title, and init() stores the parts of
 * each child element at one shared index of parallel lists. Two tests run this on the generated
 * files under QX_APP_DIR, the others on values and items written here. The last two start a level
 * through the fixture and look at the sprites built from the lists, the counters and what Kill()
 * releases. A title must be selected before a tag is typed, since typeOfTag() takes none.
 */
#include "SceneTestFixture.h"

#include <fstream>
#include <set>

using title::HOClass;
using title::TitleId;

namespace {

// One name value and its three expected readings under a title. Type 1 items are the ones init()
// counts in itemAsNormal, 2 is the cover type and 3 is what a bg2 tag gives.
struct TagCase {
    TitleId title;
    std::string value;
    std::string shownName;
    std::string tag;
    uint32_t type;  // 0: no test of the title holds
};

class HOSceneTagTest : public testing::TestWithParam<TagCase> {};

TEST_P(HOSceneTagTest, SplitsTheNameAndTakesTheFirstTestThatHolds) {
    const TagCase& c = GetParam();
    // Selecting comes first because the tag tests belong to the current profile: "mug,bg" is type
    // 2 under Selvane but 0 under Caldrin.
    title::TitleProfile::select(c.title);
    EXPECT_EQ(HOClass::shownNameOf(c.value), c.shownName);
    EXPECT_EQ(HOClass::tagOf(c.value), c.tag);
    EXPECT_EQ(HOClass::typeOfTag(HOClass::tagOf(c.value)), c.type);
}

// The split is at the first comma, so "butterfly6,,nm" leaves the tag ",nm", which still counts as
// type 1. Without a comma the shown name is empty and the whole value is the tag, as with
// "pearl.background". The order of the tests shows in "nmbg", which is 1 and not 2, and in "bg2",
// which is 3 and not 2. Blanks at the end stay in the tag, and _QUOTE_ stays as written in the
// shown name.
INSTANTIATE_TEST_SUITE_P(
    Titles, HOSceneTagTest,
    testing::Values(TagCase{TitleId::Selvane, "biscuits,nm", "biscuits", "nm", 1},
                    TagCase{TitleId::Selvane, "mug,bg", "mug", "bg", 2},
                    TagCase{TitleId::Selvane, "gift,bg2", "gift", "bg2", 3},
                    TagCase{TitleId::Selvane, "lamp,nmbg", "lamp", "nmbg", 1},
                    TagCase{TitleId::Selvane, "jack o_QUOTE_ lantern,nm", "jack o_QUOTE_ lantern", "nm", 1},
                    TagCase{TitleId::Selvane, "shell,normal", "shell", "normal", 0},
                    TagCase{TitleId::Orrick, "butterfly6,,nm", "butterfly6", ",nm", 1},
                    TagCase{TitleId::Orrick, "vine1,bg2", "vine1", "bg2", 3},
                    TagCase{TitleId::Orrick, "drape,bg", "drape", "bg", 2},
                    TagCase{TitleId::Caldrin, "shell,normal ", "shell", "normal ", 1},
                    TagCase{TitleId::Caldrin, "umbrella,normal  ", "umbrella", "normal  ", 1},
                    TagCase{TitleId::Caldrin, "pearl.background", "", "pearl.background", 2},
                    TagCase{TitleId::Caldrin, "rock,background", "rock", "background", 2},
                    TagCase{TitleId::Caldrin, "mug,bg", "mug", "bg", 0},
                    TagCase{TitleId::Caldrin, "gift,bg2", "gift", "bg2", 0}),
    [](const ::testing::TestParamInfo<TagCase>& info) {
        // GoogleTest wants unique names within a suite, and values such as "mug,bg" occur under
        // two titles, so the title is part of the name.
        const auto& c = info.param;
        return caseName(titleName(c.title), c.value);
    });

class HOSceneFileTest : public SceneFixture {};

TEST_F(HOSceneFileTest, ReadsEveryElementChildInOrderWhateverItsNameWithParallelLists) {
    HOClass mode;
    // The input mixes element names, a default and a prefixed namespace, a comment between items
    // and one after the root. The comments must not take up an index, and a second "biscuits" must
    // stay an entry of its own.
    mode.init(parse("<scene xmlns=\"urn:any\" version=\"9\">\n"
                    "  <item name=\"biscuits,nm\" locX=\"-26\" locY=\"12\"></item>\n"
                    "  <thing name=\"biscuits,bg\" locX=\"4\" locY=\"829\"/>\n"
                    "  <!-- a note -->\n"
                    "  <x:item xmlns:x=\"urn:x\" name=\"gift,bg2\" locX=\"586\" locY=\"-35\"/>\n"
                    "  <item name=\"spool of thread,nm\" locX=\"10\" locY=\"20\"/>\n"
                    "  <item name=\"odd,tag\" locX=\"1\" locY=\"2\"/>\n"
                    "</scene>\n<!-- ---- trailing -- block ---- -->"));
    EXPECT_EQ(mode.itemFileNameAr, (std::vector<std::string>{"biscuits,nm", "biscuits,bg", "gift,bg2",
                                                             "spool of thread,nm", "odd,tag"}));
    EXPECT_EQ(mode.itemNameAr, (std::vector<std::string>{"biscuits", "biscuits", "gift", "spool of thread", "odd"}));
    // A tag no test knows is kept as a cover, so the lists stay parallel.
    EXPECT_EQ(mode.itemTypeAr, (std::vector<uint32_t>{1, 2, 3, 1, 2}));
    EXPECT_EQ(mode.itemPosXAr, (std::vector<double>{-26, 4, 586, 10, 1}));
    EXPECT_EQ(mode.itemPosYAr, (std::vector<double>{12, 829, -35, 20, 2}));
    // Holds indices into the parallel lists, not names: entries 0 and 3 are the two of type 1, and
    // itemCounting is their number. The unknown "odd,tag" is stored as 2, so it is not counted.
    EXPECT_EQ(mode.itemAsNormal, (std::vector<int32_t>{0, 3}));
    EXPECT_EQ(mode.itemCounting, 2);
}

TEST_F(HOSceneFileTest, ShippedScenesParseWithTheirTrailingCommentAndKeepTheBlanksOfTheirNames) {
    struct Shipped {
        TitleId title;
        const char* file;
        const char* blankName;  // a name value with trailing blanks, or empty
    };
    const std::string app = QX_APP_DIR;
    for (const Shipped& s : {Shipped{TitleId::Selvane, "/data_selvane/graphic/sd/HO1_data_A.xml", ""},
                             Shipped{TitleId::Orrick, "/data_orrick/graphic/sd/HO1_data_B.xml", ""},
                             Shipped{TitleId::Caldrin, "/data_caldrin/graphic/sd/HO1_data_A.xml",
                                     "salt and pepper,normal  "}}) {
        // Names the file in each failure of this round, since the checks are the same for all
        // three.
        SCOPED_TRACE(s.file);
        title::TitleProfile::select(s.title);
        auto doc = std::make_shared<pugi::xml_document>();
        ASSERT_TRUE(doc->load_file((app + s.file).c_str())) << "the generated content lacks " << s.file;
        HOClass mode;
        mode.init(doc);
        ASSERT_GE(mode.itemFileNameAr.size(), 30u);
        EXPECT_GE(mode.itemCounting, 20);
        EXPECT_EQ(mode.itemTypeAr.size(), mode.itemFileNameAr.size());
        EXPECT_EQ(mode.itemPosXAr.size(), mode.itemFileNameAr.size());
        // An empty blankName skips the lookup; it is set for the Caldrin file alone.
        if (*s.blankName) {
            // The search is for the exact value with its two trailing blanks, so a reader that
            // trimmed attributes would fail here.
            const auto at = std::find(mode.itemFileNameAr.begin(), mode.itemFileNameAr.end(), s.blankName);
            ASSERT_NE(at, mode.itemFileNameAr.end());
            // The position found in one list is used on the others, which works because they run
            // in parallel.
            const size_t k = size_t(at - mode.itemFileNameAr.begin());
            EXPECT_EQ(mode.itemNameAr[k], "salt and pepper");
            EXPECT_EQ(mode.itemTypeAr[k], 1u);
        }
    }
}

TEST_F(HOSceneFileTest, EveryGeneratedSceneFileNamesOnlyPicturesOfItsAtlasAndHoldsEnoughItems) {
    const std::string app = QX_APP_DIR;
    for (TitleId id : {TitleId::Selvane, TitleId::Orrick, TitleId::Caldrin}) {
        const title::TitleProfile& profile = title::TitleProfile::of(id);
        title::TitleProfile::select(id);
        for (int scene = 1; scene <= profile.sceneCount; ++scene) {
            // Each scene has three sets, and each set has two files: HO1_data_A.xml places the
            // items and HO1_A.xml lists the pictures of the atlas.
            for (const char* set : {"A", "B", "C"}) {
                const std::string folder = app + "/" + profile.dataFolder + "/graphic/sd/HO" + std::to_string(scene);
                SCOPED_TRACE(folder + "_data_" + set + ".xml");
                auto doc = std::make_shared<pugi::xml_document>();
                ASSERT_TRUE(doc->load_file((folder + "_data_" + set + ".xml").c_str()));
                pugi::xml_document frames;
                ASSERT_TRUE(frames.load_file((folder + "_" + set + ".xml").c_str()));
                // Picture names are collected as they stand in the atlas, so an item matches only
                // if its whole name value is equal, tag and blanks included.
                std::set<std::string> names;
                for (pugi::xml_node f : frames.document_element().children("SubTexture"))
                    names.insert(f.attribute("name").value());
                HOClass mode;
                mode.init(doc);
                EXPECT_GE(mode.itemCounting, 20);
                for (size_t k = 0; k < mode.itemFileNameAr.size(); ++k) {
                    EXPECT_TRUE(names.count(mode.itemFileNameAr[k]))
                        << "no picture \"" << mode.itemFileNameAr[k] << "\"";
                    // The tag is typed again here instead of reading itemTypeAr, because init()
                    // stores an unknown tag as type 2 and the list would hide it.
                    EXPECT_NE(HOClass::typeOfTag(HOClass::tagOf(mode.itemFileNameAr[k])), 0u) << mode.itemFileNameAr[k];
                }
            }
        }
    }
}

TEST_F(HOSceneFileTest, ItemsStackInFileOrderWithTheirPictureCornerAtTheirPlace) {
    // The numbers after a name are the place and then the picture's size; the bell leaves its size
    // to the fixture.
    startLevel({{"cup,nm", -26, 100, 40, 30}, {"cup,bg", -20, 110, 40, 40}, {"bell,nm", 300, 300}}, 1);
    ASSERT_EQ(mode_->itemDisplayAr.size(), 3u);
    const auto& cup = mode_->itemDisplayAr[0];
    // The pivot is the middle of the picture and the position is moved by the same amount. The 40
    // x 30 cup at (-26, 100) gets pivot (20, 15) and position (-6, 115), which leaves its top left
    // corner at (-26, 100).
    EXPECT_FLOAT_EQ(cup->x(), -26 + 20);
    EXPECT_FLOAT_EQ(cup->y(), 100 + 15);
    EXPECT_FLOAT_EQ(cup->pivotX(), 20);
    EXPECT_FLOAT_EQ(cup->pivotY(), 15);
    // The sprite's name is its index in the lists as text.
    EXPECT_EQ(cup->name(), "0");
    EXPECT_EQ(mode_->itemDisplayAr[2]->name(), "2");
    // Background first, then each item with its flight path right above it.
    EXPECT_EQ(zoom_->getChildIndex(background_.get()), 0);
    // Item k sits at 1 + 2k and its path at 2 + 2k: item 0 takes 1 and 2, item 2 takes 5 and 6.
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(zoom_->getChildIndex(mode_->itemDisplayAr[size_t(k)].get()), 1 + 2 * k);
        EXPECT_EQ(zoom_->getChildIndex(mode_->itemHOAr[size_t(k)]->path.get()), 2 + 2 * k);
    }
}

TEST_F(HOSceneFileTest, EachLevelStartsWithItsCountersAtZeroAndKillReleasesAllButTheLists) {
    // The lists must be saved before the level starts, as it takes them up: items 0 and 2 are
    // listed and 2 is already found, which is why itemFoundCount starts at 1 while the other
    // counters start at 0.
    saveLists({0, 2}, {2});
    startLevel({{"cup,nm", 0, 100}, {"cup,bg", 0, 100}, {"bell,nm", 300, 300}}, 2);
    EXPECT_EQ(mode_->missClickCount, 0);
    EXPECT_EQ(mode_->soundDadar, 0);
    EXPECT_EQ(mode_->dadarCount, 0);
    EXPECT_EQ(mode_->itemFoundCount, 1);
    // Taken before Kill() so that the lists can be compared with what they were during the level.
    const title::IntList listed = mode_->listedItemAr, found = mode_->itemFoundAr;
    const size_t layerChildren = size_t(fenlow::Global::getInstance()._gameS->numChildren());
    // Makes sure the level did add something to the layer; otherwise the check for a single child
    // after Kill() would prove nothing.
    EXPECT_GT(layerChildren, 1u);

    mode_->Kill();
    EXPECT_TRUE(mode_->itemHOAr.empty());
    EXPECT_TRUE(mode_->itemUIAr.empty());
    EXPECT_TRUE(mode_->itemFileNameAr.empty());
    EXPECT_FALSE(mode_->pixelHitArea);
    EXPECT_FALSE(mode_->listedItemsPlace);
    EXPECT_EQ(zoom_->numChildren(), 1) << "only the background is left";
    EXPECT_EQ(fenlow::Global::getInstance()._gameS->numChildren(), 1) << "only the zoom container is left";
    // The save on exit has handed these lists to the player record.
    EXPECT_EQ(mode_->listedItemAr, listed);
    EXPECT_EQ(*mode_->itemFoundAr, (std::vector<int32_t>{2}));
    EXPECT_EQ(mode_->itemFoundAr, found);
    mode_->Kill();  // a second release finds nothing left and does no harm
}

}  // namespace
