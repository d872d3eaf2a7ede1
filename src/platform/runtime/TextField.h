#pragma once

#include <memory>
#include <string>

#include "platform/codec/Picture.h"
#include "platform/runtime/Bitmap.h"
#include "platform/runtime/DisplayObject.h"
#include "platform/runtime/TextFormat.h"

namespace platform::runtime {

// A text on the classic display list: a box (100 x 100 until sized) with a
// 2-pixel inset, the text set in one format, drawn with outline fonts at
// the window's resolution.
class TextField : public DisplayObject {
public:
    enum class AutoSize { None, Left, Center, Right };
    // An input field takes the keyboard focus when pressed; typed text and
    // Backspace change it ("change"), Enter or a press elsewhere ends the
    // focus ("focusIn", "focusOut" around it).
    enum class Type { Dynamic, Input };

    TextField();
    ~TextField() override;

    const std::string& text() const { return text_; }
    void setText(const std::string& text);
    void appendText(const std::string& text) { setText(text_ + text); }

    // The format of the whole text.
    const TextFormat& defaultTextFormat() const { return format_; }
    void setDefaultTextFormat(const TextFormat& format);
    void setTextFormat(const TextFormat& format) { setDefaultTextFormat(format); }

    // Only embedded faces (Font) are used; an unknown face is drawn in the
    // default face, with one trace line naming it.
    bool embedFonts() const { return embedFonts_; }
    void setEmbedFonts(bool v);
    Type type() const { return type_; }
    void setType(Type type) { type_ = type; }
    // Typing into the field: text appended, or the last character taken
    // away; each dispatches "change".
    void typeText(const std::string& utf8);
    void eraseLastCharacter();

    bool selectable() const { return selectable_; }
    void setSelectable(bool v) { selectable_ = v; }
    bool wordWrap() const { return wordWrap_; }
    void setWordWrap(bool v);
    bool multiline() const { return multiline_; }
    void setMultiline(bool v) { multiline_ = v; }
    // Without word wrap, the box follows the text: kept at its left edge,
    // centre or right edge.
    AutoSize autoSize() const { return autoSize_; }
    void setAutoSize(AutoSize a);
    bool background() const { return background_; }
    void setBackground(bool v) { background_ = v; }
    uint32_t backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(uint32_t rgb) { backgroundColor_ = rgb; }

    // The box, in local units (the scale stays 1).
    float boxWidth() const { return boxW_; }
    float boxHeight() const { return boxH_; }
    void setBoxSize(float width, float height);
    // The size of the text itself, in local units.
    float textWidth() const;
    float textHeight() const;

    const char* typeName() const override { return "TextField"; }
    bool isInteractive() const override { return true; }
    bool shownText(std::string& out) const override;
    void render(render::Renderer& renderer, const Matrix& toWindow, float alpha) override;
    bool hitsContent(float localX, float localY) const override;
    bool contentBounds(SDL_FRect& out) const override;

    static constexpr float kInset = 2;

private:
    std::string face() const;
    void changed();
    void fitBox();

    std::string text_;
    TextFormat format_;
    bool embedFonts_ = false, selectable_ = true, wordWrap_ = false, multiline_ = false;
    AutoSize autoSize_ = AutoSize::None;
    Type type_ = Type::Dynamic;
    bool background_ = false;
    uint32_t backgroundColor_ = 0xFFFFFF;
    float boxW_ = 100, boxH_ = 100;
    // The text drawn at `drawnScale_` pixels per unit, redrawn on change.
    codec::Picture picture_;
    float drawnScale_ = 0;
    bool dirty_ = true;
    Bitmap::Texture texture_;
};

}  // namespace platform::runtime
