#pragma once

#include <memory>
#include <vector>

#include "platform/gpu2d/DisplayObject.h"

namespace platform::gpu2d {

// A container: children draw in order, the last on top.
// Index errors throw std::out_of_range naming the index.
class Sprite : public DisplayObject {
public:
    Sprite() { container_ = this; }
    // Children that outlive their container must not point back at it.
    ~Sprite() override;
    // Adds on top; a child of another container moves here. Returns the child.
    std::shared_ptr<DisplayObject> addChild(std::shared_ptr<DisplayObject> child);
    std::shared_ptr<DisplayObject> addChildAt(std::shared_ptr<DisplayObject> child, int index);
    // Returns the removed child (null when it is not a child).
    std::shared_ptr<DisplayObject> removeChild(DisplayObject* child, bool dispose = false);
    std::shared_ptr<DisplayObject> removeChild(const std::shared_ptr<DisplayObject>& child, bool dispose = false) {
        return removeChild(child.get(), dispose);
    }
    std::shared_ptr<DisplayObject> removeChildAt(int index, bool dispose = false);
    void removeChildren(bool dispose = false);
    // Null past the ends.
    std::shared_ptr<DisplayObject> getChildAt(int index) const;
    std::shared_ptr<DisplayObject> getChildByName(const std::string& name) const;
    // -1 when not a child.
    int getChildIndex(const DisplayObject* child) const;
    // Removes the child, then inserts it at `index` of the remaining list.
    void setChildIndex(const DisplayObject* child, int index);
    void swapChildren(const DisplayObject* a, const DisplayObject* b);
    void swapChildrenAt(int a, int b);
    int numChildren() const { return int(children_.size()); }
    // True for this container itself and any descendant.
    bool contains(const DisplayObject* child) const { return isSelfOrAncestorOf(child); }
    const std::vector<std::shared_ptr<DisplayObject>>& children() const { return children_; }

    DisplayObject* hitTest(const Point& local) override;
    Rectangle boundsUnder(const Matrix& m) const override;
    void dispose() override;
    const char* typeName() const override { return "Sprite"; }

protected:
    void draw(Painter& painter, const Matrix& m, float alpha) override;
    // Sends addedToStage / removedFromStage down a subtree.
    static void broadcastDown(DisplayObject& root, const std::string& type);

private:
    std::vector<std::shared_ptr<DisplayObject>> children_;
};

}  // namespace platform::gpu2d
