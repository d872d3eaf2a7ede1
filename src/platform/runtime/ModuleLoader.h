#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/runtime/EventDispatcher.h"
#include "platform/runtime/ModuleEntry.h"

namespace platform::runtime {

class DisplayObject;
class Dynamic;
class MainLoop;

// Loads a module file (a shared library exporting qxModuleEntry) into a code
// domain of its own, constructs its document object and finds its classes.
//
// Events (the first three from the main loop, never from inside load()):
//   "progress"       data {bytesLoaded, bytesTotal}
//   "complete"       the document has been constructed
//   "ioError"        data {text}: the file cannot be read or is not a module
//   "uncaughtError"  data {errorID, name, message, stack}: the module's code
//                    threw and nobody caught it: into one of the loader's
//                    calls (not prevented, it is also written to the trace
//                    output), or at any later time in one of its listeners,
//                    tasks or timers (not prevented, the runtime's own
//                    handling follows). Cancelable.
//
// Unloading takes the document off its parent, drops the loader's own
// references and closes the library. Class objects from getDefinition are
// cut off from the module then: afterwards they answer null, and calls
// throw. Everything else whose code lives in the module (the document held
// elsewhere, listeners it added to platform objects, functions and values
// it made) must be dropped by the caller before the unload.
class ModuleLoader : public EventDispatcher {
public:
    enum class Domain {
        Own,   // the module's symbols stay private to it (the default)
        Host,  // the module's symbols join the host's global scope
    };

    // `loop` defaults to MainLoop::current(); one must exist.
    explicit ModuleLoader(MainLoop* loop = nullptr);
    ~ModuleLoader() override;

    // Both unload what this loader holds first. The work happens on the
    // main loop; `name` labels a load from bytes in messages.
    void load(const std::string& path, Domain domain = Domain::Own);
    void loadBytes(std::vector<uint8_t> bytes, Domain domain = Domain::Own,
                   const std::string& name = "bytes");

    // True from "complete" until the unload.
    bool loaded() const;
    // The path or name of the current (or last started) load.
    const std::string& url() const { return url_; }
    uint64_t bytesLoaded() const { return bytesLoaded_; }
    uint64_t bytesTotal() const { return bytesTotal_; }

    // The module's declaration; 0 when nothing is loaded.
    double frameRate() const;
    int width() const;
    int height() const;

    // The document object constructed during the load; null when none.
    std::shared_ptr<DisplayObject> content() const;
    // The class object of a qualified name (the same object for the same
    // name while it is held); null when unknown or not loaded.
    std::shared_ptr<Dynamic> getDefinition(const std::string& qualifiedName);
    bool hasDefinition(const std::string& qualifiedName) { return getDefinition(qualifiedName) != nullptr; }

    // Unloads and stops the module. Asked while the module's own code is on
    // the call stack, it takes effect after that call has returned, at the end
    // of the frame (the loader forgets the module at once either way).
    void unloadAndStop();

    struct Module;  // one opened library, private to the loader

private:
    static bool routeUncaught(const std::type_info& origin, const std::string& where);
    void begin(Domain domain);
    void finishLoad(uint64_t generation, std::shared_ptr<std::vector<uint8_t>> bytes,
                    std::shared_ptr<std::string> path);
    void reportError(const std::string& text);
    void reportUncaught(const Value& error);

    MainLoop* loop_;
    Domain domain_ = Domain::Own;
    std::string url_;
    uint64_t bytesLoaded_ = 0, bytesTotal_ = 0;
    uint64_t generation_ = 0;
    std::shared_ptr<Module> module_;
    std::shared_ptr<bool> alive_;
};

}  // namespace platform::runtime
