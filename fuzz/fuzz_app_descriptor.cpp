// The application descriptor (app.xml).
#include <cstdint>
#include <string>

#include "platform/runtime/AppDescriptor.h"

// Hands the input to the descriptor parser as text; result and error are ignored, since only a
// crash counts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    platform::runtime::AppDescriptor::parse(std::string(reinterpret_cast<const char*>(data), size), "app.xml",
                                            &error);
    return 0;
}
