/*
 * Declares the calls for events and A/B tests: loadAB names a test, isABLoaded asks about one by
 * name, and getABVariable reads text that may be absent.
 */
#pragma once

#include <optional>
#include <string>

namespace qxgameapi {

// Insight services; reaches the host straight through QXGameAPI::apiCall.
class InsightsAPI {
public:
    void init(const std::string& first, const std::string& second);
    void loadAB(const std::string& name);
    void recordEvent(const std::string& name);
    bool isABLoaded(const std::string& name) const;
    std::optional<std::string> getABVariable(const std::string& first, const std::string& second,
                                             const std::string& third = "") const;
};

}  // namespace qxgameapi
