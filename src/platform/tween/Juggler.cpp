/*
 * Keeps a list of running objects and moves them on by index, so their callbacks may change the
 * juggler in the middle of a walk. While a walk runs, new objects collect in a second list and
 * removed ones leave an empty slot, so positions never shift. The outermost advance then compacts
 * the first list and takes in the second, which is why the other methods search both and skip
 * empty slots.
 */
#include "platform/tween/Juggler.h"

#include <algorithm>

namespace platform::tween {

void Juggler::add(std::shared_ptr<Animatable> object) {
    if (!object || object->isComplete() || contains(object.get())) return;
    (advancing_ ? added_ : objects_).push_back(std::move(object));
}

// Only the juggler's reference goes: the object is not killed and keeps its callbacks, so it can
// be added again.
void Juggler::remove(const Animatable* object) {
    // Removal during an advance must not disturb the walk: drop the slot's
    // content now and compact afterwards.
    for (auto* list : {&objects_, &added_})
        for (auto& o : *list)
            if (o.get() == object) o.reset();
}

bool Juggler::contains(const Animatable* object) const {
    if (!object) return false;
    auto has = [&](const auto& o) { return o.get() == object; };
    return std::any_of(objects_.begin(), objects_.end(), has) || std::any_of(added_.begin(), added_.end(), has);
}

std::shared_ptr<Tween> Juggler::tween(std::shared_ptr<Tweenable> target, double time,
                                      const std::string& transition) {
    auto t = std::make_shared<Tween>(std::move(target), time, transition);
    add(t);
    return t;
}

std::shared_ptr<DelayedCall> Juggler::delayCall(std::function<void()> call, double delay) {
    auto d = std::make_shared<DelayedCall>(std::move(call), delay);
    add(d);
    return d;
}

void Juggler::killTweensOf(const Tweenable* target, const std::vector<std::string>& properties) {
    if (!target) return;
    for (auto* list : {&objects_, &added_}) {
        for (auto& o : *list) {
            // A delayed call has a null target, so it never matches here.
            if (!o || o->tweenTarget() != target) continue;
            if (!properties.empty()) {
                if (auto* t = dynamic_cast<Tween*>(o.get())) {
                    for (auto& p : properties) t->removeProperty(p);
                    // With "x" to stop, a tween of "x" and "y" runs on with "y"; a tween of "x"
                    // alone is killed below.
                    if (t->hasProperties()) continue;
                }
            }
            o->kill();
            o.reset();
        }
    }
}

bool Juggler::containsTweens(const Tweenable* target) const {
    if (!target) return false;
    auto of = [&](const auto& o) { return o && !o->isComplete() && o->tweenTarget() == target; };
    return std::any_of(objects_.begin(), objects_.end(), of) || std::any_of(added_.begin(), added_.end(), of);
}

void Juggler::purge() {
    std::vector<std::shared_ptr<Animatable>> objects;
    // Emptying the members before any kill means code run by dropped callbacks can't disturb this
    // loop, and an advance under way finds no further objects.
    objects.swap(objects_);
    objects.insert(objects.end(), added_.begin(), added_.end());
    added_.clear();
    for (auto& o : objects)
        if (o) o->kill();
}

void Juggler::advanceTime(double seconds) {
    if (seconds < 0) seconds = 0;
    elapsed_ += seconds;
    // Walk the objects present now; the local copy keeps each alive through
    // its own callbacks even when they remove it. Objects added meanwhile
    // wait in added_ for the next advance.
    const bool outer = !advancing_;
    advancing_ = true;
    for (size_t i = 0; i < objects_.size(); ++i) {
        auto o = objects_[i];
        if (!o) continue;
        o->advanceTime(seconds);
    }
    // A callback may advance this juggler again. The inner call must leave the lists alone, since
    // compacting them would shift the slots the outer walk is still indexing.
    if (!outer) return;
    advancing_ = false;
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                  [](const auto& o) { return !o || o->isComplete(); }),
                   objects_.end());
    for (auto& o : added_)
        if (o && !o->isComplete()) objects_.push_back(std::move(o));
    added_.clear();
}

size_t Juggler::count() const {
    auto live = [](const auto& o) { return o && !o->isComplete(); };
    return std::count_if(objects_.begin(), objects_.end(), live) + std::count_if(added_.begin(), added_.end(), live);
}

}  // namespace platform::tween
