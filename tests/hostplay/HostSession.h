#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TestDriver.h"
#include "qxgamewrapper/QXGameWrapper.h"

// The desktop host on a test driver's stage, as the application starts it,
// with every host debug line kept. The destructor takes it down the way the
// host's exit does: the module before the runtime it runs on. The process
// settings a test made for its host (publisher sites, desktop opener) end
// with it, with all else the host left in the process, so each test starts
// from the same state whatever ran before it.
class HostSession {
public:
    explicit HostSession(TestDriver::Options options);
    // The application in `app`, storage and documents in folders of `dir`.
    HostSession(const std::filesystem::path& dir, const std::filesystem::path& app);
    ~HostSession();
    HostSession(const HostSession&) = delete;
    HostSession& operator=(const HostSession&) = delete;

    TestDriver& driver() { return *driver_; }
    qxgamewrapper::QXGameWrapper& host() { return *host_; }
    bool run(const std::string& lines) { return driver_->runScript(lines); }

    // The desktop shows its test message where a device shows an advert, and
    // it takes every tap until closed: the script lines that tap its close
    // button as a player would, empty while it does not show.
    std::string closeTestMessageLines() const;

    // Host debug lines so far, whatever the host's own output does with them.
    const std::vector<std::string>& debug() const { return debug_; }
    size_t debugCount(const std::string& line) const;

private:
    std::unique_ptr<TestDriver> driver_;
    std::shared_ptr<qxgamewrapper::QXGameWrapper> host_;
    std::vector<std::string> debug_;
};
