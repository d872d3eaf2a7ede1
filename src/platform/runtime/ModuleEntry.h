#pragma once

#include <memory>
#include <string>

namespace platform::runtime {

class DisplayObject;
class Dynamic;

// Bumped whenever ModuleDescriptor changes shape; the loader refuses others.
inline constexpr int kModuleAbiVersion = 1;
// The one symbol a module file exports.
inline constexpr const char* kModuleEntrySymbol = "qxModuleEntry";

// What a module tells the loader about itself. The descriptor and the
// functions it points to live in the module: nothing of it may be kept
// past the module's unload.
struct ModuleDescriptor {
    int abiVersion = kModuleAbiVersion;
    double frameRate = 60.0;
    int width = 0;   // declared size of the document, in pixels
    int height = 0;
    // Constructs the document object; runs during the load, on the main loop.
    std::shared_ptr<DisplayObject> (*createDocument)() = nullptr;
    // The class object of a qualified name ("com.example.Api"), its statics
    // by name; null when the module has no such class.
    std::shared_ptr<Dynamic> (*findClass)(const std::string& qualifiedName) = nullptr;
};

using ModuleEntryFunction = const ModuleDescriptor* (*)();

}  // namespace platform::runtime

// Defines a module's entry point; the body returns a descriptor that lives as
// long as the module (a function-local static):
//   QX_MODULE_ENTRY { static const ModuleDescriptor d{...}; return &d; }
#define QX_MODULE_ENTRY                                                  \
    extern "C" __attribute__((visibility("default"))) const ::platform:: \
        runtime::ModuleDescriptor* qxModuleEntry()
