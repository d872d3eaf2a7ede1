#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/DisplayObject.h"

namespace platform::runtime {

// A display object with children, drawn in order (the last on top).
// Misuse (a bad index, adding an ancestor, removing a stranger) throws
// std::invalid_argument or std::out_of_range naming what was wrong.
class DisplayObjectContainer : public DisplayObject {
public:
    using Ptr = std::shared_ptr<DisplayObject>;
    // Children that outlive their container must not point back at it.
    ~DisplayObjectContainer() override;

    // Takes the child from its old parent first.
    Ptr addChild(Ptr child);
    Ptr addChildAt(Ptr child, int index);
    Ptr removeChild(const Ptr& child);
    Ptr removeChildAt(int index);
    void removeChildren();
    Ptr getChildAt(int index) const;
    Ptr getChildByName(const std::string& name) const;
    int getChildIndex(const Ptr& child) const;
    void setChildIndex(const Ptr& child, int index);
    int numChildren() const { return int(children_.size()); }
    // True for this object and every descendant.
    bool contains(const DisplayObject* object) const;
    const std::vector<Ptr>& children() const { return children_; }

    // Whether the children take mouse input themselves (false: this
    // container is the target of hits on them).
    bool mouseChildren() const { return mouseChildren_; }
    void setMouseChildren(bool v) { mouseChildren_ = v; }

    // The topmost interactive object under a local point, or null.
    DisplayObject* hitTarget(float localX, float localY);

    const char* typeName() const override { return "DisplayObjectContainer"; }
    bool isInteractive() const override { return true; }
    DisplayObjectContainer* asContainer() override { return this; }
    const DisplayObjectContainer* asContainer() const override { return this; }
    bool hitsAnything(float localX, float localY) const override;
    Value dumpNode() const override;
    // Draws own content, then the visible children.
    void renderTree(render::Renderer& renderer, const Matrix& toWindow, float alpha);

protected:
    bool boundsThrough(const Matrix& m, SDL_FRect& out) const override;

private:
    // The shadows of a child's filters, drawn through an offscreen target.
    static void renderShadows(render::Renderer& renderer, DisplayObject& child, const Matrix& m, float alpha);
    void checkIndex(int index, int size, const char* what) const;
    void dispatchAdded(DisplayObject& child);
    void dispatchRemoved(DisplayObject& child);
    std::vector<Ptr> children_;
    bool mouseChildren_ = true;
};

}  // namespace platform::runtime
