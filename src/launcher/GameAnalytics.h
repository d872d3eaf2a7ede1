#pragma once

#include <string>

namespace launcher {

// The game-analytics client the launcher reports to: started once with its
// two keys and a build, then events of a name and a numeric value. This
// desktop has no analytics client, so the default one keeps nothing; a test
// installs one that records.
class GameAnalytics {
public:
    virtual ~GameAnalytics() = default;
    virtual void init(const std::string& secretKey, const std::string& gameKey, const std::string& build) {
        (void)secretKey, (void)gameKey, (void)build;
    }
    virtual void setDebugMode(bool on) { (void)on; }
    virtual void setEditorMode(bool on) { (void)on; }
    virtual void newEvent(const std::string& name, double value) { (void)name, (void)value; }
};

}  // namespace launcher
