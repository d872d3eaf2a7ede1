#pragma once

#include <memory>
#include <string>
#include <vector>

#include "../AdServicesFixture.h"
#include "ovk/airconnector/Lumora.h"
#include "qxgamewrapper/adservices/partner/InterstitialAdManagerLumora.h"
#include "qxgamewrapper/adservices/partner/RewardAdManagerLumora.h"
#include "PartnerCalls.h"
#include "support/services/ScriptedExtension.h"

// The partner library scripted under its extension id: every call of the
// connector answers nothing unless a test scripts it. The connector is
// forgotten after each test; module messages land in the journal.
class PartnerFixture : public AdServicesFixture {
protected:
    using Value = platform::runtime::Value;
    using Args = std::vector<Value>;
    using Lumora = ovk::airconnector::Lumora;

    static const std::vector<std::string>& allCalls() { return partnerCallNames(); }

    std::unique_ptr<testsupport::ScriptedExtension> partner;
    std::shared_ptr<qxgamewrapper::adservices::partner::InterstitialAdManagerLumora> interstitials;
    std::shared_ptr<qxgamewrapper::adservices::partner::RewardAdManagerLumora> rewards;

    void SetUp() override {
        AdServicesFixture::SetUp();
        partner = std::make_unique<testsupport::ScriptedExtension>(Lumora::kExtensionId);
        scriptPartnerCalls(*partner);
    }
    void TearDown() override {
        rewards.reset();
        interstitials.reset();
        qxgamewrapper::ServiceInstance<Lumora>::set(nullptr);
        partner.reset();
        AdServicesFixture::TearDown();
    }

    // The pair as the host makes it, under the setting "ovk" of these pairs.
    void makeManagers(const std::string& ovk = "partner,on") {
        settings(text("ovk", ovk));
        auto tell = [this](const std::string& message) { journal.push_back("module(" + message + ")"); };
        interstitials = std::make_shared<qxgamewrapper::adservices::partner::InterstitialAdManagerLumora>(tell);
        rewards = std::make_shared<qxgamewrapper::adservices::partner::RewardAdManagerLumora>(interstitials, tell);
        partner->clearCalls();
        journal.clear();
        debugLines.clear();
    }

    std::vector<std::string> moduleMessages() const {
        std::vector<std::string> out;
        for (const auto& e : journal)
            if (e.rfind("module(", 0) == 0) out.push_back(e.substr(7, e.size() - 8));
        return out;
    }
    // Each partner call as "name(arg,arg)", absent texts as null.
    std::vector<std::string> sent() const {
        std::vector<std::string> out;
        for (const auto& c : partner->calls()) {
            std::string line = c.name + "(";
            for (size_t i = 0; i < c.args.size(); ++i)
                line += (i ? "," : "") + (c.args[i].isNull() ? std::string("null") : c.args[i].toText());
            out.push_back(line + ")");
        }
        return out;
    }
    std::vector<std::string> shows() const {
        std::vector<std::string> out;
        for (const auto& s : sent())
            if (s.rfind("show", 0) == 0) out.push_back(s);
        return out;
    }
};
