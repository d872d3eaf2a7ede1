// A small module for the loader's tests, built more than once under
// different names (PROBE_ID) the way the titles share one engine.
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>

#include "ModuleStatics.h"
#include "platform/audio/Sound.h"
#include "platform/runtime/Dynamic.h"
#include "platform/runtime/MainLoop.h"
#include "platform/runtime/ModuleEntry.h"
#include "platform/runtime/ModuleLoader.h"
#include "platform/runtime/Sprite.h"
#include "platform/runtime/Stage.h"
#include "platform/runtime/Timer.h"

using namespace platform::runtime;
using testmodules::ModuleStatics;

namespace {

int documents = 0;
int frames = 0;
int afterUnloadRequest = 0;
int keysHeard = 0;
std::weak_ptr<Sprite> document;
// Platform objects the module made and holds until its statics end.
std::shared_ptr<platform::audio::Sound> leftSound;
std::shared_ptr<Timer> leftTimer;

class ProbeDocument : public Sprite {
public:
    ProbeDocument() {
        if (PROBE_BROKEN) throw std::runtime_error(std::string(PROBE_ID) + " refuses to start");
        ++documents;
        setName(std::string("probe-") + PROBE_ID);
        addEventListener(events::kEnterFrame, [](Event&) { ++frames; });
    }
    ~ProbeDocument() override {
        // As a title does when it ends: its key listener leaves the stage.
        if (keyStage) keyStage->removeEventListener(events::kKeyDown, keyListener);
    }
    // A listener whose code is this module's, on the host's stage.
    void listenToStageKeys() {
        keyStage = stage();
        if (!keyStage) return;
        keyListener = EventListener([](Event&) { ++keysHeard; });
        keyStage->addEventListener(events::kKeyDown, keyListener);
    }

    // A module of its own, as the launcher holds a title: it ends with this document.
    void hold(const std::string& path) {
        held = std::make_unique<ModuleLoader>();
        held->load(path);
    }

private:
    Stage* keyStage = nullptr;
    EventListener keyListener;
    std::unique_ptr<ModuleLoader> held;
};

std::shared_ptr<DynamicObject> makeApi() {
    auto api = std::make_shared<DynamicObject>();
    api->property("id", [] { return Value(PROBE_ID); });
    api->property("documents", [] { return Value(documents); });
    api->property("frames", [] { return Value(frames); });
    api->property("keysHeard", [] { return Value(keysHeard); });
    api->method("hold", [](const std::vector<Value>& args) {
        if (auto d = std::static_pointer_cast<ProbeDocument>(document.lock())) d->hold(args.at(0).toText());
        return Value();
    });
    api->method("listenToStageKeys", [](const std::vector<Value>&) {
        if (auto d = std::static_pointer_cast<ProbeDocument>(document.lock())) d->listenToStageKeys();
        return Value();
    });
    api->property("stageWidth", [] {
        auto d = document.lock();
        return Value(d && d->stage() ? d->stage()->stageWidth() : -1);
    });
    api->field("note", Value("unset"));
    api->method("bump", [](const std::vector<Value>&) {
        ValueArray counts{Value(ModuleStatics::bumpPlain()), Value(ModuleStatics::bumpInline()),
                          Value(ModuleStatics::bumpTemplate()), Value(ModuleStatics::bumpExported())};
        return Value(counts);
    });
    api->method("fail", [](const std::vector<Value>& args) -> Value {
        throw std::runtime_error(args.empty() ? "no reason" : args[0].toText());
    });
    api->method("call", [](const std::vector<Value>& args) {
        return args.at(0).call({args.size() > 1 ? args[1] : Value()});
    });
    api->method("make", [](const std::vector<Value>&) {
        Value v = Value::object();
        v["list"] = Value(ValueArray{Value(1), Value("two"), Value(), Value(2.5)});
        v["from"] = Value(PROBE_ID);
        v["add"] = Value(ValueFunction([](const std::vector<Value>& a) {
            return Value(a.at(0).toInt() + a.at(1).toInt() + documents * 0);
        }));
        return v;
    });
    // Errors of the module's code long after its start: in a listener of
    // the next frame, and in a task of the loop.
    api->method("throwLater", [](const std::vector<Value>& args) {
        auto d = document.lock();
        if (!d) return Value();
        const std::string why = args.empty() ? "late trouble" : args[0].toText();
        auto fired = std::make_shared<bool>(false);
        d->addEventListener(events::kEnterFrame, EventListener([why, fired](Event&) {
            if (*fired) return;
            *fired = true;
            throw std::runtime_error(why);
        }));
        return Value();
    });
    api->method("throwInTask", [](const std::vector<Value>&) {
        MainLoop::current()->post([] { throw std::system_error(std::error_code(7, std::generic_category()), "task trouble"); });
        return Value();
    });
    // Work left in the loop, as a title leaves it when it is quit at once:
    // a task and a timer of the module's own code, a sound still loading and
    // a timer still running. Each reports to the host's function when it runs.
    api->method("leaveWork", [](const std::vector<Value>& args) {
        const Value report = args.at(0);
        MainLoop* loop = MainLoop::current();
        loop->post([report] { report.call({Value("task")}); });
        loop->schedule(loop->now() + 1, [report] { report.call({Value("timer")}); });
        leftSound = std::make_shared<platform::audio::Sound>();
        leftSound->addEventListener(events::kIoError, [report](Event&) { report.call({Value("sound")}); });
        leftSound->load("no-such-sound.mp3");
        leftTimer = std::make_shared<Timer>(500);
        leftTimer->addEventListener(events::kTimer, [report](Event&) { report.call({Value("tick")}); });
        leftTimer->start();
        return Value();
    });
    // Calls the host back, then goes on running its own code: an unload
    // asked inside the callback must wait for this to return.
    api->method("askUnload", [](const std::vector<Value>& args) {
        args.at(0).call({});
        ++afterUnloadRequest;
        return Value(std::string(PROBE_ID) + " returned " + std::to_string(afterUnloadRequest));
    });
    return api;
}

std::shared_ptr<Dynamic> apiClass() {
    static std::shared_ptr<DynamicObject> api = makeApi();
    return api;
}

std::shared_ptr<DisplayObject> createDocument() {
    auto d = std::make_shared<ProbeDocument>();
    document = d;
    apiClass();  // the API exists once the document has been constructed
    return d;
}

std::shared_ptr<Dynamic> findClass(const std::string& name) {
    if (name == std::string("tests.probe.") + PROBE_ID + ".Api") return apiClass();
    if (name == "tests.probe.Throwing")
        throw std::system_error(std::error_code(42, std::generic_category()), "lookup refused");
    return nullptr;
}

}  // namespace

QX_MODULE_ENTRY {
    static const ModuleDescriptor d{kModuleAbiVersion, PROBE_FRAME_RATE, PROBE_WIDTH, PROBE_HEIGHT,
                                    &createDocument, &findClass};
    return &d;
}
