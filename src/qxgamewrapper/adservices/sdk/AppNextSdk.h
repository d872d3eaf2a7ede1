/*
 * Declares the calls an adapter makes to configure and open an AppNext popup, and names no notices
 * of its own.
 */
#pragma once

#include <string>

#include "qxgamewrapper/adservices/sdk/AdSdk.h"

namespace qxgamewrapper::adservices::sdk {

// The AppNext network's popup.
class AppNextSdk : public AdSdk {
public:
    virtual void setUp(const std::string& appId) = 0;
    virtual void setShowEmailField(bool show) = 0;
    virtual void showPopup() = 0;
};

}  // namespace qxgamewrapper::adservices::sdk
