#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ovk/extensions/ReferralExtension.h"

namespace platform::runtime {
class URLLoader;
}

namespace ovk::extensions {

// One install report to one receiver, posted as a web form. A receiver that
// confirmed a report is remembered on the device in the local store
// ".ovktrans" and never gets another; any other outcome is tried again at
// the next start.
class ReferralTransmitter : public std::enable_shared_from_this<ReferralTransmitter> {
public:
    static constexpr const char* kStoreName = ".ovktrans";

    // `expectedResponse` empty: any reply body confirms. `tagFilter` not
    // empty: only installs whose referral tag is exactly that are reported.
    ReferralTransmitter(std::string destination, std::string context, std::string endpoint,
                        std::string expectedResponse = "", std::string tagFilter = "");
    ~ReferralTransmitter();

    // Sends at once and returns; the transmitter lives until the reply.
    void run();

    // The report's form body: the fixed fields URI-component encoded and
    // then form-encoded, the referral's entries as "ref_" fields encoded once.
    std::string reportBody(const std::string& deviceId, const std::string& packageName,
                           const std::optional<ReferralExtension::Referral>& referral, const std::string& tag) const;

    const std::string destination, context, endpoint, expectedResponse, tagFilter;

private:
    std::unique_ptr<platform::runtime::URLLoader> loader_;
    std::shared_ptr<ReferralTransmitter> keepAlive_;
    void replied(const std::string& body);
    void release();
};

}  // namespace ovk::extensions
