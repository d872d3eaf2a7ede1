#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::runtime {

// The runtime's trace output and device log: one line per call, to stderr
// and to an optional sink (a console, a test).
class Trace {
public:
    using Sink = std::function<void(const std::string& line)>;

    // Writes one line (a trailing line end is added).
    static void write(const std::string& line);

    // Replaces the sink; returns the previous one. Null removes it.
    static Sink setSink(Sink sink);
    // Whether lines also go to stderr (on by default).
    static void setEcho(bool toStderr);

    // Collects every line written while it lives, then restores the sink
    // it replaced. Lines still reach that sink.
    class Capture {
    public:
        Capture();
        ~Capture();
        Capture(const Capture&) = delete;
        Capture& operator=(const Capture&) = delete;
        std::vector<std::string> lines() const;
        // Lines that contain `text`.
        size_t count(const std::string& text) const;

    private:
        struct State;
        std::shared_ptr<State> state_;
        Sink previous_;
    };
};

}  // namespace platform::runtime
