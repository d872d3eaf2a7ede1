/*
 * Moves the installed flags between this object and a shared local store. One table ties each
 * store key to its field, so loading and saving cover the same flags. Call loadAndCheck before
 * checkAndSave: saving writes the whole table, and flags not loaded would overwrite stored ones
 * with false.
 */
#include "title/core/TProductCheck.h"

#include "platform/runtime/LocalStore.h"
#include "platform/runtime/Trace.h"

namespace title {

namespace {

using platform::runtime::Value;

void logLine(const std::string& line) { platform::runtime::Trace::write(line); }

// The field is a pointer to member, so one constant table serves every TProductCheck object.
struct Flag {
    const char* key;
    bool TProductCheck::*field;
};

constexpr Flag kFlags[] = {
    {"CaldrinTovrels", &TProductCheck::caldrinInstalled},
    {"OrrickTovrels", &TProductCheck::orrickInstalled},
    {"Selvane", &TProductCheck::selvaneInstalled},
    {"OtherProduct1", &TProductCheck::otherProduct1Installed},
    {"OtherProduct2", &TProductCheck::otherProduct2Installed},
    {"OtherProduct3", &TProductCheck::otherProduct3Installed},
};

}  // namespace

TProductCheck::TProductCheck() : installedProduct(platform::runtime::LocalStore::getLocal(kStoreName)) {}

void TProductCheck::loadAndCheck() {
    const Value& data = installedProduct->data();
    for (const Flag& flag : kFlags) {
        // A null value is quietly false; a value of another type is logged and then also read as
        // false.
        const Value& stored = data.get(flag.key);
        if (!stored.isNull() && !stored.isBool())
            logLine(std::string("TProductCheck: store \"") + kStoreName + "\" key \"" + flag.key +
                    "\" is not a Boolean; read as false");
        this->*flag.field = stored.isBool() && stored.toBool();
    }
}

void TProductCheck::checkAndSave() {
    Value& data = installedProduct->data();
    for (const Flag& flag : kFlags) data[flag.key] = Value(this->*flag.field);
}

}  // namespace title
