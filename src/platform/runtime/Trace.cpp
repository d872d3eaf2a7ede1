/*
 * Writes trace lines to stderr and to one process-wide sink, both guarded by one mutex. A capture
 * installs itself as that sink, stores each line and passes it on to the sink it replaced, so
 * captures nest as a chain and must end in reverse order of creation.
 */
#include "platform/runtime/Trace.h"

#include <cstdio>
#include <memory>
#include <mutex>

namespace platform::runtime {

namespace {
struct Output {
    std::mutex mutex;
    Trace::Sink sink;
    bool echo = true;
};
Output& output() {
    static Output o;
    return o;
}
}  // namespace

void Trace::write(const std::string& line) {
    auto& o = output();
    Sink sink;
    {
        std::lock_guard<std::mutex> lock(o.mutex);
        if (o.echo) {
            std::fwrite(line.data(), 1, line.size(), stderr);
            std::fputc('\n', stderr);
        }
        // The copy stays callable even if another thread replaces the sink meanwhile.
        sink = o.sink;
    }
    // Outside the lock: a sink may itself trace.
    if (sink) sink(line);
}

Trace::Sink Trace::setSink(Sink sink) {
    auto& o = output();
    std::lock_guard<std::mutex> lock(o.mutex);
    std::swap(o.sink, sink);
    return sink;
}

void Trace::setEcho(bool toStderr) {
    auto& o = output();
    std::lock_guard<std::mutex> lock(o.mutex);
    o.echo = toStderr;
}

struct Trace::Capture::State {
    mutable std::mutex mutex;
    std::vector<std::string> lines;
};

Trace::Capture::Capture() : state_(std::make_shared<State>()) {
    // A weak reference, so a copy of the sink still held after the capture ends only forwards its
    // lines.
    std::weak_ptr<State> weak = state_;
    // The sink must exist before setSink() can return the old one, so it reads that through a
    // shared slot filled afterwards.
    auto previous = std::make_shared<Sink>();
    *previous = setSink([weak, previous](const std::string& line) {
        if (auto s = weak.lock()) {
            std::lock_guard<std::mutex> lock(s->mutex);
            s->lines.push_back(line);
        }
        if (*previous) (*previous)(line);
    });
    previous_ = *previous;
}

Trace::Capture::~Capture() { setSink(previous_); }

std::vector<std::string> Trace::Capture::lines() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->lines;
}

size_t Trace::Capture::count(const std::string& text) const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    size_t n = 0;
    for (const auto& l : state_->lines) n += l.find(text) != std::string::npos;
    return n;
}

}  // namespace platform::runtime
