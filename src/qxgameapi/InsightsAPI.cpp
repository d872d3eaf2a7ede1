/*
 * Passes A/B test and event calls to the host by service name and turns the answers to its two
 * queries into a bool or optional text. No method here calls getInstance, so they can run before
 * QXGameAPI::create.
 */
#include "qxgameapi/InsightsAPI.h"

#include "qxgameapi/QXGameAPI.h"

namespace qxgameapi {

void InsightsAPI::init(const std::string& first, const std::string& second) {
    QXGameAPI::apiCall("insightsInit", {first, second});
}

void InsightsAPI::loadAB(const std::string& name) { QXGameAPI::apiCall("insightsLoadAB", {name}); }

void InsightsAPI::recordEvent(const std::string& name) { QXGameAPI::apiCall("insightsEvent", {name}); }

bool InsightsAPI::isABLoaded(const std::string& name) const {
    return QXGameAPI::apiCall("insightsIsABLoaded", {name}).toBool(false);
}

std::optional<std::string> InsightsAPI::getABVariable(const std::string& first, const std::string& second,
                                                      const std::string& third) const {
    // A null answer becomes nullopt, while empty text stays a value.
    return QXGameAPI::textResult(QXGameAPI::apiCall("insightsGetABVariable", {first, second, third}));
}

}  // namespace qxgameapi
