/*
 * Checks how a level gets its list of items to find, by a draw or from a save, and how the entries
 * for them are laid out, scaled and replaced. The tests set title, list family and saved lists
 * first, since startLevel builds everything from them, and then read the counters and arrays of
 * the mode. Three numberings meet here: scene item numbers, which the saved lists hold, positions
 * on the list, which number the entries, and the three places on show. Keep them apart when
 * changing an expected value.
 */
#include "SceneTestFixture.h"

#include <set>

#include "platform/runtime/Trace.h"

using title::ConstClass;
using title::TGlobalClass;
using title::TitleId;

namespace {

// Lays n items out in rows of 25, 20 apart across and 40 apart down: item 27 falls in column 2 of
// row 1, at (40, 40). The names differ, so each item has its own atlas frame.
std::vector<SceneItem> findableScene(int n) {
    std::vector<SceneItem> items;
    for (int k = 0; k < n; ++k) items.push_back({"item" + std::to_string(k) + ",nm", 20 * (k % 25), 40 * (k / 25)});
    return items;
}

class SceneFindListTest : public SceneFixture {
protected:
    // Entry k's centre, or its name entry's, by the list family.
    platform::gpu2d::Point entryAt(size_t k) const {
        // The arrays depend on the list family. itemTextUIAr stays empty for pictures and
        // silhouettes, so HOMode must still be the value the level was built with.
        if (TGlobalClass::HOMode == ConstClass::WORD_MODE) {
            const auto& t = mode_->itemTextUIAr[k];
            return {t->x(), t->y()};
        }
        const auto& s = mode_->itemDisplayUIAr[k];
        return {s->x(), s->y()};
    }
    // The entries on show, by place.
    std::vector<int32_t> places() const {
        // Indexed by place, holding the list position shown there; -1 marks an empty place.
        std::vector<int32_t> out(3, -1);
        for (size_t k = 0; k < mode_->itemUIAr.size(); ++k) {
            const auto& e = *mode_->itemUIAr[k];
            // An entry counts when it is flagged as displayed and also stands on the canvas, so
            // one parked at x -100 is left out whatever its flag says.
            if (e.displayed && e.display->x() > 0) out[size_t(e.placeNumber)] = int32_t(k);
        }
        return out;
    }
};

TEST_F(SceneFindListTest, ANewDrawListsDifferentFindableItemsAndLeavesTheRestInFileOrder) {
    std::vector<SceneItem> items = findableScene(30);
    // The cover becomes item 3 and pushes the later items up by one, giving 31 items in all.
    items.insert(items.begin() + 3, SceneItem{"shade,bg", 0, 0});
    startLevel(items, 12);
    const std::vector<int32_t>& listed = *mode_->listedItemAr;
    ASSERT_EQ(listed.size(), 12u);
    // A set drops repeats, so a size below 12 would mean that an item was drawn twice.
    EXPECT_EQ(std::set<int32_t>(listed.begin(), listed.end()).size(), 12u);
    for (int32_t i : listed) {
        EXPECT_NE(i, 3) << "the cover is never drawn";
        EXPECT_TRUE(mode_->itemHOAr[size_t(i)]->listed);
    }
    // 31 items less 12 listed and 1 cover leave 18; the cover belongs to neither group.
    ASSERT_EQ(mode_->itemAsNormal.size(), 18u);
    EXPECT_TRUE(std::is_sorted(mode_->itemAsNormal.begin(), mode_->itemAsNormal.end()));
    for (int32_t i : mode_->itemAsNormal) EXPECT_EQ(std::count(listed.begin(), listed.end(), i), 0);
    EXPECT_EQ(mode_->totalItems, 12);
    EXPECT_EQ(mode_->maxItems, 12);
}

TEST_F(SceneFindListTest, AResumedMemoryLevelDrawsAnew) {
    TGlobalClass::gameMode = ConstClass::MEMORY_MODE;
    // The save offers three items, one of them found. Six listed and none found afterwards show
    // that memory mode does not take it up.
    saveLists({0, 1, 2}, {1});
    startLevel(findableScene(30), 6);
    EXPECT_EQ(mode_->listedItemAr->size(), 6u);
    EXPECT_EQ(mode_->itemFoundCount, 0);
    EXPECT_TRUE(mode_->itemFoundAr->empty());
}

TEST_F(SceneFindListTest, ARestoredGameShowsTheFirstUnfoundEntriesInListOrder) {
    // Items 4 and 1 stand at list positions 0 and 2. That leaves positions 1, 3, 4 and 5: the
    // first three go on show, position 5 waits, and totalItems is 6 - 2 = 4.
    saveLists({4, 7, 1, 9, 3, 8}, {4, 1});
    startLevel(findableScene(12), 6);
    EXPECT_EQ(mode_->totalItems, 4);
    EXPECT_EQ(mode_->itemFoundCount, 2);
    // itemDisplayAr is indexed by scene item, while itemUIAr below is indexed by list position.
    // Found items are parked at x -200.
    EXPECT_FLOAT_EQ(mode_->itemDisplayAr[4]->x(), -200);
    EXPECT_FLOAT_EQ(mode_->itemDisplayAr[1]->x(), -200);
    EXPECT_TRUE(mode_->itemUIAr[0]->itemIsFound);
    EXPECT_TRUE(mode_->itemUIAr[2]->itemIsFound);
    // Entries 2, 4 and 5 of the list (1-based) in places 0, 1 and 2.
    EXPECT_EQ(places(), (std::vector<int32_t>{1, 3, 4}));
    EXPECT_EQ(mode_->occupiedPlace, (std::array<bool, 3>{true, true, true}));
}

TEST_F(SceneFindListTest, SavedDuplicatesAndFoundItemsOffTheListAreDroppedWithOneLogLineEach) {
    // Twenty copies of one found item used to win the level at once.
    std::vector<int32_t> found(20, 4);
    found.push_back(11);  // in the scene but not listed
    // The second 4 makes one listed number too many. Of the 21 found numbers one 4 is kept, and 19
    // repeats plus the unlisted 11 are dropped, which gives the 1 and the 20 in the log lines
    // below.
    saveLists({4, 7, 1, 4, 9, 3, 8}, found);
    // Has to start before startLevel, because the lines are written while the level is built.
    platform::runtime::Trace::Capture capture;
    startLevel(findableScene(12), 6);
    EXPECT_EQ(*mode_->listedItemAr, (std::vector<int32_t>{4, 7, 1, 9, 3, 8}));
    EXPECT_EQ(*mode_->itemFoundAr, (std::vector<int32_t>{4}));
    EXPECT_EQ(mode_->itemFoundCount, 1);
    // Six listed less one found. Counting the repeats as finds would have brought this to zero or
    // below.
    EXPECT_EQ(mode_->totalItems, 5);
    EXPECT_FALSE(mode_->itemHOAr[11]->found);
    EXPECT_EQ(capture.count("the saved listed items hold 1 "), 1u);
    EXPECT_EQ(capture.count("the saved found items hold 20 "), 1u);
}

TEST_F(SceneFindListTest, ARemovalShowsTheNextWaitingEntryInTheLowestFreePlace) {
    // The list is 0 to 4 in order, so item numbers and list positions coincide throughout this
    // test.
    saveLists({0, 1, 2, 3, 4});
    startLevel(findableScene(8), 5);
    EXPECT_EQ(places(), (std::vector<int32_t>{0, 1, 2}));
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(entryAt(k).x, 150.f + 140.f * float(k));
        EXPECT_FLOAT_EQ(entryAt(k).y, 910.f);
    }
    EXPECT_LT(entryAt(3).x, 0) << "waiting off-screen";

    // Two finds land out of order: the place of entry 1 frees first.
    mode_->itemUIAr[1]->itemIsFound = mode_->itemUIAr[2]->itemIsFound = true;
    mode_->removeItem(1, 1);
    EXPECT_FLOAT_EQ(entryAt(1).x, -100);
    EXPECT_FLOAT_EQ(mode_->itemDisplayAr[1]->x(), -200);
    // Entry 2 is marked found but not removed yet, so it keeps place 2 and the waiting entry 3
    // moves into place 1.
    EXPECT_EQ(places(), (std::vector<int32_t>{0, 3, 2}));
    mode_->removeItem(2, 2);
    EXPECT_EQ(places(), (std::vector<int32_t>{0, 3, 4}));
    EXPECT_EQ(mode_->totalItems, 3);

    // With every entry shown, a removal leaves its place empty.
    mode_->itemUIAr[0]->itemIsFound = true;
    mode_->removeItem(0, 0);
    // Entries 3 and 4 are already on show and nothing waits, so place 0 stays empty: -1 here and
    // false in occupiedPlace.
    EXPECT_EQ(places(), (std::vector<int32_t>{-1, 3, 4}));
    EXPECT_FALSE(mode_->occupiedPlace[0]);
}

// Expected positions for one title and list family; the test adds the position of the list marker
// and the parking of the fourth entry.
struct LayoutCase {
    TitleId title;
    int32_t listMode;
    std::vector<platform::gpu2d::Point> placed;  // places 0, 1, 2
};

class SceneLayoutTest : public SceneFindListTest, public testing::WithParamInterface<LayoutCase> {};

TEST_P(SceneLayoutTest, PlacesTheFirstThreeEntriesByTitleAndListFamily) {
    const LayoutCase& c = GetParam();
    // selectTitle sets HOMode back to pictures and clears loadGame, so it has to precede both the
    // list family and the saved lists.
    selectTitle(c.title);
    TGlobalClass::HOMode = c.listMode;
    // Four entries for three places, so that one is left waiting and its parking spot can be
    // checked.
    saveLists({0, 1, 2, 3});
    startLevel(findableScene(6), 4);
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(entryAt(k).x, c.placed[k].x) << k;
        EXPECT_FLOAT_EQ(entryAt(k).y, c.placed[k].y) << k;
    }
    const float markerY = c.title == TitleId::Caldrin ? 850.f : 860.f;
    EXPECT_FLOAT_EQ(mode_->listedItemsPlace->y(), markerY);
    EXPECT_FLOAT_EQ(mode_->listedItemsPlace->x(), c.title == TitleId::Caldrin ? 300.f : 320.f);
    EXPECT_FALSE(mode_->listedItemsPlace->touchable());
    if (c.listMode == ConstClass::WORD_MODE) {
        EXPECT_TRUE(mode_->itemUIAr.empty());
        // A waiting name is parked above the canvas by its y, whereas a waiting picture is parked
        // to the left by its x.
        EXPECT_FLOAT_EQ(entryAt(3).y, -300.f);
    } else {
        EXPECT_TRUE(mode_->itemTextUIAr.empty());
    }
}

// Picture and silhouette entries stand in one row, names in a zigzag with the middle one 50 lower
// (890, 940, 890). The rows of Caldrin lie 10 higher than those of Selvane. Silhouettes of Orrick
// are 135 apart from x 160, pictures of the others 140 apart from x 150, and all of them end at
// 430.
INSTANTIATE_TEST_SUITE_P(
    Titles, SceneLayoutTest,
    testing::Values(LayoutCase{TitleId::Selvane, ConstClass::PICTURE_MODE, {{150, 910}, {290, 910}, {430, 910}}},
                    LayoutCase{TitleId::Orrick, ConstClass::SILHOUETTE_MODE, {{160, 910}, {295, 910}, {430, 910}}},
                    LayoutCase{TitleId::Caldrin, ConstClass::PICTURE_MODE, {{150, 900}, {290, 900}, {430, 900}}},
                    LayoutCase{TitleId::Selvane, ConstClass::WORD_MODE, {{200, 890}, {300, 940}, {400, 890}}},
                    LayoutCase{TitleId::Caldrin, ConstClass::WORD_MODE, {{200, 880}, {300, 930}, {400, 880}}}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) {
        const auto& c = info.param;
        return caseName(titleName(c.title), "mode", c.listMode);
    });

struct FitCase {
    TitleId title;
    int w, h;
    float scale;
};

class ScenePictureFitTest : public SceneFindListTest, public testing::WithParamInterface<FitCase> {};

TEST_P(ScenePictureFitTest, FitsPictureEntriesWithinTheirHeightAndWidthLimits) {
    const FitCase& c = GetParam();
    selectTitle(c.title);
    saveLists({0});
    // One item and a list of one: the entry under test is at position 0, and no draw can add
    // another.
    startLevel({{"thing,nm", 10, 10, c.w, c.h}}, 1);
    const auto& entry = mode_->itemDisplayUIAr[0];
    EXPECT_NEAR(entry->scaleX(), c.scale, 1e-4);
    EXPECT_NEAR(entry->scaleY(), c.scale, 1e-4);
    const float limit = c.title == TitleId::Orrick ? 125.f : 140.f;
    // Checked apart from the expected scale, so a wrong number in the table cannot let a picture
    // outgrow its place.
    EXPECT_LE(float(c.w) * entry->scaleX(), limit + 1e-3f);
    EXPECT_LE(float(c.h) * entry->scaleY(), 100.f + 1e-3f);
}

// The limits are 140 wide (125 for Orrick) and 100 high. A width of 200 gives 140 / 200 = 0.7, or
// 125 / 200 = 0.625. A height of 150 gives 100 / 150 - 0.1, about 0.567, so the picture ends 85
// high. When both are exceeded the width decides: 500 by 150 gets 0.28 and ends 42 high. A picture
// of 90 by 70 is not enlarged.
INSTANTIATE_TEST_SUITE_P(Sizes, ScenePictureFitTest,
                         testing::Values(FitCase{TitleId::Selvane, 200, 80, 0.7f},
                                         FitCase{TitleId::Orrick, 200, 80, 0.625f},
                                         FitCase{TitleId::Selvane, 60, 150, 100.f / 150.f - 0.1f},
                                         FitCase{TitleId::Selvane, 90, 70, 1.f},
                                         // Both limits: the width fit is taken from the unscaled picture.
                                         FitCase{TitleId::Selvane, 500, 150, 140.f / 500.f},
                                         FitCase{TitleId::Caldrin, 400, 200, 140.f / 400.f}),
    [](const ::testing::TestParamInfo<FitCase>& info) {
        const auto& c = info.param;
        return caseName(titleName(c.title), c.w, "by", c.h);
    });

// titleCase is static, so no level is built. The rows also cover _QUOTE_ turning into an
// apostrophe without raising the letter after it, a trailing space, the empty name, and a second
// "of", which is raised while the first stays low.
TEST(SceneTitleCaseTest, RaisesEachWordAndKeepsOfAndAndLow) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"jack o_QUOTE_ lantern", "Jack O' Lantern"}, {"spool of thread", "Spool of Thread"},
        {"salt and pepper", "Salt and Pepper"},       {"ship_QUOTE_s wheel", "Ship's Wheel"},
        {"cup", "Cup"},                               {"cup ", "Cup "},
        {"", ""},                                     {"cup of tea of mine", "Cup of Tea Of Mine"}};
    for (const auto& [name, shown] : cases) EXPECT_EQ(title::HOClass::titleCase(name), shown) << name;
}

TEST_F(SceneFindListTest, NameEntriesShowTheTitleCaseNameCentredAndUntouchable) {
    // Set before startLevel, which passes the family on to initUIObjects; changing it later would
    // leave picture entries in place.
    TGlobalClass::HOMode = ConstClass::WORD_MODE;
    saveLists({0});
    startLevel({{"spool of thread,nm", 10, 10}}, 1);
    const auto& text = *mode_->itemTextUIAr[0];
    EXPECT_EQ(text.text(), "Spool of Thread");
    EXPECT_EQ(text.idx, 0);
    EXPECT_EQ(text.fontName(), "Merriweather");
    EXPECT_FLOAT_EQ(text.fontSize(), 28);
    EXPECT_FLOAT_EQ(text.pivotX(), 105);
    EXPECT_FLOAT_EQ(text.pivotY(), 45);
    EXPECT_FALSE(text.touchable());
}

// Expected touch rule of one small item, either on the list or off it.
struct MarginCase {
    TitleId title;
    bool listed;
    float marginX, marginY;
    bool hitMap;
};

class SceneHitRuleTest : public SceneFindListTest, public testing::WithParamInterface<MarginCase> {};

TEST_P(SceneHitRuleTest, ListedSmallItemsGetMarginsByTitleAndUnlistedOnesTheHitMap) {
    const MarginCase& c = GetParam();
    selectTitle(c.title);
    // The key is item 0. Listing item 1 instead leaves the key unlisted, and as the requested
    // count is 1, no draw can put it back.
    saveLists({c.listed ? 0 : 1});
    startLevel({{"key,nm", 10, 10, 20, 40}, {"other,nm", 100, 10}}, 1);
    const auto& image = *mode_->itemHOAr[0]->image;
    EXPECT_FLOAT_EQ(image.touchMarginX(), c.marginX);
    EXPECT_FLOAT_EQ(image.touchMarginY(), c.marginY);
    EXPECT_EQ(image.hitMap() != nullptr, c.hitMap);
}

// The narrow key, 20 by 40, gets 5 sideways and nothing up or down when listed, except in Caldrin,
// where it gets no margin. Off the list it has no margin but a hit map made from the picture.
INSTANTIATE_TEST_SUITE_P(Titles, SceneHitRuleTest,
                         testing::Values(MarginCase{TitleId::Selvane, true, 5, 0, false},
                                         MarginCase{TitleId::Orrick, true, 5, 0, false},
                                         MarginCase{TitleId::Caldrin, true, 0, 0, false},
                                         MarginCase{TitleId::Selvane, false, 0, 0, true}),
    [](const ::testing::TestParamInfo<MarginCase>& info) {
        const auto& c = info.param;
        return caseName(titleName(c.title), c.listed ? "listed" : "unlisted", c.hitMap ? "hitmap" : "box");
    });

TEST_F(SceneFindListTest, SavedItemsTheSceneLacksAreSkippedAndTheLevelStaysWinnable) {
    // The scene has items 0 to 3, so 99 and -1 drop out of the list and 99 out of the found items.
    // Items 0 and 2 remain, with 2 found.
    saveLists({0, 99, 2, -1}, {99, 2});
    startLevel(findableScene(4), 4);
    // What is left of the list comes first; the draw completes it.
    const std::vector<int32_t>& listed = *mode_->listedItemAr;
    ASSERT_EQ(listed.size(), 4u);
    EXPECT_EQ(std::vector<int32_t>(listed.begin(), listed.begin() + 2), (std::vector<int32_t>{0, 2}));
    // Items 1 and 3 are drawn in either order, hence the comparison as a set.
    EXPECT_EQ(std::set<int32_t>(listed.begin(), listed.end()), (std::set<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(*mode_->itemFoundAr, (std::vector<int32_t>{2}));
    EXPECT_EQ(mode_->maxItems, 4);
    // Four listed less the one valid find. Counting 99 as found, or keeping it on the list, would
    // upset the number that has to reach zero for a win.
    EXPECT_EQ(mode_->totalItems, 3);
    EXPECT_EQ(mode_->itemUIAr.size(), 4u);
    EXPECT_TRUE(mode_->itemUIAr[1]->itemIsFound);
}

// An untouchable cover on the list could never be found: the level never ended.
TEST_F(SceneFindListTest, ASavedItemThatTakesNoTouchIsSkippedAndTheListCompleted) {
    std::vector<SceneItem> items = findableScene(6);
    items.insert(items.begin() + 2, SceneItem{"shade,bg2", 0, 0});
    // Item 2 is now the cover, so 0 and 1 move up to the front and the third entry is drawn from
    // the remaining findable items.
    saveLists({0, 2, 1});
    startLevel(items, 3);
    const std::vector<int32_t>& listed = *mode_->listedItemAr;
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0], 0);
    EXPECT_EQ(listed[1], 1);
    EXPECT_NE(listed[2], 2);
    EXPECT_TRUE(mode_->itemHOAr[size_t(listed[2])]->image->touchable());
    EXPECT_FALSE(mode_->itemHOAr[2]->listed);
    EXPECT_EQ(mode_->totalItems, 3);
}

TEST_F(SceneFindListTest, ASaveThatListsNothingOfTheSceneDrawsAnew) {
    // Neither number exists among ten items. With both dropped the list is empty, and without a
    // fresh draw the level would start with nothing to find.
    saveLists({40, 41});
    startLevel(findableScene(10), 3);
    EXPECT_EQ(mode_->listedItemAr->size(), 3u);
    EXPECT_EQ(mode_->totalItems, 3);
}

TEST_F(SceneFindListTest, MoreItemsToFindThanTheSceneHoldsListsThemAll) {
    startLevel(findableScene(4), 12);
    EXPECT_EQ(mode_->listedItemAr->size(), 4u);
    // maxItems follows what could be listed, 4, and not the 12 asked for; otherwise the level
    // would count items that are not there.
    EXPECT_EQ(mode_->maxItems, 4);
    EXPECT_EQ(mode_->totalItems, 4);
    EXPECT_TRUE(mode_->itemAsNormal.empty());
}

TEST_F(SceneFindListTest, ASceneItemWithoutAPictureIsNeverListed) {
    std::vector<SceneItem> items = findableScene(3);
    // Repeats the steps of startLevel by hand, because the atlas has to be built before the ghost
    // joins the items: the scene file then names four items while the atlas holds three pictures.
    buildAtlas(items);
    mode_ = std::make_shared<title::HOClass>();
    screen_->_HOClass = mode_;
    mode_->buildPixelHitArea(picture_);
    items.push_back({"ghost,nm", 0, 0});
    mode_->init(parse(sceneFile(items)));
    mode_->initHOItems(0, 4, atlas_);
    mode_->initUIObjects(atlas_, TGlobalClass::HOMode, TGlobalClass::gameMode);
    // The ghost still takes up index 3, so the numbers of scene items keep matching the file; it
    // just takes no touch and is left off the list.
    EXPECT_EQ(mode_->itemHOAr.size(), 4u);
    EXPECT_EQ(std::count(mode_->listedItemAr->begin(), mode_->listedItemAr->end(), 3), 0);
    EXPECT_FALSE(mode_->itemHOAr[3]->image->touchable());
    EXPECT_EQ(mode_->totalItems, 3);
}

}  // namespace
