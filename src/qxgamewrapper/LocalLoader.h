#pragma once

#include <cstdint>
#include <memory>

#include "platform/runtime/Loader.h"

namespace platform::runtime {
class URLLoader;
}

namespace qxgamewrapper {

// The module loader: fetches the module file of the application folder as
// raw bytes, then loads it from memory with code import allowed; a module
// file that lies in the folder is opened in place instead, into a code
// domain of its own all the same (a second load of an open file gets a
// private copy). A failed
// fetch is dispatched from this loader itself as the fetch's "ioError" or
// "securityError" (data {text}).
class LocalLoader : public platform::runtime::Loader {
public:
    LocalLoader();
    ~LocalLoader() override;

    // Only a file of the application folder: an address with a scheme is a
    // "securityError", since code from elsewhere is never run.
    void load(const platform::runtime::URLRequest& request,
              const platform::runtime::LoaderContext& context = {}) override;

    // Also stops a fetch under way.
    void unloadAndStop(bool gc = true) override;

    const platform::runtime::LoaderContext& context() const { return _context; }

private:
    void dropByteLoader();

    std::shared_ptr<platform::runtime::URLLoader> _byteLoader;
    platform::runtime::LoaderContext _context;
    uint64_t generation_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qxgamewrapper
