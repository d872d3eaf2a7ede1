#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gpu2d/BitmapFont.h"
#include "platform/gpu2d/DisplayObject.h"
#include "platform/gpu2d/HAlign.h"
#include "platform/gpu2d/Texture.h"
#include "platform/gpu2d/VAlign.h"

namespace platform::gpu2d {

// A text in a box. A registered bitmap font of the font name draws it;
// otherwise an outline font of that face does. Width and height set the
// box (not the scale); the text is drawn again whenever something changes.
class TextField : public DisplayObject {
public:
    TextField(float width, float height, std::string text = "", std::string fontName = "Verdana",
              float fontSize = 12, uint32_t color = 0, bool bold = false);

    const std::string& text() const { return text_; }
    void setText(std::string t) { text_ = std::move(t); }
    const std::string& fontName() const { return fontName_; }
    void setFontName(std::string f) { fontName_ = std::move(f); }
    float fontSize() const { return fontSize_; }
    void setFontSize(float s) { fontSize_ = s; }
    uint32_t color() const { return color_; }
    void setColor(uint32_t rgb) { color_ = rgb & 0xffffff; }
    bool bold() const { return bold_; }
    void setBold(bool b) { bold_ = b; }
    bool italic() const { return italic_; }
    void setItalic(bool i) { italic_ = i; }
    HAlign hAlign() const { return hAlign_; }
    void setHAlign(HAlign a) { hAlign_ = a; }
    VAlign vAlign() const { return vAlign_; }
    void setVAlign(VAlign a) { vAlign_ = a; }
    bool autoScale() const { return autoScale_; }
    void setAutoScale(bool a) { autoScale_ = a; }
    bool kerning() const { return kerning_; }
    void setKerning(bool k) { kerning_ = k; }

    // The box, in the parent's space (scaled); setting changes the box.
    void setWidth(float w) override { boxW_ = w; }
    void setHeight(float h) override { boxH_ = h; }
    float boxWidth() const { return boxW_; }
    float boxHeight() const { return boxH_; }

    // Bitmap fonts by name (the font's face unless given); a name registered
    // again replaces the font.
    static void registerBitmapFont(std::shared_ptr<BitmapFont> font, const std::string& name = "");
    static void unregisterBitmapFont(const std::string& name);
    static std::shared_ptr<BitmapFont> getBitmapFont(const std::string& name);

    // The drawn text as ARGB (straight alpha) at `density` pixels per unit.
    std::vector<uint32_t> rasterize(float density, int& pixelWidth, int& pixelHeight) const;
    // Where each drawn glyph lies in the box, in its units (blanks have no box).
    std::vector<Rectangle> glyphBoxes() const;
    // Whether every glyph the text lays out lies inside the box and none is
    // left out for want of room.
    bool showsWhole() const;
    // The box round the drawn pixels, in the box's units (empty when nothing shows).
    Rectangle inkBounds() const;

    const char* typeName() const override { return "TextField"; }
    void describe(runtime::Value& node) const override;
    void dispose() override;

protected:
    Rectangle localBounds() const override { return {0, 0, boxW_, boxH_}; }
    void draw(Painter& painter, const Matrix& m, float alpha) override;

private:
    std::string cacheKey(float density) const;

    float boxW_, boxH_;
    std::string text_, fontName_;
    float fontSize_;
    uint32_t color_;
    bool bold_, italic_ = false, autoScale_ = false, kerning_ = true;
    HAlign hAlign_ = HAlign::center;
    VAlign vAlign_ = VAlign::center;
    std::shared_ptr<Texture> cache_;
    std::string cachedKey_;
};

}  // namespace platform::gpu2d
