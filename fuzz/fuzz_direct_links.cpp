// The packaged "directLinks.xml" of the store contexts.
#include <cstdint>
#include <string>

#include "qxgamewrapper/AppContext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qxgamewrapper::AppContext context;
    context.linksLoaded(std::string(reinterpret_cast<const char*>(data), size));
    context.productPageLink("com.example.game");
    return 0;
}
