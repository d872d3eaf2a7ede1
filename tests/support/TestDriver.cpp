/*
 * Owns an Application and the ScriptRunner on it, and passes test calls on to the runner. A
 * command that returns false has put its reason in error_ through fail, and later successes do not
 * clear it. Lookups work on a dump of the display trees or on the live stage objects, and tapNode
 * joins the two halves by turning a found node into a tap. The folders outlive the application,
 * which may still write to them while it closes.
 */
#include "TestDriver.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "platform/render/Renderer.h"
#include "platform/runtime/FileStorage.h"
#include "platform/runtime/LocalStore.h"

using platform::runtime::Application;
using platform::runtime::AppOptions;
using platform::runtime::DisplayObject;
using platform::runtime::ScriptRunner;
using platform::runtime::Value;
using platform::runtime::VisibleText;

namespace fs = std::filesystem;

namespace {

// Tests the node itself, then its children depth first, and returns a copy, so the hit stays valid
// after the dump it came from is gone.
std::optional<Value> findIn(const Value& node, const std::string& name) {
    if (!node.isObject()) return std::nullopt;
    if (node.get("name").toText() == name) return node;
    const Value& kids = node.get("children");
    for (size_t i = 0; i < kids.size(); ++i) {
        if (auto hit = findIn(kids.at(i), name)) return hit;
    }
    return std::nullopt;
}

// The same order of search over live objects: the result is shared with the tree, so it follows
// later changes, unlike a node from a dump.
std::shared_ptr<DisplayObject> findObject(const std::shared_ptr<DisplayObject>& o, const std::string& name) {
    if (!o) return nullptr;
    if (o->name() == name) return o;
    if (auto* c = o->asContainer()) {
        for (auto& k : c->children()) {
            if (auto hit = findObject(k, name)) return hit;
        }
    }
    return nullptr;
}

}  // namespace

// The storage folders stay empty in these options, which makes the constructor create temporary
// ones.
TestDriver::Options TestDriver::packaged() {
    Options o;
    o.appDir = QX_APP_DIR;
    return o;
}

TestDriver::TestDriver() : TestDriver(Options{}) {}

TestDriver::TestDriver(Options o) {
    // One temporary folder serves both uses and is made when either is not given; a folder the
    // caller named is used as it is.
    if (o.storageDir.empty() || o.documentsDir.empty()) {
        // mkdtemp writes the unique name over the six X's in the string's own buffer, so the
        // pattern cannot be const.
        std::string pattern = (fs::temp_directory_path() / "qxtest-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder in " + pattern);
        temp_ = pattern;
    }
    storage_ = o.storageDir.empty() ? temp_ + "/storage" : o.storageDir;
    documents_ = o.documentsDir.empty() ? temp_ + "/documents" : o.documentsDir;
    fs::create_directories(storage_);
    fs::create_directories(documents_);

    AppOptions opts;
    opts.headless = true;
    opts.windowWidth = o.width;
    opts.windowHeight = o.height;
    opts.storageDir = storage_;
    opts.documentsDir = documents_;
    opts.appDir = o.appDir;
    opts.seed = o.seed;
    // Set for the default seed 0 as well, so a run without a chosen seed still passes a fixed one.
    opts.seedSet = true;
    opts.frames = o.frameLimit;
    opts.title = "qxtest";
    app_ = std::make_unique<Application>(opts);
    runner_ = std::make_unique<ScriptRunner>(*app_);
}

TestDriver::~TestDriver() {
    // The runner refers to the application and goes first. The temporary folder can go only after
    // the stores are closed.
    runner_.reset();
    app_.reset();  // a clean exit: stores reach disk
    platform::runtime::LocalStore::closeAll();
    platform::runtime::FileStorage::reset();
    if (!temp_.empty()) {
        std::error_code ec;
        // The form with an error code does not throw when a file cannot be removed, as a
        // destructor must not. Folders given by the caller stay.
        fs::remove_all(temp_, ec);
    }
}

bool TestDriver::fail(const std::string& why) {
    error_ = why;
    return false;
}

// fail runs only when the runner returns false, and itself returns false, so one expression
// records the message and gives the result. The commands below follow the same pattern.
bool TestDriver::frames(int n) { return runner_->frames(n) || fail("the run stopped"); }
void TestDriver::down(float x, float y, int id) { runner_->down(x, y, id); }
void TestDriver::move(float x, float y, int id) { runner_->move(x, y, id); }
void TestDriver::up(float x, float y, int id) { runner_->up(x, y, id); }
bool TestDriver::tap(float x, float y) { return runner_->tap(x, y) || fail("the run stopped"); }
bool TestDriver::drag(float x1, float y1, float x2, float y2, int n) {
    return runner_->drag(x1, y1, x2, y2, n) || fail("the run stopped");
}
bool TestDriver::pinch(float cx, float cy, float d1, float d2, int n) {
    return runner_->pinch(cx, cy, d1, d2, n) || fail("the run stopped");
}
bool TestDriver::key(const std::string& name) {
    std::string why;
    // The runner fills `why` before the right-hand side is evaluated, so fail sees the finished
    // message.
    return runner_->key(name, &why) || fail(why);
}
void TestDriver::text(const std::string& utf8) { runner_->text(utf8); }
void TestDriver::activate() { runner_->activate(); }
void TestDriver::deactivate() { runner_->deactivate(); }
bool TestDriver::waitText(const std::string& text, int maxFrames) {
    std::string why;
    return runner_->waitText(text, maxFrames, &why) || fail(why);
}
bool TestDriver::tapText(const std::string& text) {
    std::string why;
    return runner_->tapText(text, &why) || fail(why);
}
bool TestDriver::screenshot(const std::string& file) {
    std::string why;
    return runner_->screenshot(file, &why) || fail(why);
}
bool TestDriver::dump(const std::string& file) {
    std::string why;
    return runner_->dump(file, &why) || fail(why);
}

bool TestDriver::runScript(const std::string& text) {
    const auto r = runner_->runText(text, "script");
    // Only the status Failed counts as a failure; a script that ends with another status gives
    // true.
    if (r.status == ScriptRunner::Status::Failed) return fail(r.message);
    return true;
}

Value TestDriver::dumpValue() const { return runner_->dumpValue(); }

std::optional<VisibleText> TestDriver::findText(const std::string& text) const { return runner_->findText(text); }

std::optional<Value> TestDriver::findNode(const std::string& name) const {
    const Value d = dumpValue();
    // A name present in both trees gives the engine's node. Each call takes a new dump, so a node
    // kept from before does not follow the screen.
    if (auto hit = findIn(d.get("engine"), name)) return hit;
    return findIn(d.get("stage"), name);
}

std::shared_ptr<DisplayObject> TestDriver::findStageObject(const std::string& name) const {
    for (auto& c : app_->stage().children()) {
        if (auto hit = findObject(c, name)) return hit;
    }
    return nullptr;
}

bool TestDriver::tapNode(const std::string& name) {
    auto node = findNode(name);
    if (!node) return fail("no display object named \"" + name + "\"");
    // The bounds are x, y, width and height: 100, 200, 50, 20 gives a tap at 125, 210.
    const Value& b = node->get("bounds");
    return tap(float(b.at(0).toNumber() + b.at(2).toNumber() / 2), float(b.at(1).toNumber() + b.at(3).toNumber() / 2));
}

std::vector<uint32_t> TestDriver::pixels(int x, int y, int w, int h) {
    // Drawn first, so that the pixels show the present state and not the last frame's picture.
    app_->draw();
    SDL_Rect r{x, y, w, h};
    return app_->renderer().readPixels(&r);
}

// Each call draws the whole picture again, so for many points one call of pixels over their area
// costs less. at(0) throws if nothing was read.
uint32_t TestDriver::pixel(int x, int y) { return pixels(x, y, 1, 1).at(0); }

Value TestDriver::store(const std::string& name) const {
    return platform::runtime::LocalStore::getLocal(name)->data();
}
