/*
 * Keeps a single router in a function-local static; until one is set, route returns false and the
 * caller reports the error itself.
 */
#include "platform/runtime/ErrorOrigin.h"

namespace platform::runtime {

namespace {
ErrorOrigin::Router& router() {
    static ErrorOrigin::Router r = nullptr;
    return r;
}
}  // namespace

void ErrorOrigin::setRouter(Router r) { router() = r; }

bool ErrorOrigin::route(const std::type_info& origin, const std::string& where) {
    Router r = router();
    return r && r(origin, where);
}

}  // namespace platform::runtime
