// A continued level whose saved lists are short, hold copies, name items the
// scene cannot offer or run past the level's count: in every mode that
// restores, the list is checked, completed by the mode's own pick, and the
// level is won exactly when the last listed item is found.
#include "ModeTestFixture.h"

using title::ConstClass;
using title::TGlobalClass;

namespace {

enum class Kind { Base, Classic, Survival, ItemHunt };

struct RestoreCase {
    std::string name;
    Kind kind;
    // The saved lists; kLong stands for count + 5 items from 0 on.
    std::vector<int32_t> listed, found;
    // The saved items that stay, in list order, and how many are found.
    std::vector<int32_t> kept;
    int32_t keptFound;
};

void PrintTo(const RestoreCase& c, std::ostream* os) { *os << c.name; }

constexpr int32_t kLong = -1000;
constexpr int kFindable = 30;

int32_t countOf(Kind kind) { return kind == Kind::ItemHunt ? 20 : 12; }

std::vector<int32_t> upTo(int32_t n) {
    std::vector<int32_t> out(size_t(std::max(n, 0)));
    std::iota(out.begin(), out.end(), 0);
    return out;
}

class ModeRestoreTest : public ModeFixture, public testing::WithParamInterface<RestoreCase> {
protected:
    void SetUp() override {
        ModeFixture::SetUp();
        std::string xml = "<texts>";
        for (int n = 1; n <= 13; ++n)
            xml += "<G_HO_Special_" + std::to_string(n) + ">Kind</G_HO_Special_" + std::to_string(n) + ">";
        TGlobalClass::LanguageXMLList = parse(xml + "</texts>");
    }
    void restore(const RestoreCase& c) {
        std::vector<int32_t> listed = c.listed == std::vector<int32_t>{kLong} ? upTo(countOf(c.kind) + 5) : c.listed;
        auto list = [](std::vector<int32_t> v) { return std::make_shared<std::vector<int32_t>>(std::move(v)); };
        TGlobalClass::loadGame = true;
        auto& p = title::TSaveGame::currentPlayer;
        if (c.kind == Kind::Survival) {
            TGlobalClass::arcadeMode = false;
            TGlobalClass::gameMode = ConstClass::SURVIVAL_MODE;
            p.listedItemArSurvival = list(listed);
            p.itemFoundArSurvival = list(c.found);
        } else {
            TGlobalClass::arcadeMode = true;
            TGlobalClass::gameMode = c.kind == Kind::ItemHunt ? ConstClass::SPECIAL_MODE : ConstClass::CLASSIC_MODE;
            p.listedItemArArcade = list(listed);
            p.itemFoundArArcade = list(c.found);
        }
        const std::vector<SceneItem> scene = gridScene(kFindable, 3);
        const int32_t count = countOf(c.kind);
        switch (c.kind) {
            case Kind::Base: start<title::HOClass>(scene, count); break;
            case Kind::Classic: start<title::HOClassClassic>(scene, count); break;
            case Kind::Survival: start<title::HOClassSurvival>(scene, count); break;
            case Kind::ItemHunt: start<title::HOClassItemHunt>(scene, count); break;
        }
    }
};

TEST_P(ModeRestoreTest, TheCheckedListIsCompletedAndTheLevelEndsAtItsLastFind) {
    const RestoreCase& c = GetParam();
    RecordingWindows* windows = windowLayer();
    restore(c);
    const int32_t count = countOf(c.kind);

    const std::vector<int32_t> got = listed();
    ASSERT_EQ(int32_t(got.size()), count);
    EXPECT_EQ(std::set<int32_t>(got.begin(), got.end()).size(), got.size()) << "no item twice";
    for (int32_t i : got) EXPECT_TRUE(i >= 0 && i < kFindable) << i << " is no findable item";
    EXPECT_EQ(std::vector<int32_t>(got.begin(), got.begin() + std::ptrdiff_t(c.kept.size())), c.kept)
        << "the saved items stay first, in their order";
    for (int32_t i : got) EXPECT_TRUE(mode_->itemHOAr[size_t(i)]->listed);
    EXPECT_EQ(mode_->itemFoundCount, c.keptFound);
    EXPECT_EQ(mode_->maxItems, count);
    ASSERT_EQ(mode_->totalItems, count - c.keptFound) << "what is left to find is what the list has unfound";
    EXPECT_TRUE(windows->shown.empty()) << "the level does not end before a find";

    const int left = mode_->totalItems;
    EXPECT_EQ(findAll(left - 1), left - 1);
    EXPECT_TRUE(windows->shown.empty()) << "one item is still to find";
    EXPECT_FALSE(onShow().empty()) << "and it is on show";
    EXPECT_TRUE(findOne());
    EXPECT_EQ(mode_->totalItems, 0);
    EXPECT_EQ(windows->shown.size(), 1u) << "the level summary comes";
}

std::vector<RestoreCase> cases() {
    std::vector<RestoreCase> out;
    const std::pair<Kind, const char*> kinds[] = {
        {Kind::Base, "Base"}, {Kind::Classic, "Classic"}, {Kind::Survival, "Survival"}, {Kind::ItemHunt, "ItemHunt"}};
    for (const auto& [kind, name] : kinds) {
        const std::string n = name;
        const int32_t count = countOf(kind);
        // Two items listed, none found: finding both used to leave an empty list and no summary.
        out.push_back({n + "ShortList", kind, {6, 21}, {}, {6, 21}, 0});
        // One item saved count times over, found once: the level used to be won at once.
        out.push_back({n + "CopiesOfOneFoundItem", kind, std::vector<int32_t>(size_t(count), 6), {6}, {6}, 1});
        // Items the scene lacks and negative ones are skipped, also as found.
        out.push_back({n + "UnknownItems", kind, {6, 99, -1, 7}, {99, 7, -1}, {6, 7}, 1});
        // More than the level lists: the first count stay, a find past them is dropped.
        std::vector<int32_t> first = upTo(count);
        out.push_back({n + "LongerThanTheLevel", kind, {kLong}, {1, count + 2}, first, 1});
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(SavedLists, ModeRestoreTest, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<RestoreCase>& info) { return info.param.name; });

}  // namespace
