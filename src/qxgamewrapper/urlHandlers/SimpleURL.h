#pragma once

#include <optional>
#include <string>

namespace qxgamewrapper::urlHandlers {

// A link split at its first "://": the scheme (none without a separator)
// and everything after it.
class SimpleURL {
public:
    SimpleURL(std::optional<std::string> protocol, std::string rest)
        : protocol_(std::move(protocol)), rest_(std::move(rest)) {}
    static SimpleURL parseString(const std::string& text);

    const std::optional<std::string>& protocol() const { return protocol_; }
    const std::string& rest() const { return rest_; }
    // protocol + "://" + rest, or the rest alone without a scheme.
    std::string toString() const;

private:
    std::optional<std::string> protocol_;
    std::string rest_;
};

}  // namespace qxgamewrapper::urlHandlers
