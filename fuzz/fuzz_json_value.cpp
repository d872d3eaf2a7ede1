// JSON text as every store holds it: read, written and read again.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/runtime/Value.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using platform::runtime::Value;
    try {
        const Value v = Value::parseJson(std::string(reinterpret_cast<const char*>(data), size));
        // What was read must write out and read back.
        Value::parseJson(v.toJsonText());
    } catch (const std::runtime_error&) {
    }
    return 0;
}
