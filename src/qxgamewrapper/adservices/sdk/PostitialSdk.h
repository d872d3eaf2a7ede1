#pragma once

#include "qxgamewrapper/adservices/sdk/AdSdk.h"

namespace qxgamewrapper::adservices::sdk {

// The IQzone postitial service: started once, told of every activation
// and deactivation of the application.
class PostitialSdk : public AdSdk {
public:
    virtual void start() = 0;
    virtual void onResume() = 0;
    virtual void onPause() = 0;
};

}  // namespace qxgamewrapper::adservices::sdk
