#pragma once

#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "platform/runtime/DropShadowFilter.h"
#include "platform/runtime/EventDispatcher.h"
#include "platform/runtime/Matrix.h"
#include "platform/runtime/Value.h"
#include "platform/tween/Tweenable.h"

namespace platform::render {
class Renderer;
}

namespace platform::runtime {

class DisplayObjectContainer;
class Stage;

// A node of the classic display list (window pixels). Owned by
// std::shared_ptr; the parent pointer does not own.
class DisplayObject : public EventDispatcher,
                      public tween::Tweenable,
                      public std::enable_shared_from_this<DisplayObject> {
public:
    DisplayObject();
    ~DisplayObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    float x() const { return x_; }
    float y() const { return y_; }
    void setX(float v) { x_ = v; }
    void setY(float v) { y_ = v; }
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    void setScaleX(float v) { scaleX_ = v; }
    void setScaleY(float v) { scaleY_ = v; }
    float rotation() const { return rotation_; }  // degrees
    void setRotation(float degrees);
    float alpha() const { return alpha_; }
    void setAlpha(float v);
    bool visible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }
    // Interactive objects take mouse input only while enabled.
    bool mouseEnabled() const { return mouseEnabled_; }
    void setMouseEnabled(bool v) { mouseEnabled_ = v; }

    // Drawn beneath the object, in order; a new list replaces the old.
    const std::vector<DropShadowFilter>& filters() const { return filters_; }
    void setFilters(std::vector<DropShadowFilter> filters) { filters_ = std::move(filters); }

    DisplayObjectContainer* parent() const { return parent_; }
    // The stage this object is on, or null.
    Stage* stage() const;

    // Local to parent coordinates.
    Matrix matrix() const;
    // Local to stage coordinates.
    Matrix concatenatedMatrix() const;
    // Local to window pixels (the stage's scaling included).
    Matrix windowMatrix() const;
    SDL_FPoint localToGlobal(SDL_FPoint p) const;
    SDL_FPoint globalToLocal(SDL_FPoint p) const;

    // Bounds of this object and its descendants in the coordinates of
    // `space` (null: window pixels). Empty objects give a 0-size rectangle
    // at their origin.
    SDL_FRect getBounds(const DisplayObject* space) const;
    // Size in the parent's coordinates; setting it changes the scale.
    float width() const;
    float height() const;
    void setWidth(float w);
    void setHeight(float h);

    // Dispatches with capture and bubble phases along the ancestors.
    bool dispatchEvent(Event& event) override;
    using EventDispatcher::dispatchEvent;

    // --- for the display list itself ---
    virtual const char* typeName() const { return "DisplayObject"; }
    // Interactive objects can be the target of mouse events; others (shapes)
    // pass their hits to their container.
    virtual bool isInteractive() const { return false; }
    virtual DisplayObjectContainer* asContainer() { return nullptr; }
    virtual const DisplayObjectContainer* asContainer() const { return nullptr; }
    // The text this object shows (text fields); false when it shows none.
    virtual bool shownText(std::string& /*out*/) const { return false; }
    // Own drawing (not children) in local coordinates.
    virtual void render(render::Renderer& /*renderer*/, const Matrix& /*toWindow*/, float /*alpha*/) {}
    virtual bool hitsContent(float /*localX*/, float /*localY*/) const { return false; }
    virtual bool contentBounds(SDL_FRect& /*out*/) const { return false; }
    // Own content or any visible descendant under a local point.
    virtual bool hitsAnything(float localX, float localY) const { return hitsContent(localX, localY); }
    // Whether the mouse pointer over this object is a hand (Sprite buttons).
    virtual bool showsHandCursor() const { return false; }
    // The dump node of section "dump" (bounds in window pixels).
    virtual Value dumpNode() const;

    // Tweens animate "x", "y", "scaleX", "scaleY", "rotation" and "alpha".
    bool getTweenProperty(const std::string& name, double& value) const override;
    bool setTweenProperty(const std::string& name, double value) override;

protected:
    // Bounds of everything under this object mapped through `m`; false when empty.
    virtual bool boundsThrough(const Matrix& m, SDL_FRect& out) const;

private:
    friend class DisplayObjectContainer;
    std::string name_;
    float x_ = 0, y_ = 0, scaleX_ = 1, scaleY_ = 1, rotation_ = 0, alpha_ = 1;
    bool visible_ = true;
    bool mouseEnabled_ = true;
    DisplayObjectContainer* parent_ = nullptr;
    std::vector<DropShadowFilter> filters_;
};

}  // namespace platform::runtime
