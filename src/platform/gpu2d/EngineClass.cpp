/*
 * Builds an object whose property callbacks look up the current engine afresh on each access and
 * capture nothing, so the object itself stays usable while engines come and go.
 */
#include "platform/gpu2d/EngineClass.h"

#include "platform/gpu2d/DisplayObject.h"
#include "platform/gpu2d/Engine.h"
#include "platform/runtime/Dynamic.h"

namespace platform::gpu2d {

std::shared_ptr<runtime::Dynamic> EngineClass::classObject() {
    using runtime::Value;
    auto cls = std::make_shared<runtime::DynamicObject>();
    cls->property(
        "rootTouchable",
        [] {
            Engine* e = Engine::current();
            return Value(e && e->root() && e->root()->touchable());
        },
        [](const Value& v) {
            Engine* e = Engine::current();
            // With no engine or no root yet, the write is dropped, not kept for later.
            if (e && e->root()) e->root()->setTouchable(v.toBool());
        });
    cls->property("started", [] {
        Engine* e = Engine::current();
        return Value(e && e->isStarted());
    });
    return cls;
}

}  // namespace platform::gpu2d
