/*
 * Sends one install report to one receiver and remembers its success in the local store under the
 * receiver's name. run stops early when that flag is set or the referral tag does not match;
 * otherwise it posts a form and returns while the request is still going. The object then holds a
 * reference to itself until replied or the failure listener calls release. The flag is set only
 * after an accepted reply, so any other ending leaves the report to be tried at a later run.
 */
#include "ovk/extensions/ReferralTransmitter.h"

#include <cctype>

#include "platform/runtime/Event.h"
#include "platform/runtime/EventDispatcher.h"
#include "platform/runtime/LocalStore.h"
#include "platform/runtime/MainLoop.h"
#include "platform/runtime/Trace.h"
#include "platform/runtime/URLLoader.h"
#include "qxgamewrapper/TextTools.h"

namespace ovk::extensions {

using platform::runtime::Event;
using platform::runtime::EventListener;
using platform::runtime::LocalStore;
using platform::runtime::URLLoader;
using platform::runtime::URLRequest;
using platform::runtime::Value;
using qxgamewrapper::TextTools;

namespace {
// A field name from referrer data keeps only [A-Za-z0-9_].
std::string fieldName(const std::string& key) {
    std::string out = "ref_";
    // "utm-source" becomes "ref_utm_source". The unsigned char keeps isalnum defined for bytes
    // above 127, and the 0x80 test rejects them even if the locale counts them as letters, so a
    // two-byte UTF-8 character becomes two underscores.
    for (unsigned char c : key) out += (std::isalnum(c) && c < 0x80) || c == '_' ? static_cast<char>(c) : '_';
    return out;
}
}  // namespace

ReferralTransmitter::ReferralTransmitter(std::string destination_, std::string context_, std::string endpoint_,
                                         std::string expectedResponse_, std::string tagFilter_)
    : destination(std::move(destination_)),
      context(std::move(context_)),
      endpoint(std::move(endpoint_)),
      expectedResponse(std::move(expectedResponse_)),
      tagFilter(std::move(tagFilter_)) {}

ReferralTransmitter::~ReferralTransmitter() = default;

std::string ReferralTransmitter::reportBody(const std::string& deviceId, const std::string& packageName,
                                            const std::optional<ReferralExtension::Referral>& referral,
                                            const std::string& tag) const {
    std::string referralData;
    // No referral and a referral without "raw_referrer" both send an empty referral_data field.
    if (referral) {
        auto raw = referral->find("raw_referrer");
        if (raw != referral->end()) referralData = raw->second;
    }
    std::string body;
    auto add = [&body](const std::string& name, const std::string& value) {
        body += (body.empty() ? "" : "&") + TextTools::formEncode(name) + "=" + TextTools::formEncode(value);
    };
    // Encoded once here and once by the form, so the receiver, after its one
    // decoding, reads the URI-component form.
    add("package_name", TextTools::uriComponentEncode(packageName));
    // With both encodings "a b" turns into "a%20b" and then "a%2520b" in the body; the receiver
    // decodes that to "a%20b".
    add("device_id", TextTools::uriComponentEncode(deviceId));
    add("referral_tag", TextTools::uriComponentEncode(tag));
    add("referral_data", TextTools::uriComponentEncode(referralData));
    add("context", TextTools::uriComponentEncode(context));
    // The single referral fields get the form encoding alone, unlike the five above. The raw
    // referrer is among them, so it goes out a second time as ref_raw_referrer.
    if (referral)
        for (const auto& [key, value] : *referral) add(fieldName(key), value);
    return body;
}

void ReferralTransmitter::run() {
    ReferralExtension::log({"Running transmitter for", destination});
    auto store = LocalStore::getLocal(kStoreName);
    // Compared with a boolean true, so a missing entry counts as not yet sent.
    if (store->data().get(destination) == Value(true)) {
        ReferralExtension::log({"Already transmitted succesfully"});
        return;
    }
    const std::string deviceId = ReferralExtension::getDeviceID();
    const std::string packageName = ReferralExtension::getPackageName();
    const auto referral = ReferralExtension::getReferral();
    std::string tag = ReferralExtension::getReferralTag();
    // The text "null" stands for no tag and has to be cleared before the filter compares it and
    // the body includes it.
    if (tag == "null") tag.clear();
    // An empty filter accepts every tag. A mismatch sets no flag, so the tag is checked again at
    // the next run.
    if (!tagFilter.empty() && tagFilter != tag) {
        ReferralExtension::log({"Referral tag mismatch:", tag, "vs", tagFilter, "for", destination});
        return;
    }

    URLRequest request(endpoint);
    request.method = "POST";
    request.contentType = "application/x-www-form-urlencoded";
    request.data = reportBody(deviceId, packageName, referral, tag);

    loader_ = std::make_unique<URLLoader>();
    // The caller may drop its pointer right after run, so this self-reference keeps the object and
    // its loader alive until the reply. shared_from_this throws if no shared_ptr owns the object.
    keepAlive_ = shared_from_this();
    // The listeners hold a weak reference, because the loader stores them and the object owns the
    // loader; a strong one would form a cycle that release does not break.
    std::weak_ptr<ReferralTransmitter> weak = weak_from_this();
    loader_->addEventListener(platform::runtime::events::kComplete, EventListener([weak](Event&) {
        if (auto self = weak.lock()) self->replied(self->loader_->data());
    }));
    // A failed request ends the attempt; the next start tries again.
    auto failed = EventListener([weak](Event&) {
        if (auto self = weak.lock()) self->release();
    });
    loader_->addEventListener(platform::runtime::events::kIoError, failed);
    loader_->addEventListener(platform::runtime::events::kSecurityError, failed);
    loader_->load(request);
}

void ReferralTransmitter::replied(const std::string& body) {
    // The match is exact: when "true" is expected, "true" followed by a line break is refused.
    if (expectedResponse.empty() || body == expectedResponse) {
        ReferralExtension::log({"Succesful storage for", destination});
        auto store = LocalStore::getLocal(kStoreName);
        // A store without an object in it is given an empty one first, so that the flag can be set
        // by key.
        if (!store->data().isObject()) store->data() = Value::object();
        store->data()[destination] = true;
        std::string problem;
        // The receiver already has the report at this point, so a failed write is only traced; if
        // the flag is missing at the next start, the report goes out again.
        if (!store->flush(&problem)) platform::runtime::Trace::write("Install report flag not written: " + problem);
    } else {
        ReferralExtension::log({"Bad return from server for", destination});
    }
    release();
}

void ReferralTransmitter::release() {
    // Dropped after its loader's event has run through.
    auto self = std::move(keepAlive_);
    // A second call finds the reference already moved out and does nothing.
    if (!self) return;
    // The empty task just carries the reference: the object, and the loader whose event is still
    // on the stack, live on until the loop has run it.
    if (auto* loop = platform::runtime::MainLoop::current()) loop->post([self] {});
}

}  // namespace ovk::extensions
