#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/gpu2d/BlendMode.h"
#include "platform/gpu2d/Matrix.h"
#include "platform/gpu2d/Point.h"
#include "platform/gpu2d/Rectangle.h"
#include "platform/runtime/EventDispatcher.h"
#include "platform/runtime/Value.h"
#include "platform/tween/Tweenable.h"

namespace platform::gpu2d {

class ColorMatrixFilter;
class Painter;
class Sprite;
class Stage;

// The base of everything in the engine's display tree. Owned through
// std::shared_ptr; the parent pointer does not own. Rotation and skew are in
// radians; the pivot is the local point placed at (x, y).
class DisplayObject : public runtime::EventDispatcher,
                      public tween::Tweenable,
                      public std::enable_shared_from_this<DisplayObject> {
public:
    DisplayObject();
    ~DisplayObject() override;

    float x() const { return x_; }
    void setX(float v) { x_ = v; }
    float y() const { return y_; }
    void setY(float v) { y_ = v; }
    float pivotX() const { return pivotX_; }
    void setPivotX(float v) { pivotX_ = v; }
    float pivotY() const { return pivotY_; }
    void setPivotY(float v) { pivotY_ = v; }
    float scaleX() const { return scaleX_; }
    void setScaleX(float v) { scaleX_ = v; }
    float scaleY() const { return scaleY_; }
    void setScaleY(float v) { scaleY_ = v; }
    // Radians, kept within -pi..pi.
    float rotation() const { return rotation_; }
    void setRotation(float radians);
    float skewX() const { return skewX_; }
    void setSkewX(float v) { skewX_ = v; }
    float skewY() const { return skewY_; }
    void setSkewY(float v) { skewY_ = v; }
    // 0..1; an object at alpha 0 is not drawn but still catches touches.
    float alpha() const { return alpha_; }
    void setAlpha(float v);
    bool visible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }
    bool touchable() const { return touchable_; }
    void setTouchable(bool v) { touchable_ = v; }
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    BlendMode blendMode() const { return blendMode_; }
    void setBlendMode(BlendMode m) { blendMode_ = m; }
    const std::shared_ptr<ColorMatrixFilter>& filter() const { return filter_; }
    void setFilter(std::shared_ptr<ColorMatrixFilter> f) { filter_ = std::move(f); }

    // Bounds in the parent's space; setting one changes the scale on that axis.
    virtual float width() const;
    virtual void setWidth(float w);
    virtual float height() const;
    virtual void setHeight(float h);

    Sprite* parent() const { return parent_; }
    // This object as a container, or null: what a walk of the tree asks of
    // every object, without a cast.
    Sprite* asContainer() const { return container_; }
    // Objects listening for enterFrame in this object's subtree (itself
    // included): the engine's frame walks only the branches that have any.
    int frameListenersBelow() const { return frameListenersBelow_; }
    // The topmost ancestor (this when there is no parent).
    DisplayObject* base();
    // The engine stage this object is on, or null.
    Stage* stage();

    // This object's transform in its parent's space.
    Matrix transformationMatrix() const;
    // From this object's space to `targetSpace` (null: the topmost ancestor's space).
    Matrix getTransformationMatrix(const DisplayObject* targetSpace) const;
    Rectangle getBounds(const DisplayObject* targetSpace) const;
    Point localToGlobal(const Point& local) const;
    Point globalToLocal(const Point& global) const;

    // The object under a local point that takes touches (null: none). Skips
    // invisible and untouchable objects.
    virtual DisplayObject* hitTest(const Point& local);

    // True when `other` is this object or one of its descendants.
    bool isSelfOrAncestorOf(const DisplayObject* other) const;

    void removeFromParent(bool dispose = false);
    // Drops listeners and releases what the object holds (children, textures' use).
    virtual void dispose();
    bool isDisposed() const { return disposed_; }

    // Bubbling events run along the ancestors (capture, target, bubble).
    bool dispatchEvent(runtime::Event& event) override;
    using runtime::EventDispatcher::dispatchEvent;
    void dispatchEventWith(const std::string& type, bool bubbles = false);

    // Tweens: x, y, pivotX, pivotY, scaleX, scaleY, rotation, skewX, skewY, alpha, width, height.
    bool getTweenProperty(const std::string& name, double& value) const override;
    bool setTweenProperty(const std::string& name, double value) override;

    // Drawing: the matrix maps local units to canvas units.
    void render(Painter& painter, const Matrix& parentMatrix, float parentAlpha);
    // Bounds of the drawn content under `m` (local to some space).
    virtual Rectangle boundsUnder(const Matrix& m) const;

    // For dumps: "Sprite", "Image", "Quad", "TextField", ...
    virtual const char* typeName() const { return "DisplayObject"; }
    // Adds "text", "texture" and the like to a dump node.
    virtual void describe(runtime::Value& node) const { (void)node; }

protected:
    void enterFrameListeningChanged() override;
    // The local rectangle a leaf covers (empty for containers).
    virtual Rectangle localBounds() const { return {}; }
    // Draws this object's own content (children for containers).
    virtual void draw(Painter& painter, const Matrix& m, float alpha) {
        (void)painter, (void)m, (void)alpha;
    }
    friend class Painter;
    friend class Sprite;

private:
    float x_ = 0, y_ = 0, pivotX_ = 0, pivotY_ = 0, scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0, skewX_ = 0, skewY_ = 0, alpha_ = 1;
    bool visible_ = true, touchable_ = true, disposed_ = false;
    std::string name_;
    BlendMode blendMode_ = BlendMode::normal;
    std::shared_ptr<ColorMatrixFilter> filter_;
    Sprite* parent_ = nullptr;
    Sprite* container_ = nullptr;
    int frameListenersBelow_ = 0;
    // Adds `delta` to the count of this object and of its ancestors.
    void countFrameListeners(int delta);
};

}  // namespace platform::gpu2d
