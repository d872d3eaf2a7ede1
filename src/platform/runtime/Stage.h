#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/Application.h"
#include "platform/runtime/DisplayObjectContainer.h"

namespace platform::runtime {

class TextField;

// The root of the classic display list and the layer drawn on top (z 100).
// Its size follows the window in noScale mode; the other modes scale the
// content size to the window.
class Stage : public DisplayObjectContainer, public Layer {
public:
    enum class ScaleMode { NoScale, ExactFit, NoBorder };
    enum class Align { TopLeft, Bottom };
    static constexpr int kLayerZ = 100;

    Stage(int windowWidth, int windowHeight);

    int stageWidth() const { return stageWidth_; }
    int stageHeight() const { return stageHeight_; }
    int windowWidth() const { return windowWidth_; }
    int windowHeight() const { return windowHeight_; }
    // The size the content was laid out for (the first window size until set).
    void setContentSize(int width, int height);
    int contentWidth() const { return contentWidth_; }
    int contentHeight() const { return contentHeight_; }

    // Frames per second; settable at any time, kept within 0.01..1000.
    double frameRate() const { return frameRate_; }
    void setFrameRate(double fps);

    ScaleMode scaleMode() const { return scaleMode_; }
    void setScaleMode(ScaleMode mode);
    Align align() const { return align_; }
    void setAlign(Align align);
    // "noScale", "exactFit", "noBorder"; "TL", "B".
    static const char* scaleModeName(ScaleMode mode);
    static std::optional<ScaleMode> parseScaleMode(const std::string& name);
    static const char* alignName(Align align);
    static std::optional<Align> parseAlign(const std::string& name);

    // Render quality, kept as given.
    const std::string& quality() const { return quality_; }
    void setQuality(std::string quality) { quality_ = std::move(quality); }

    // Stage coordinates to window pixels.
    Matrix stageToWindow() const;
    // The target of a mouse action at a window point: the topmost
    // interactive object, or the stage itself.
    DisplayObject* targetAt(float windowX, float windowY);
    // Whether the pointer's last position is over a button (the hand cursor).
    bool handCursor() const { return handCursor_; }
    // Dispatches "keyDown"/"keyUp"; false when a listener prevented the default.
    // An input field with the focus takes Backspace and Enter first.
    bool dispatchKey(const KeyInput& key);
    // Typed text, for the input field with the focus.
    void typeText(const std::string& utf8);
    // The input field with the keyboard focus, or null; setting it sends
    // "focusOut" to the old field and "focusIn" to the new one.
    TextField* focus() const { return focus_.lock().get(); }
    void setFocus(const std::shared_ptr<TextField>& field);

    const char* typeName() const override { return "Stage"; }
    bool hitsContent(float, float) const override { return true; }

    // Layer
    void draw(render::Renderer& renderer) override;
    void pointer(const PointerInput& p) override;
    void resized(int width, int height) override;
    Value dumpTree() override { return dumpNode(); }
    void collectVisibleTexts(std::vector<VisibleText>& out) override;

protected:
    bool boundsThrough(const Matrix& m, SDL_FRect& out) const override;

private:
    void update();
    int windowWidth_, windowHeight_;
    int contentWidth_, contentHeight_;
    int stageWidth_ = 0, stageHeight_ = 0;
    double frameRate_ = 60.0;
    ScaleMode scaleMode_ = ScaleMode::NoScale;
    Align align_ = Align::TopLeft;
    std::string quality_ = "high";
    std::weak_ptr<DisplayObject> downTarget_;
    std::weak_ptr<TextField> focus_;
    bool buttonDown_ = false;
    bool handCursor_ = false;
    void updateCursor(const DisplayObject* target);
    void updateHover(DisplayObject* target, SDL_FPoint stagePoint);
    // The target under the pointer and its ancestors, innermost first. Raw
    // pointers, only compared with what is on the stage: a weak pointer
    // would keep a control block whose code an unloaded module took along.
    std::vector<const DisplayObject*> hovered_;
};

}  // namespace platform::runtime
