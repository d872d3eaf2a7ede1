#pragma once

#include <memory>
#include <string>

#include "TestDriver.h"
#include "platform/runtime/ModuleLoader.h"

// One title module loaded onto a test driver's stage, as the host loads it;
// the destructor quits the title the way the host does and unloads it.
class TitleSession {
public:
    // `path` is the module file; false from ok() when the load failed.
    TitleSession(TestDriver& driver, const std::string& path);
    ~TitleSession();
    TitleSession(const TitleSession&) = delete;
    TitleSession& operator=(const TitleSession&) = delete;

    bool ok() const;
    platform::runtime::ModuleLoader& loader() { return *loader_; }

private:
    TestDriver& driver_;
    std::unique_ptr<platform::runtime::ModuleLoader> loader_;
};
