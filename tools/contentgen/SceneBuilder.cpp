/*
 * Lays out one hidden-object scene from the title's JSON and a common word list, and produces its
 * item XML, its sprite atlas and its background. The constructor does all the placing and fills
 * items_; the two output methods only read that list, so the names in the item file and in the
 * atlas agree. The random choices come from generators seeded with names and scene numbers, so the
 * order of the draws is part of the result. Adding, removing or moving one changes whatever is
 * drawn after it. The background is static and uses no item.
 */
#include "SceneBuilder.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "AtlasPacker.h"
#include "SeededRandom.h"

namespace contentgen {

namespace {
constexpr int kColumns = 6;
constexpr int kRows = 8;
constexpr float kCell = 100.f;
// Rows start under the band where the background names the scene, so no item hides its name.
constexpr float kRowTop = 62.f, kRowHeight = 91.f;

// Makes the label a player reads: "cat_QUOTE_s eye" becomes "cat's eye". The file name keeps the
// marker.
std::string shownText(const std::string& name) {
    std::string out = name;
    for (size_t at; (at = out.find("_QUOTE_")) != std::string::npos;) out.replace(at, 7, "'");
    return out;
}
}  // namespace

SceneBuilder::SceneBuilder(const nlohmann::json& title, const nlohmann::json& common, int scene, char set)
    : title_(title), common_(common), scene_(scene), set_(set) {
    const auto& tags = title_.at("tags");
    findableTag_ = tags.at("findable").get<std::string>();
    coverTag_ = tags.at("cover").get<std::string>();
    untouchableTag_ = tags.value("untouchable", std::string());

    // One generator serves both shuffles and the placing below, in that order.
    SeededRandom rnd(SeededRandom::hash(title_.at("title").get<std::string>() + "/" + fileBase(scene, set)));
    std::vector<std::string> words = common_.at("itemWords").get<std::vector<std::string>>();
    for (size_t k = words.size(); k > 1; --k) std::swap(words[k - 1], words[size_t(rnd.range(0, int(k) - 1))]);

    // Cells of the scene, shuffled, one per findable item, so items rarely overlap.
    std::vector<int> cells(kColumns * kRows);
    std::iota(cells.begin(), cells.end(), 0);
    for (size_t k = cells.size(); k > 1; --k) std::swap(cells[k - 1], cells[size_t(rnd.range(0, int(k) - 1))]);

    std::vector<std::string> findable;
    // Set C asks for twenty numbered items of one category word, such as word1 to word20, and may
    // add ordinary words. The other sets take the first words of the shuffled list, which must be
    // long enough.
    if (set == 'C') {
        const auto& cats = title_.at("huntCategories");
        // Scenes count from 1, and the categories repeat when there are more scenes than
        // categories.
        std::string word = cats.at(size_t(scene - 1) % cats.size()).at("word").get<std::string>();
        for (int n = 1; n <= 20; ++n) findable.push_back(word + std::to_string(n));
        int extra = title_.value("setCExtraFindable", 0);
        for (int n = 0; n < extra; ++n) findable.push_back(words[size_t(n)]);
    } else {
        int count = title_.value("findableAB", 32);
        for (int n = 0; n < count; ++n) findable.push_back(words[size_t(n)]);
    }

    const std::vector<int> coveredAB = {3, 9, 15, 21, 27};
    const std::vector<int> coveredC = {2, 7, 13};
    for (size_t n = 0; n < findable.size(); ++n) {
        addFindable(findable[n], int(n));
        Item& it = items_.back();
        // There are 48 cells, so item 48 and later ones share a cell with an earlier item.
        int cell = cells[n % cells.size()];
        // Cell 13 is column 1, row 2, so its corner is at x 100 and y 62 + 2 * 91 = 244.
        float cx = float(cell % kColumns) * kCell, cy = kRowTop + float(cell / kColumns) * kRowHeight;
        it.x = int(std::lround(cx + (kCell - it.style.w) / 2 + float(rnd.range(-8, 8))));
        it.y = int(std::lround(cy + (kRowHeight - it.style.h) / 2 + float(rnd.range(-8, 8))));
        // Lets an item reach at most 6 units past either side of the 600-wide grid.
        it.x = std::clamp(it.x, -6, 606 - int(it.style.w));
        if (set != 'C' && std::find(coveredAB.begin(), coveredAB.end(), int(n)) != coveredAB.end()) {
            // The cover is appended to items_, which may move the list, so a copy is passed and it
            // must not be used afterwards.
            addCover(Item(it), int(n));
        }
    }
    if (set == 'C') {
        // Indexing items_ by findable number works here because set C has appended nothing but
        // findables so far.
        for (int n : coveredC) addCover(Item(items_[size_t(n)]), n);
    }
    if (!untouchableTag_.empty()) {
        const auto covers = common_.at("coverWords").get<std::vector<std::string>>();
        int count = set == 'C' ? 11 : 3;
        for (int n = 0; n < count; ++n) {
            // The scene number shifts the starting word, and the number at the end keeps names
            // apart when the words repeat.
            addUntouchable(covers[size_t(n + scene) % covers.size()] + std::to_string(n + 1), n);
            Item& u = items_.back();
            // May hang up to 20 units over either side; the range for y keeps the item between the
            // title band and 780.
            u.x = rnd.range(-20, 600 - int(u.style.w) + 20);
            u.y = rnd.range(int(kRowTop), 780 - int(u.style.h));
        }
    }
    // Trailing blanks in a name are part of its frame name; one shipped scene has such an item.
    if (scene == 1 && set == 'A' && untouchableTag_.empty()) {
        // Searches from the back because a cover can be the last item.
        for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
            if (it->type == kFindable) {
                it->fileName += "  ";
                break;
            }
        }
    }
}

// Appends one item whose position the caller sets afterwards.
void SceneBuilder::addFindable(const std::string& shown, int index) {
    const auto palette = common_.at("palette").get<std::vector<std::string>>();
    const auto shapes = common_.at("shapes").get<std::vector<std::string>>();
    // Seeded by the name, scene and set, so the look of an item does not depend on the draws in
    // the constructor. Scene 2 of set A (character code 65) mixes in 262 + 65 = 327.
    SeededRandom rnd(SeededRandom::hash(shown) ^ uint64_t(scene_ * 131 + set_));
    Item it;
    it.shownName = shown;
    it.fileName = shown + "," + findableTag_;
    it.type = kFindable;
    it.style.label = shownText(shown);
    it.style.shape = ArtPainter::shapeByName(shapes[(size_t(index) + size_t(rnd.range(0, 3))) % shapes.size()]);
    it.style.fill = ArtPainter::parseColor(palette[size_t(rnd.range(0, int(palette.size()) - 1))], 0xFF808080u);
    it.style.edge = mix(it.style.fill, 0xFF000000u, 0.55f);
    it.style.edgeWidth = 3;
    it.style.labelSize = 13;
    // Width follows the label length: 5 characters give 56, raised to 62; 10 give 96; from 12 on
    // it stays at 112.
    it.style.w = std::clamp(float(it.style.label.size()) * 8.f + 16.f, 62.f, 112.f);
    it.style.h = float(58 + rnd.range(0, 14));
    items_.push_back(std::move(it));
}

// Needs the final position of the item it covers, so it runs after placing. It takes the same name
// with the cover tag, which pairs the two in the files.
void SceneBuilder::addCover(const Item& over, int index) {
    Item c;
    c.shownName = over.shownName;
    c.fileName = over.shownName + "," + coverTag_;
    c.type = kCover;
    c.style.shape = (index % 2) ? ArtPainter::Shape::Drop : ArtPainter::Shape::Ellipse;
    c.style.fill = hsv(float(title_.value("hue", 0)) + float(scene_ * 23 + index * 7), 0.45f, 0.35f);
    c.style.edge = mix(c.style.fill, 0xFF000000u, 0.4f);
    c.style.edgeWidth = 2;
    c.style.w = std::round(over.style.w * 0.55f);
    c.style.h = std::round(over.style.h * 0.6f);
    // The cover lies over the lower right part: for an item of 96 by 60 it is 53 by 36, shifted by
    // 48 and 27, so it sticks out slightly.
    c.x = over.x + int(over.style.w * 0.5f);
    c.y = over.y + int(over.style.h * 0.45f);
    items_.push_back(std::move(c));
}

void SceneBuilder::addUntouchable(const std::string& word, int index) {
    Item u;
    u.shownName = word;
    u.fileName = word + "," + untouchableTag_;
    u.type = kUntouchable;
    u.style.shape = (index % 2) ? ArtPainter::Shape::Ellipse : ArtPainter::Shape::RoundRect;
    // Alpha 120 leaves what is behind it visible, and the edge at 160 is a little stronger.
    u.style.fill = hsv(float(title_.value("hue", 0)) + float(index * 40), 0.3f, 0.8f, 120);
    u.style.edge = withAlpha(u.style.fill, 160);
    u.style.edgeWidth = 2;
    u.style.w = float(90 + (index % 5) * 15);
    u.style.h = float(50 + (index % 4) * 10);
    items_.push_back(std::move(u));
}

// Writes the items in list order, with positions in unscaled scene units whatever scale the atlas
// is drawn at.
std::string SceneBuilder::itemFileXml() const {
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<items xmlns=\"http://www.tallowick.com/scene\">\n";
    for (const Item& it : items_) {
        xml += "  <item name=\"" + AtlasPacker::escapeXml(it.fileName) + "\" locX=\"" + std::to_string(it.x) +
               "\" locY=\"" + std::to_string(it.y) + "\"></item>\n";
    }
    xml += "</items>\n<!-- ------------------------------------------------------------\n"
           "  " + fileBase(scene_, set_) + ": " + std::to_string(items_.size()) + " items\n"
           "------------------------------------------------------------- -->\n";
    return xml;
}

Picture SceneBuilder::atlas(ArtPainter& painter, float scale, const std::string& imagePath,
                            std::string& frameListXml) const {
    AtlasPacker packer;
    // The frame gets the raw file name, tag and trailing blanks included, the same name the item
    // file escapes.
    for (const Item& it : items_) packer.add(it.fileName, painter.draw(it.style, scale));
    Picture pic = packer.pack();
    frameListXml = packer.frameListXml(imagePath);
    return pic;
}

// Paints a gradient, fourteen faint ellipses and the scene's name. The seed holds the title and
// scene but no set, so all sets of a scene get the same picture.
Picture SceneBuilder::background(ArtPainter& painter, const nlohmann::json& title, int scene, float scale) {
    const auto& bg = title.at("sceneBackground");
    const float w = bg.at("w").get<float>(), h = bg.at("h").get<float>();
    Picture pic(int(std::lround(w * scale)), int(std::lround(h * scale)));
    float hue = float(title.value("hue", 0)) + float(scene * 29);
    pic.verticalGradient(hsv(hue, 0.5f, 0.35f), hsv(hue + 30, 0.35f, 0.75f));
    SeededRandom rnd(SeededRandom::hash(title.at("title").get<std::string>() + "/bg/" + std::to_string(scene)));
    for (int k = 0; k < 14; ++k) {
        // Positions are drawn in unscaled units and then multiplied, so each scale shows the same
        // layout.
        float cx = float(rnd.range(0, int(w))) * scale, cy = float(rnd.range(0, int(h))) * scale;
        float r = float(rnd.range(40, 140)) * scale;
        pic.fillEllipse(cx, cy, r, r * 0.7f, hsv(hue + float(rnd.range(-40, 40)), 0.3f, 0.9f, 40));
    }
    const auto& names = title.at("sceneNames");
    std::string label = names.at(size_t(scene - 1)).get<std::string>();
    Picture text = painter.text().renderFitted(label, int(34 * scale), int(560 * scale), int(60 * scale), 0x90FFFFFFu,
                                               TextPainter::Face::SansBold);
    // Blended last, so the ellipses cannot cover the name; it is centred across the picture.
    pic.blend(text, (pic.width() - text.width()) / 2, int(12 * scale));
    return pic;
}

}  // namespace contentgen
