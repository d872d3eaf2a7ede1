#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qxgamewrapper::overlays {

// The process-wide table of action verbs. An action text names verbs with
// their arguments ("showMenu,102;setVar,notifyHiddenObject,false"), so the
// behaviour of every overlay button is data. Runs on the runtime's thread.
class ActionManager {
public:
    using Callback = std::function<void(const std::vector<std::string>& arguments)>;
    // A registration is known by its handler object: registering the same
    // handler twice runs it twice, and unregistering removes one of them.
    using Handler = std::shared_ptr<const Callback>;

    static Handler makeHandler(Callback callback);

    // The verb "DEFAULT" receives every action no other verb handles, as
    // one argument: the action as written.
    static constexpr const char* defaultVerb = "DEFAULT";

    static void registerAction(const std::string& verb, Handler handler);
    // Removes the first registration of that handler under that verb; an
    // unknown verb or handler is no error.
    static void unregisterAction(const std::string& verb, const Handler& handler);
    // ";" separates actions and "," the verb and its arguments, wherever
    // they stand: no quoting, no trimming, empty pieces kept.
    static void doAction(const std::string& call);
    static void clear();
};

}  // namespace qxgamewrapper::overlays
