/*
 * Maps stage coordinates to window pixels and turns window input into events on the display tree.
 * Changes of size or scale mode go through update, which works out the stage size and sends the
 * resize event. Drawing and hit tests both take their matrix from stageToWindow, so they agree. A
 * pointer action finds its target, settles hover and then sends its mouse event. Listeners may
 * change the tree during a dispatch, so weak pointers remember the press and the focus.
 */
#include "platform/runtime/Stage.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/KeyboardEvent.h"
#include "platform/runtime/MouseEvent.h"
#include "platform/runtime/TextField.h"

namespace platform::runtime {

// Sizes are at least 1, so stageToWindow never divides by zero, and a stage width of 0 can mean
// that no size was set yet.
Stage::Stage(int windowWidth, int windowHeight)
    : windowWidth_(std::max(1, windowWidth)),
      windowHeight_(std::max(1, windowHeight)),
      contentWidth_(windowWidth_),
      contentHeight_(windowHeight_) {
    update();
}

void Stage::setContentSize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    contentWidth_ = width;
    contentHeight_ = height;
    update();
}

void Stage::setFrameRate(double fps) {
    // std::clamp would let NaN through, since every comparison with it is false.
    if (std::isnan(fps)) return;
    frameRate_ = std::clamp(fps, 0.01, 1000.0);
}

void Stage::setScaleMode(ScaleMode mode) {
    scaleMode_ = mode;
    update();
}

void Stage::setAlign(Align align) { align_ = align; }

const char* Stage::scaleModeName(ScaleMode mode) {
    switch (mode) {
        case ScaleMode::ExactFit: return "exactFit";
        case ScaleMode::NoBorder: return "noBorder";
        case ScaleMode::NoScale: break;
    }
    return "noScale";
}

std::optional<Stage::ScaleMode> Stage::parseScaleMode(const std::string& name) {
    for (ScaleMode m : {ScaleMode::NoScale, ScaleMode::ExactFit, ScaleMode::NoBorder}) {
        if (name == scaleModeName(m)) return m;
    }
    return std::nullopt;
}

const char* Stage::alignName(Align align) { return align == Align::Bottom ? "B" : "TL"; }

std::optional<Stage::Align> Stage::parseAlign(const std::string& name) {
    if (name == "TL") return Align::TopLeft;
    if (name == "B") return Align::Bottom;
    return std::nullopt;
}

void Stage::update() {
    const int w = scaleMode_ == ScaleMode::NoScale ? windowWidth_ : contentWidth_;
    const int h = scaleMode_ == ScaleMode::NoScale ? windowHeight_ : contentHeight_;
    // In the scaled modes a window resize ends here: only the matrix changes, and listeners get no
    // event.
    if (w == stageWidth_ && h == stageHeight_) return;
    const bool first = stageWidth_ == 0;
    stageWidth_ = w;
    stageHeight_ = h;
    if (!first) {
        Event e(events::kResize);
        dispatchEvent(e);
    }
}

void Stage::resized(int width, int height) {
    if (width <= 0 || height <= 0) return;
    windowWidth_ = width;
    windowHeight_ = height;
    update();
}

Matrix Stage::stageToWindow() const {
    const float ww = float(windowWidth_), wh = float(windowHeight_);
    const float cw = float(contentWidth_), ch = float(contentHeight_);
    float sx = 1, sy = 1;
    if (scaleMode_ == ScaleMode::ExactFit) {
        sx = ww / cw;
        sy = wh / ch;
        return Matrix{sx, 0, 0, sy, 0, 0};
    }
    // The larger ratio covers the whole window. Content of 800 x 600 in a 1600 x 900 window has
    // ratios 2 and 1.5, so it is drawn at 2 as 1600 x 1200; Bottom then moves it by (0, -300),
    // which cuts off the top.
    if (scaleMode_ == ScaleMode::NoBorder) sx = sy = std::max(ww / cw, wh / ch);
    if (align_ == Align::TopLeft) return Matrix{sx, 0, 0, sy, 0, 0};
    // Bottom: centred across, resting on the bottom edge.
    return Matrix{sx, 0, 0, sy, (ww - cw * sx) / 2, wh - ch * sy};
}

bool Stage::boundsThrough(const Matrix& m, SDL_FRect& out) const {
    const float x0 = m.mapX(0, 0), y0 = m.mapY(0, 0);
    const float x1 = m.mapX(float(stageWidth_), float(stageHeight_)), y1 = m.mapY(float(stageWidth_), float(stageHeight_));
    out = SDL_FRect{std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)};
    return true;
}

DisplayObject* Stage::targetAt(float windowX, float windowY) {
    const Matrix inv = stageToWindow().inverted();
    DisplayObject* t = hitTarget(inv.mapX(windowX, windowY), inv.mapY(windowX, windowY));
    return t ? t : this;
}

void Stage::pointer(const PointerInput& p) {
    if (p.id != 0) return;  // the classic list sees the primary pointer only
    DisplayObject* target = targetAt(p.x, p.y);
    // Holds the target through the sends below, as a listener may take it off the stage and drop
    // its last owner.
    std::shared_ptr<DisplayObject> keep = target->weak_from_this().lock();
    const Matrix inv = stageToWindow().inverted();
    const SDL_FPoint stagePt{inv.mapX(p.x, p.y), inv.mapY(p.x, p.y)};

    auto send = [&](const char* type) {
        MouseEvent e(type);
        e.stageX = stagePt.x;
        e.stageY = stagePt.y;
        const SDL_FPoint local = target->globalToLocal(stagePt);
        e.localX = local.x;
        e.localY = local.y;
        e.buttonDown = buttonDown_;
        e.shiftKey = p.shift;
        e.ctrlKey = p.ctrl;
        e.altKey = p.alt;
        target->dispatchEvent(e);
    };

    // Hover goes first, so rollOver arrives before the mouse event, still with the button state
    // from before this action.
    updateHover(target, stagePt);
    switch (p.phase) {
        case PointerInput::Phase::Down: {
            buttonDown_ = true;
            downTarget_ = keep;
            auto field = std::dynamic_pointer_cast<TextField>(keep);
            // Focus moves before mouseDown is sent, so a listener can still override it. A press
            // on anything but an input field clears it.
            setFocus(field && field->type() == TextField::Type::Input ? field : nullptr);
            send(MouseEvent::kMouseDown);
            break;
        }
        case PointerInput::Phase::Move:
            updateCursor(target);
            send(MouseEvent::kMouseMove);
            break;
        case PointerInput::Phase::Up: {
            buttonDown_ = false;
            send(MouseEvent::kMouseUp);
            auto down = downTarget_.lock();
            // Cleared before the click is sent; the local shared pointer keeps the pressed object.
            // If that object was destroyed since the press, lock gave null and no click follows.
            downTarget_.reset();
            // A click needs the press and the release on the same object.
            if (down && down.get() == target) send(MouseEvent::kClick);
            break;
        }
    }
}

namespace {

// Whether `object` is in the tree under `root`, without touching `object`.
bool inTree(const DisplayObjectContainer& root, const DisplayObject* object) {
    for (const auto& child : root.children()) {
        if (child.get() == object) return true;
        if (const DisplayObjectContainer* box = child->asContainer(); box && inTree(*box, object)) return true;
    }
    return false;
}

}  // namespace

// Compares the old and new ancestor chains and tells just the objects that differ. Moving from one
// button to its neighbour in the same panel sends rollOut to the first and rollOver to the second;
// the panel and the stage get nothing.
void Stage::updateHover(DisplayObject* target, SDL_FPoint stagePoint) {
    std::vector<std::shared_ptr<DisplayObject>> now;
    for (DisplayObject* o = target; o; o = o->parent())
        if (auto kept = o->weak_from_this().lock()) now.push_back(std::move(kept));
    std::vector<std::shared_ptr<DisplayObject>> before;
    for (const DisplayObject* o : hovered_) {
        // An old pointer may dangle, so its address must be found in the tree before it is
        // dereferenced. An object taken off the stage meanwhile gets no rollOut.
        if (o != this && !inTree(*this, o)) continue;
        if (auto kept = const_cast<DisplayObject*>(o)->weak_from_this().lock()) before.push_back(std::move(kept));
    }
    // Replaced before sending, so a listener that brings on another pointer action compares
    // against the new chain.
    hovered_.clear();
    for (const auto& o : now) hovered_.push_back(o.get());
    const auto in = [](const std::vector<std::shared_ptr<DisplayObject>>& list, const DisplayObject* o) {
        return std::any_of(list.begin(), list.end(), [o](const auto& e) { return e.get() == o; });
    };
    const auto send = [&](DisplayObject& o, const char* type) {
        MouseEvent e(type, false);
        e.stageX = stagePoint.x;
        e.stageY = stagePoint.y;
        const SDL_FPoint local = o.globalToLocal(stagePoint);
        e.localX = local.x;
        e.localY = local.y;
        e.buttonDown = buttonDown_;
        o.dispatchEvent(e);
    };
    // rollOut runs from the innermost object outwards, rollOver from the outermost inwards.
    for (const auto& o : before)
        if (!in(now, o.get())) send(*o, MouseEvent::kRollOut);
    for (auto it = now.rbegin(); it != now.rend(); ++it)
        if (!in(before, it->get())) send(**it, MouseEvent::kRollOver);
}

void Stage::updateCursor(const DisplayObject* target) {
    bool hand = false;
    for (const DisplayObject* o = target; o && !hand; o = o->parent()) hand = o->showsHandCursor();
    if (hand == handCursor_) return;
    handCursor_ = hand;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    // SDL frees its cursors when it stops, and ignores one it no longer knows.
    static SDL_Cursor* shown = nullptr;
    SDL_Cursor* next = SDL_CreateSystemCursor(hand ? SDL_SYSTEM_CURSOR_HAND : SDL_SYSTEM_CURSOR_ARROW);
    if (!next) return;  // a dummy video driver has no cursors
    SDL_SetCursor(next);
    if (shown) SDL_FreeCursor(shown);
    shown = next;
}

void Stage::setFocus(const std::shared_ptr<TextField>& field) {
    auto old = focus_.lock();
    if (old == field) return;
    // Stored before the events go out. If a focusOut listener moves the focus again, the check
    // below finds another field and skips the outdated focusIn.
    focus_ = field;
    if (old) old->dispatchEvent(events::kFocusOut);
    if (field && focus_.lock() == field) field->dispatchEvent(events::kFocusIn);
}

void Stage::typeText(const std::string& utf8) {
    if (auto field = focus_.lock()) field->typeText(utf8);
}

bool Stage::dispatchKey(const KeyInput& key) {
    if (auto field = focus_.lock(); field && key.down) {
        if (key.keyCode == 8) field->eraseLastCharacter();
        else if (key.keyCode == 13) setFocus(nullptr);
    }
    // The stage gets the key event even when the field has used the key; after Enter its listeners
    // already see the focus gone.
    KeyboardEvent e(key.down ? KeyboardEvent::kKeyDown : KeyboardEvent::kKeyUp, key.keyCode, key.charCode);
    e.shiftKey = key.shift;
    e.ctrlKey = key.ctrl;
    e.altKey = key.alt;
    return dispatchEvent(e);
}

void Stage::draw(render::Renderer& renderer) { renderTree(renderer, stageToWindow(), 1.f); }

namespace {

void collect(const DisplayObject& o, std::vector<VisibleText>& out, int& depth) {
    if (!o.visible() || o.alpha() <= 0) return;
    std::string text;
    if (o.shownText(text)) {
        const SDL_FRect b = o.getBounds(nullptr);
        out.push_back(VisibleText{text, b.x, b.y, b.w, b.h, depth});
    }
    // Each visible object takes a number, with or without text, and parents come before children.
    // A sprite holding text A, followed by text B, gives 0 to the sprite, 1 to A and 2 to B. A
    // hidden object ends its branch, which takes no numbers.
    ++depth;
    if (const auto* c = o.asContainer()) {
        for (auto& k : c->children()) collect(*k, out, depth);
    }
}

}  // namespace

void Stage::collectVisibleTexts(std::vector<VisibleText>& out) {
    int depth = 0;
    for (auto& c : children()) collect(*c, out, depth);
}

}  // namespace platform::runtime
