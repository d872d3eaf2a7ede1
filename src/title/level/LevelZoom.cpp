/*
 * Moves and scales the scene container in answer to touches: two moving fingers pinch it, one
 * drags it. Both handlers apply the movement first, then measure the background and correct the
 * container if an edge has come inside the view. touchDragged records whether the touch has turned
 * into a drag.
 */
#include "title/level/LevelZoom.h"

#include <cmath>

#include "fenlow/cSprite.h"
#include "platform/gpu2d/Sprite.h"
#include "platform/gpu2d/TouchEvent.h"
#include "title/level/GameScreen.h"
#include "title/modes/HOClass.h"

namespace title {

namespace {

using platform::gpu2d::DisplayObject;
using platform::gpu2d::Sprite;
using platform::gpu2d::TouchPhase;

// Right edge of the view. pinch also uses it as a pivot, which counts on an unscaled background of
// this width.
constexpr float kCanvasWidth = 600.f;

}  // namespace

void LevelZoom::zoomEvent(platform::gpu2d::TouchEvent& event) {
    if (!s_.zoomContainer) return;
    const DisplayObject* scene = s_.zoomContainer.get();
    const auto began = event.getTouches(scene, TouchPhase::began);
    if (began.size() == 2) {
        s_.touchDragged = false;
    } else if (began.size() == 1) {
        s_.beganLocX = began[0]->globalX();
        s_.beganLocY = began[0]->globalY();
        s_.touchDragged = false;
    }
    // Three or more moving fingers match neither case and leave the scene as it is.
    const auto moved = event.getTouches(scene, TouchPhase::moved);
    if (moved.size() == 2)
        pinch(*moved[0], *moved[1]);
    else if (moved.size() == 1)
        pan(*moved[0]);
}

bool LevelZoom::scalingBack() const { return s_._HOClass && s_._HOClass->onScaleBack; }

void LevelZoom::pinch(const platform::gpu2d::Touch& a, const platform::gpu2d::Touch& b) {
    // A pinch counts as a drag at once, without a threshold, even while the play mode is scaling
    // the scene back.
    s_.touchDragged = true;
    if (scalingBack() || !s_._background) return;
    Sprite& box = *s_.zoomContainer;
    const DisplayObject* parent = box.parent();
    const auto curA = a.getLocation(parent), curB = b.getLocation(parent);
    const auto prevA = a.getPreviousLocation(parent), prevB = b.getPreviousLocation(parent);
    const double before = std::hypot(prevA.x - prevB.x, prevA.y - prevB.y);
    const double now = std::hypot(curA.x - curB.x, curA.y - curB.y);
    // Two fingers that were on one point give no ratio; the scale stays.
    const double ratio = before > 0 ? now / before : 1.0;

    float scale = float(box.scaleX() * ratio);
    if (scale < GameScreen::kMinZoom) scale = GameScreen::kMinZoom;
    if (scale > GameScreen::kMaxZoom) scale = GameScreen::kMaxZoom;
    box.setScaleX(scale);
    box.setScaleY(scale);

    // The pivot is the fingers' previous midpoint in the container's own coordinates, and it is
    // placed at their present midpoint: fingers at x 100 and 200 put it at 150.
    const auto localA = a.getPreviousLocation(&box), localB = b.getPreviousLocation(&box);
    box.setPivotX((localA.x + localB.x) / 2);
    box.setPivotY((localA.y + localB.y) / 2);
    box.setX((curA.x + curB.x) / 2);
    box.setY((curA.y + curB.y) / 2);

    // Measured after scale and position are set. An edge that has come inside is pinned by putting
    // pivot and position on the same border.
    const auto edges = s_._background->getBounds(parent);
    if (edges.left() > 0) {
        box.setPivotX(0);
        box.setX(0);
    } else if (edges.right() < kCanvasWidth) {
        box.setPivotX(kCanvasWidth);
        box.setX(kCanvasWidth);
    }
    const float bottom = float(s_._backgroundHeight);
    if (edges.top() > 0) {
        box.setPivotY(0);
        box.setY(0);
    } else if (edges.bottom() < bottom) {
        box.setPivotY(bottom);
        box.setY(bottom);
    }
}

void LevelZoom::pan(const platform::gpu2d::Touch& touch) {
    // Measured from where the finger began, so a slow drag adds up.
    if (std::abs(touch.globalX() - s_.beganLocX) > GameScreen::kDragThreshold || std::abs(touch.globalY() - s_.beganLocY) > GameScreen::kDragThreshold)
        s_.touchDragged = true;
    if (scalingBack() || !s_._background) return;
    Sprite& box = *s_.zoomContainer;
    const DisplayObject* parent = box.parent();
    const auto move = touch.getMovement(parent);
    box.setX(box.x() + move.x);
    box.setY(box.y() + move.y);
    // A step that would open a gap at an edge is dropped whole.
    const auto edges = s_._background->getBounds(parent);
    // With the left edge at -3, a step of 5 would bring it to 2, so it goes back to -3. Each axis
    // is undone by itself, which lets the scene slide along an edge.
    if (edges.left() > 0 || edges.right() < kCanvasWidth) box.setX(box.x() - move.x);
    if (edges.top() > 0 || edges.bottom() < float(s_._backgroundHeight)) box.setY(box.y() - move.y);
}

}  // namespace title
