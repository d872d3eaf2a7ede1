/*
 * Keeps a table from verb to handlers and runs action texts against it. A text is first cut at
 * semicolons, then each action at commas; the first piece picks the handlers and the rest become
 * their arguments. Handlers run in the order they were registered, and an action without handlers
 * goes to the default verb's handlers. The table is shared by the whole process and has no lock.
 */
#include "qxgamewrapper/overlays/ActionManager.h"

#include "platform/runtime/Trace.h"

#include <algorithm>
#include <map>

namespace qxgamewrapper::overlays {

namespace {

using platform::runtime::Trace;

struct Table {
    std::map<std::string, std::vector<ActionManager::Handler>> verbs;
    bool defaultSet = false;
};

Table& table() {
    // Never destroyed: overlays held by other statics unregister their verbs at exit.
    static auto* instance = new Table();
    return *instance;
}

std::vector<std::string> splitAt(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        if (end == std::string::npos) break;
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    // The rest after the last separator is added even when empty, so the result has at least one
    // piece: "" gives one empty piece and "a;" gives "a" and "".
    pieces.push_back(text.substr(start));
    return pieces;
}

// A copy, so a callback that registers or unregisters does not disturb the
// run in progress.
std::vector<ActionManager::Handler> handlersOf(const std::string& verb) {
    const auto found = table().verbs.find(verb);
    if (found == table().verbs.end()) return {};
    return found->second;
}

}  // namespace

// Each call makes a new object, so two handlers made from the same callback are still told apart
// when one is unregistered.
ActionManager::Handler ActionManager::makeHandler(Callback callback) {
    return std::make_shared<const Callback>(std::move(callback));
}

void ActionManager::registerAction(const std::string& verb, Handler handler) {
    if (!handler) return;
    table().verbs[verb].push_back(std::move(handler));
    if (verb == defaultVerb) table().defaultSet = true;
}

void ActionManager::unregisterAction(const std::string& verb, const Handler& handler) {
    const auto found = table().verbs.find(verb);
    if (found == table().verbs.end()) return;
    auto& handlers = found->second;
    const auto first = std::find(handlers.begin(), handlers.end(), handler);
    if (first != handlers.end()) handlers.erase(first);
    if (handlers.empty()) table().verbs.erase(found);
}

void ActionManager::doAction(const std::string& call) {
    if (call.find(';') != std::string::npos) {
        // The pieces hold no semicolon any more, so this recursion goes one level deep.
        for (const auto& action : splitAt(call, ';')) doAction(action);
        return;
    }
    auto pieces = splitAt(call, ',');
    const std::string verb = pieces.front();
    pieces.erase(pieces.begin());
    const auto handlers = handlersOf(verb);
    if (handlers.empty()) {
        Trace::write("Unhandled action: " + verb);
        if (!table().defaultSet) return;
        Trace::write("Passing to the default handler:");
        // The action goes over uncut: "foo,1,2" arrives as the single argument "foo,1,2", not as a
        // verb and two arguments.
        for (const auto& handler : handlersOf(defaultVerb)) (*handler)({call});
        return;
    }
    for (const auto& handler : handlers) (*handler)(pieces);
}

void ActionManager::clear() {
    table().verbs.clear();
    table().defaultSet = false;
}

}  // namespace qxgamewrapper::overlays
