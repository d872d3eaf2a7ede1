/*
 * Drives a display tree from the native stage's keys, queued pointer input and the main loop's
 * clock, and draws it through a renderer. Pointer input waits in queue_ until advanceTime, which
 * delivers touches first, then enterFrame events, then moves the juggler and the statistics.
 * Nothing advances before start(), and dispose() ends the engine for good. Listeners may dispose
 * of the engine in the middle of a frame, so the frame steps test disposed_ again after running
 * them. Drawing is a separate call that maps the stage's canvas onto the viewport.
 */
#include "platform/gpu2d/Engine.h"

#include <algorithm>
#include <set>

#include "platform/gpu2d/EnterFrameEvent.h"
#include "platform/gpu2d/Painter.h"
#include "platform/gpu2d/StatsDisplay.h"
#include "platform/gpu2d/TextField.h"
#include "platform/gpu2d/TouchEvent.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/KeyboardEvent.h"
#include "platform/runtime/MainLoop.h"

namespace platform::gpu2d {

namespace {

// Holds the engine created last; a function-local static is ready whenever it is first asked for.
Engine*& currentEngine() {
    static Engine* e = nullptr;
    return e;
}

// Passed time is capped so a stall (a debugger, a dragged window) does not
// make animations jump.
constexpr double kMaxPassedTime = 1.0;

// Collects the objects listening for enterFrame, top-down, before any runs;
// branches without one are not entered.
void collectFrameListeners(DisplayObject& o, std::vector<std::shared_ptr<DisplayObject>>& out) {
    if (o.frameListenersBelow() == 0) return;
    if (o.listensForEnterFrame()) {
        // The shared pointers keep the collected objects alive while earlier listeners change the
        // tree.
        if (auto sp = o.weak_from_this().lock()) out.push_back(std::move(sp));
    }
    if (auto* s = o.asContainer()) {
        for (auto& c : s->children()) collectFrameListeners(*c, out);
    }
}

// Dispatches a bubbling event from `target` up, skipping objects that have
// already had it from another touch target of the same batch.
void dispatchOnce(DisplayObject& target, runtime::Event& event, std::set<const DisplayObject*>& visited);

// The base class brings dispatchAlong into scope; no object of this type is made.
class ChainDispatch : public DisplayObject {
public:
    static void run(DisplayObject& target, runtime::Event& event, std::set<const DisplayObject*>& visited) {
        if (visited.count(&target)) return;
        std::vector<runtime::EventDispatcher*> chain;
        visited.insert(&target);
        for (DisplayObject* o = target.parent(); o; o = o->parent()) {
            // With two touched buttons in one panel, the first event reaches button, panel and
            // stage, and the second stops at its own button.
            if (visited.count(o)) break;  // everything above was reached already
            visited.insert(o);
            chain.push_back(o);
        }
        dispatchAlong(target, chain, event);
    }
};

void dispatchOnce(DisplayObject& target, runtime::Event& event, std::set<const DisplayObject*>& visited) {
    ChainDispatch::run(target, event, visited);
}

}  // namespace

Engine::Engine(RootFactory rootClass, runtime::EventDispatcher* nativeStage, const Rectangle& viewport,
               render::Renderer* renderer)
    : rootClass_(std::move(rootClass)), nativeStage_(nativeStage), viewport_(viewport), renderer_(renderer) {
    // The stage takes its canvas size from the first viewport. setViewport leaves that size alone,
    // so a later viewport scales the picture instead of changing the layout.
    float w = viewport.width > 0 ? viewport.width : 600.f;
    float h = viewport.height > 0 ? viewport.height : 1024.f;
    stage_ = std::make_shared<Stage>(w, h);
    // Gives the viewport a real size, because windowToCanvas divides by it.
    if (viewport_.isEmpty()) viewport_ = {0, 0, w, h};
    currentEngine() = this;
    addEventListener(runtime::events::kEnterFrame, runtime::EventListener([this](runtime::Event&) { nextFrame(); }));
    if (nativeStage_) {
        keyListener_ = runtime::EventListener([this](runtime::Event& e) {
            auto* k = dynamic_cast<runtime::KeyboardEvent*>(&e);
            if (!k) return;
            // keyEvent returns false when a listener on the stage cancelled the key; the native
            // event is then cancelled too.
            if (!keyEvent(e.type(), k->keyCode, k->charCode, k->shiftKey, k->ctrlKey, k->altKey)) e.preventDefault();
        });
        nativeStage_->addEventListener(runtime::events::kKeyDown, keyListener_);
        nativeStage_->addEventListener(runtime::events::kKeyUp, keyListener_);
    }
    if (auto* app = runtime::Application::instance()) {
        app->addLayer(this, kLayerZ);
        registeredLayer_ = true;
    }
    // The root comes once the context exists: after the creator's code has run.
    if (auto* loop = runtime::MainLoop::current()) {
        // The posted task can outlive the engine, so it holds a weak handle that expires with
        // alive_ and touches this only while that still locks.
        std::weak_ptr<bool> alive = alive_;
        loop->post([this, alive] {
            if (alive.lock()) initialize();
        });
    }
}

Engine::~Engine() {
    // Returns at once if the owner has already disposed of the engine.
    dispose();
    *alive_ = false;
}

Engine* Engine::current() { return currentEngine(); }

render::Renderer* Engine::activeRenderer() const {
    // A renderer handed to the constructor takes precedence over the application's.
    if (renderer_) return renderer_;
    if (auto* app = runtime::Application::instance()) return &app->renderer();
    return nullptr;
}

void Engine::hookRenderer() {
    render::Renderer* r = activeRenderer();
    // Called from several places, so a renderer that is already hooked is not hooked twice.
    if (!r || r == hookedRenderer_) return;
    hookedRenderer_ = r;
    std::weak_ptr<bool> alive = alive_;
    restoredHook_ = r->onContextRestored([this, alive] {
        auto a = alive.lock();
        if (!a || !*a || disposed_) return;
        // The context is back, so advanceTime need not restore it again.
        restorePending_ = false;
        // A restored context is announced with the same event as the first one, so its listeners
        // can run more than once.
        dispatchEvent(std::string(kContext3DCreate));
    });
}

// Reached from the posted task, advanceTime and draw, whichever comes first; later calls do
// nothing.
void Engine::initialize() {
    if (initialized_ || disposed_) return;
    // Set before the events go out, so a listener that leads back here does not build a second
    // root.
    initialized_ = true;
    hookRenderer();
    dispatchEvent(std::string(kContext3DCreate));
    if (rootClass_ && !root_) {
        root_ = rootClass_();
        // A factory that returns null leaves the stage empty, and kRootCreated is not sent.
        if (root_) {
            stage_->addChild(root_);
            dispatchEvent(std::string(kRootCreated));
        }
    }
}

void Engine::start() {
    if (disposed_) return;
    started_ = true;
    shown_ = true;
    // Frame time starts again from now: no jump after a pause.
    auto* loop = runtime::MainLoop::current();
    // A negative time means no reading yet; nextFrame then counts its first frame as 0 seconds.
    lastTime_ = loop ? loop->now() : -1;
}

void Engine::stop(bool suspendRendering) {
    started_ = false;
    if (suspendRendering) shown_ = false;
    // Drops waiting input, so old touches do not arrive after a restart.
    queue_.clear();
}

void Engine::dispose() {
    if (disposed_) return;
    stop();
    // Set before the teardown below, so calls that come back into the engine from it return early.
    disposed_ = true;
    if (nativeStage_ && keyListener_) {
        nativeStage_->removeEventListener(runtime::events::kKeyDown, keyListener_);
        nativeStage_->removeEventListener(runtime::events::kKeyUp, keyListener_);
    }
    if (registeredLayer_) {
        if (auto* app = runtime::Application::instance()) app->removeLayer(this);
        registeredLayer_ = false;
    }
    restoredHook_.reset();
    removeEventListeners();
    juggler_.purge();
    touches_.clear();
    stats_.reset();
    stage_->dispose();
    stage_->removeChildren();
    root_.reset();
    // A newer engine may have taken the slot, and it must stay current.
    if (currentEngine() == this) currentEngine() = nullptr;
}

void Engine::setViewport(const Rectangle& v) {
    // Keeps the last usable viewport, so the divisions in windowToCanvas stay valid.
    if (v.isEmpty()) return;
    viewport_ = v;
}

// Each axis scales on its own. A 600 x 1024 stage in a 300 x 512 viewport at (10, 20) has scale
// 0.5, so canvas (600, 1024) lands on window (310, 532); windowToCanvas goes the other way.
Matrix Engine::canvasToWindow() const {
    return {viewport_.width / stage_->stageWidth(), 0, 0, viewport_.height / stage_->stageHeight(), viewport_.x,
            viewport_.y};
}

Point Engine::windowToCanvas(float x, float y) const {
    return {(x - viewport_.x) * stage_->stageWidth() / viewport_.width,
            (y - viewport_.y) * stage_->stageHeight() / viewport_.height};
}

void Engine::setShowStats(bool show) {
    statsShown_ = show;
    if (show && !stats_) stats_ = std::make_shared<StatsDisplay>();
    // Hiding drops the display, so showing it again starts with a new one.
    if (!show) stats_.reset();
}

std::string Engine::contextDriverInfo() const {
    render::Renderer* r = activeRenderer();
    if (disposed_ || !r) return "Disposed";
    return r->driverInfo();
}

bool Engine::contextLost() const {
    render::Renderer* r = activeRenderer();
    return disposed_ || !r || r->contextLost();
}

void Engine::simulateContextLoss() {
    render::Renderer* r = activeRenderer();
    if (!r || disposed_) return;
    // Hooked before the loss, so the restore that follows is noticed.
    hookRenderer();
    r->simulateContextLoss();
    // The next advanceTime restores the context.
    restorePending_ = true;
}

void Engine::nextFrame() {
    if (!started_ || disposed_) return;
    double now = 0;
    bool haveClock = false;
    if (auto* loop = runtime::MainLoop::current()) {
        now = loop->now();
        haveClock = true;
    }
    // Without a main loop there is no clock, so each frame counts as a sixtieth of a second.
    double passed = 1.0 / 60.0;
    if (haveClock) {
        passed = lastTime_ < 0 ? 0.0 : now - lastTime_;
        lastTime_ = now;
    }
    advanceTime(passed);
}

void Engine::advanceTime(double seconds) {
    if (!started_ || disposed_) return;
    // A listener may let go of the engine's last owner (a title that quits
    // from its own button): the engine ends after its frame, not inside it.
    const std::shared_ptr<Engine> self = weak_from_this().lock();
    // A frame can arrive before the posted task has run.
    initialize();
    if (restorePending_) {
        if (render::Renderer* r = activeRenderer()) r->restoreContext();
        restorePending_ = false;
    }
    // A stall of 5 seconds counts as 1, and a clock that steps back counts as 0.
    seconds = std::clamp(seconds, 0.0, kMaxPassedTime);
    // Touches go first, so this frame's listeners and tweens already see what they changed.
    processTouches();
    if (disposed_) return;
    std::vector<std::shared_ptr<DisplayObject>> listeners;
    collectFrameListeners(*stage_, listeners);
    // The list was fixed beforehand: an object removed by an earlier listener still gets this
    // frame's event, and one added now waits for the next frame.
    for (auto& o : listeners) {
        if (disposed_) return;
        EnterFrameEvent e(seconds);
        o->dispatchEvent(e);
    }
    if (disposed_) return;
    juggler_.advanceTime(seconds);
    if (stats_) stats_->update(seconds);
}

bool Engine::keyEvent(const std::string& type, uint32_t keyCode, uint32_t charCode, bool shift, bool ctrl,
                      bool alt) {
    // True means not cancelled, so a stopped engine leaves the key to the native stage.
    if (!started_ || disposed_) return true;
    const std::shared_ptr<Engine> self = weak_from_this().lock();
    runtime::KeyboardEvent e(type, keyCode, charCode);
    e.shiftKey = shift;
    e.ctrlKey = ctrl;
    e.altKey = alt;
    return stage_->dispatchEvent(e);
}

void Engine::pointer(const runtime::PointerInput& p) {
    if (!started_ || disposed_) return;
    // Stored in window units and converted when the queue is processed, with the viewport of that
    // moment.
    queue_.push_back(p);
}

std::shared_ptr<Touch> Engine::findTouch(int id) const {
    for (auto& t : touches_) {
        if (t->id() == id) return t;
    }
    return nullptr;
}

// Applies one input to the list of touches and notes in changed which ones it affected. With
// multitouch off, a second finger changes nothing and so causes no event.
void Engine::applyInput(const runtime::PointerInput& in, std::vector<std::shared_ptr<Touch>>& changed) {
    using Phase = runtime::PointerInput::Phase;
    Point c = windowToCanvas(in.x, in.y);
    auto existing = findTouch(in.id);
    if (!multitouch_ && !existing) {
        // One finger at a time: others are ignored while one is down.
        for (auto& t : touches_) {
            if (t->id() != in.id && t->id() != kMirrorTouchId) return;
        }
    }
    auto mark = [&](const std::shared_ptr<Touch>& t) {
        // One input can affect both a finger and its mirror, but each is listed once per batch.
        if (std::find(changed.begin(), changed.end(), t) == changed.end()) changed.push_back(t);
    };
    auto touchAt = [&](int id, Point at, Phase phase) {
        auto t = findTouch(id);
        // A second Down for a finger already held falls through and counts as a move.
        if (phase == Phase::Down && !t) {
            // The target is looked up once, when the finger goes down, and stays with the touch
            // however far it moves.
            DisplayObject* hit = stage_->hitTest(at);
            std::weak_ptr<DisplayObject> target;
            if (hit) target = hit->weak_from_this();
            // A touch that hits nothing goes to the stage, so its listeners still hear of it.
            if (target.expired()) target = stage_;
            t = std::make_shared<Touch>(id, at.x, at.y, TouchPhase::began, target);
            touches_.push_back(t);
            mark(t);
            return;
        }
        if (!t) return;  // a mouse moving with no button down
        t->moveTo(at.x, at.y);
        t->setPhase(phase == Phase::Up ? TouchPhase::ended : TouchPhase::moved);
        mark(t);
    };
    touchAt(in.id, c, in.phase);
    if (simulateMultitouch_ && multitouch_ && in.id == 0) {
        // Reflected through the centre of the stage: on a 600 x 1024 stage, (100, 200) gives (500,
        // 824).
        Point mirror{stage_->stageWidth() - c.x, stage_->stageHeight() - c.y};
        auto m = findTouch(kMirrorTouchId);
        // An Up comes through here even without Ctrl, so a mirrored finger lifts together with the
        // real one.
        if (in.ctrl || in.phase == Phase::Up) {
            // The second branch covers Ctrl pressed in mid-drag: the mirrored finger goes down at
            // the current mirror point.
            if (m || in.phase == Phase::Down) touchAt(kMirrorTouchId, mirror, in.phase);
            else if (in.ctrl && findTouch(0)) touchAt(kMirrorTouchId, mirror, Phase::Down);
        } else if (m) {
            // Ctrl released: the second finger lifts.
            touchAt(kMirrorTouchId, {m->globalX(), m->globalY()}, Phase::Up);
        }
    }
}

void Engine::processTouches() {
    if (queue_.empty()) return;
    // Works on its own copy, so input that arrives from a listener waits for the next frame.
    auto queue = std::move(queue_);
    queue_.clear();
    // A batch holds at most one change per touch; the touches of one batch
    // share one event, so a pinch arrives with both fingers moved.
    size_t i = 0;
    while (i < queue.size() && !disposed_) {
        std::vector<std::shared_ptr<Touch>> changed;
        std::set<int> ids;
        bool shift = false, ctrl = false;
        // A finger's second change starts a new batch. Inputs of fingers 0, 1, 0 make two batches,
        // {0, 1} and {0}, so a press and release within one frame are both seen.
        while (i < queue.size() && !ids.count(queue[i].id)) {
            ids.insert(queue[i].id);
            // One event covers the batch, so a modifier held during one of its inputs counts for
            // the whole.
            shift = shift || queue[i].shift;
            ctrl = ctrl || queue[i].ctrl;
            applyInput(queue[i], changed);
            ++i;
        }
        // Fingers still down but unchanged are reported as stationary, not with their previous
        // phase.
        for (auto& t : touches_) {
            if (std::find(changed.begin(), changed.end(), t) == changed.end()) t->setPhase(TouchPhase::stationary);
        }
        if (!changed.empty()) dispatchTouches(changed, shift, ctrl);
        // Ended touches go after the dispatch, so listeners still get to see the ended phase.
        touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                      [](const std::shared_ptr<Touch>& t) { return t->phase() == TouchPhase::ended; }),
                       touches_.end());
    }
}

void Engine::dispatchTouches(const std::vector<std::shared_ptr<Touch>>& changed, bool shift, bool ctrl) {
    // Copies every touch, including unmoved ones, so an ancestor shared by several targets learns
    // of all fingers from the one event it gets.
    std::vector<Touch> snapshot;
    for (auto& t : touches_) snapshot.push_back(*t);
    std::set<const DisplayObject*> visited;
    for (auto& t : changed) {
        // The touch holds its target weakly; if that is gone, there is no one to tell.
        auto target = t->target();
        if (!target) continue;
        // Keep the chain alive while listeners change the tree.
        std::vector<std::shared_ptr<DisplayObject>> keep;
        for (DisplayObject* o = target.get(); o; o = o->parent()) {
            if (auto sp = o->weak_from_this().lock()) keep.push_back(std::move(sp));
        }
        TouchEvent e(snapshot, shift, ctrl);
        dispatchOnce(*target, e, visited);
        if (disposed_) return;
    }
}

// True when the viewport reaches every edge of the output, so clearing it all loses nothing
// outside. While the renderer draws into a target of its own, the answer is false.
bool Engine::coversOutput(const render::Renderer& renderer) const {
    if (!drawing() || renderer.contextLost() || renderer.target()) return false;
    return viewport_.x <= 0 && viewport_.y <= 0 && viewport_.right() >= float(renderer.width()) &&
           viewport_.bottom() >= float(renderer.height());
}

void Engine::draw(render::Renderer& renderer) {
    // Reset first, so a skipped frame reports 0 draws.
    lastDrawCount_ = 0;
    if (!drawing()) return;
    if (renderer.contextLost()) return;
    initialize();
    Matrix base = canvasToWindow();
    Painter painter(renderer, base, renderer.width(), renderer.height());
    Rectangle canvas{0, 0, stage_->stageWidth(), stage_->stageHeight()};
    const bool clears = coversOutput(renderer);
    if (clears) {
        // The stage colour is the frame's one clear.
        renderer.clear(render::Color::fromRgb(stage_->color()));
        painter.pushClip(canvas);
    } else {
        painter.pushClip(canvas);
        // Fills just the canvas area, which keeps what is already drawn around the viewport;
        // BlendMode::none replaces what lies beneath it.
        painter.drawRect(canvas, Matrix{}, stage_->color(), 1.f, BlendMode::none);
    }
    stage_->render(painter, Matrix{}, 1.f);
    // Rendered after the stage, so the statistics lie on top.
    if (stats_) stats_->render(painter, Matrix{}, 1.f);
    painter.popClip();
    // Sends what the painter still holds before the renderer's clip is lifted.
    painter.flush();
    renderer.setClip(nullptr);
    // The clear bypasses the painter, so it is added by hand.
    lastDrawCount_ = painter.drawCount() + (clears ? 1 : 0);
}

runtime::Value Engine::dumpNode(DisplayObject& o, bool ink) {
    runtime::Value n = runtime::Value::object();
    n["type"] = o.typeName();
    n["name"] = o.name();
    n["visible"] = o.visible();
    n["touchable"] = o.touchable();
    n["alpha"] = double(o.alpha());
    // Goes through the stage to the window, so bounds and ink are in window units, the same as
    // pointer input.
    const Matrix m = canvasToWindow() * o.getTransformationMatrix(stage_.get());
    auto box = [](const Rectangle& r) {
        runtime::Value v = runtime::Value::array();
        for (float f : {r.x, r.y, r.width, r.height}) v.push(double(f));
        return v;
    };
    n["bounds"] = box(o.boundsUnder(m));
    o.describe(n);
    // A text's drawn pixels, so a check can tell what the player reads from its box.
    auto* t = ink ? dynamic_cast<TextField*>(&o) : nullptr;
    if (t && o.visible() && !t->text().empty()) {
        n["whole"] = t->showsWhole();
        const Rectangle drawn = t->inkBounds();
        // Text that draws no pixels still reports "whole" but has no "ink".
        if (drawn.width > 0) {
            float l = 1e9f, top = 1e9f, r = -1e9f, bottom = -1e9f;
            for (const auto& [x, y] : {std::pair{drawn.x, drawn.y}, std::pair{drawn.x + drawn.width, drawn.y},
                                       std::pair{drawn.x, drawn.y + drawn.height},
                                       std::pair{drawn.x + drawn.width, drawn.y + drawn.height}}) {
                // All four corners are mapped, since a rotated text can have any of them
                // outermost.
                const Point p = m.map(x, y);
                l = std::min(l, p.x), top = std::min(top, p.y), r = std::max(r, p.x), bottom = std::max(bottom, p.y);
            }
            n["ink"] = box({l, top, r - l, bottom - top});
        }
    }
    // Leaves get an empty array, so a reader can walk "children" without checking for it.
    runtime::Value kids = runtime::Value::array();
    if (auto* s = dynamic_cast<Sprite*>(&o)) {
        for (auto& c : s->children()) kids.push(dumpNode(*c, ink));
    }
    n["children"] = kids;
    return n;
}

runtime::Value Engine::dumpTree() {
    // A disposed engine gives a default Value in place of a tree.
    if (disposed_) return runtime::Value();
    return dumpNode(*stage_, false);
}

runtime::Value Engine::dumpTreeWithInk() {
    if (disposed_) return runtime::Value();
    return dumpNode(*stage_, true);
}

void Engine::collectVisibleTexts(std::vector<runtime::VisibleText>& out) {
    if (!drawing()) return;
    // Counts visited objects and never goes back down, so it gives visiting order, not nesting:
    // stage 1, panel 2, its text 3, the panel's next sibling 4.
    int depth = 0;
    Matrix base = canvasToWindow();
    std::function<void(DisplayObject&)> walk = [&](DisplayObject& o) {
        // Returning here leaves out everything below a hidden object, as render does.
        if (!o.visible() || !(o.alpha() > 0.f)) return;
        ++depth;
        if (auto* t = dynamic_cast<TextField*>(&o)) {
            if (!t->text().empty()) {
                Rectangle b = o.boundsUnder(base * o.getTransformationMatrix(stage_.get()));
                out.push_back(runtime::VisibleText{t->text(), b.x, b.y, b.width, b.height, depth});
            }
        }
        if (auto* s = o.asContainer()) {
            for (auto& c : s->children()) walk(*c);
        }
    };
    walk(*stage_);
}

}  // namespace platform::gpu2d
