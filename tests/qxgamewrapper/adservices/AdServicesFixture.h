#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "../HostFixture.h"
#include "../ServiceFakes.h"
#include "ScriptedNetworks.h"
#include "qxgamewrapper/QXGameWrapper.h"
#include "qxgamewrapper/ServiceInstance.h"
#include "qxgamewrapper/Utility.h"

// The host's statics as the ad services see them: settings read from a
// descriptor, a recording interstitial manager in the host's slot (or the
// test's own), analytics recorded in the journal, a seeded random source
// and no network SDK until a test installs a scripted one.
class AdServicesFixture : public HostFixture {
protected:
    fakes::Journal journal;
    std::shared_ptr<fakes::Interstitials> recordingManager;

    void SetUp() override {
        HostFixture::SetUp();
        recordingManager = std::make_shared<fakes::Interstitials>(journal);
        qxgamewrapper::QXGameWrapper::interstitialAdManager = recordingManager;
        qxgamewrapper::ServiceInstance<qxgamewrapper::tracking::TrackingManager>::set(
            std::make_shared<fakes::Tracking>(journal));
        qxgamewrapper::Utility::seed(7);
    }
    void TearDown() override {
        scripted::uninstallAll();
        qxgamewrapper::QXGameWrapper::interstitialAdManager.reset();
        qxgamewrapper::QXGameWrapper::ctx.reset();
        qxgamewrapper::QXGameWrapper::ORIENTATION = "unknown";
        qxgamewrapper::ServiceInstance<qxgamewrapper::tracking::TrackingManager>::set(nullptr);
        HostFixture::TearDown();
    }

    // The host settings: an application id and these description texts.
    static void settings(const std::string& texts, const std::string& id = "tests.ads") {
        ASSERT_TRUE(qxgamewrapper::ALSettings::loadXML("<application><id>" + id + "</id><description>" + texts +
                                                       "</description></application>"));
    }
    static std::string text(const std::string& lang, const std::string& value = "") {
        return "<text lang=\"" + lang + "\">" + value + "</text>";
    }

    size_t journalCount(const std::string& entry) const {
        return static_cast<size_t>(std::count(journal.begin(), journal.end(), entry));
    }
    size_t backups() const { return journalCount("interstitials.showBackupAd()"); }
    std::vector<std::string> trackedEvents() const {
        std::vector<std::string> out;
        const std::string head = "tracking.event(";
        for (const auto& e : journal)
            if (e.rfind(head, 0) == 0) out.push_back(e.substr(head.size(), e.rfind(',') - head.size()));
        return out;
    }
    bool debugHas(const std::string& line) const {
        return std::find(debugLines.begin(), debugLines.end(), line) != debugLines.end();
    }
    // The lines appear in the debug output in this order (others between).
    ::testing::AssertionResult debugInOrder(const std::vector<std::string>& lines) const {
        auto at = debugLines.begin();
        for (const auto& line : lines) {
            at = std::find(at, debugLines.end(), line);
            if (at == debugLines.end()) return ::testing::AssertionFailure() << "missing or out of order: " << line;
            ++at;
        }
        return ::testing::AssertionSuccess();
    }
    // No debug line shows any part of these values.
    ::testing::AssertionResult nothingLogged(const std::vector<std::string>& secrets) const {
        for (const auto& line : debugLines)
            for (const auto& secret : secrets)
                if (!secret.empty() && line.find(secret) != std::string::npos)
                    return ::testing::AssertionFailure() << "\"" << line << "\" shows " << secret;
        return ::testing::AssertionSuccess();
    }
};
