/*
 * Maps each setting key to a function that starts one ad network, and starts the one a caller asks
 * for. Building the table starts nothing: its entries are only closures, and a network comes to
 * life when create() finds its key and runs its closure. The shared_ptr made on the way is not
 * kept here, so an adapter lives on only through the manager it registered with. Failures leave as
 * exceptions.
 */
#include "qxgamewrapper/adservices/AdNetworkRoster.h"

#include <stdexcept>

#include "qxgamewrapper/adservices/interstitial/AdBudizAd.h"
#include "qxgamewrapper/adservices/interstitial/AdMobAd.h"
#include "qxgamewrapper/adservices/interstitial/AppNextAd.h"
#include "qxgamewrapper/adservices/interstitial/AppSponsorAd.h"
#include "qxgamewrapper/adservices/interstitial/ChartBoostAd.h"
#include "qxgamewrapper/adservices/interstitial/FuseBoxAd.h"
#include "qxgamewrapper/adservices/interstitial/GameHouseAd.h"
#include "qxgamewrapper/adservices/interstitial/HeyzapAd.h"
#include "qxgamewrapper/adservices/interstitial/HualeAd.h"
#include "qxgamewrapper/adservices/interstitial/LoopMeAd.h"
#include "qxgamewrapper/adservices/interstitial/MoPubPostitialAd.h"
#include "qxgamewrapper/adservices/interstitial/MobileCoreAd.h"
#include "qxgamewrapper/adservices/interstitial/XplodeAd.h"
#include "qxgamewrapper/adservices/rewarded/AdColonyAd.h"
#include "qxgamewrapper/adservices/rewarded/ApplovinAd.h"
#include "qxgamewrapper/adservices/rewarded/HyprMX.h"
#include "qxgamewrapper/adservices/rewarded/MediaBrixAd.h"
#include "qxgamewrapper/adservices/rewarded/SupersonicAd.h"
#include "qxgamewrapper/adservices/rewarded/TestRewardVideoAd.h"
#include "qxgamewrapper/adservices/rewarded/VungleAd.h"

namespace qxgamewrapper::adservices {

namespace {
// Turns an adapter type into a table entry. The captureless closure has the plain void() shape the
// table needs, whatever the adapter's type.
template <class Adapter>
std::function<void()> adapter() {
    // The returned pointer is dropped at once; an adapter that registered with no manager during
    // its creation is destroyed here.
    return [] { AdNetworkBase::create<Adapter>(); };
}
}  // namespace

const std::vector<AdNetworkRoster::Network>& AdNetworkRoster::networks() {
    using namespace interstitial;
    // Built on the first call and kept for the rest of the run, so references to the list and its
    // entries stay valid. The order of the rows is the start order and must be kept when a row is
    // added.
    static const std::vector<Network> roster = {
        {"pmp", "Error setting up MoPub Poststitial", [] { MoPubPostitialAd::start(); }},
        {"adm", "Error setting up admob newtork", adapter<AdMobAd>()},
        {"mbr", "Error setting up mediaBrix newtork", adapter<rewarded::MediaBrixAd>()},
        {"adc", "Error setting up AdColony Network", adapter<rewarded::AdColonyAd>()},
        {"hyp", "Error setting up HyprMX Network", adapter<rewarded::HyprMX>()},
        {"ssa", "Error setting up Supersonic Network", adapter<rewarded::SupersonicAd>()},
        {"aps", "Error setting up AppSponsor Network", adapter<AppSponsorAd>()},
        {"apn", "Error setting up appnext ad", adapter<AppNextAd>()},
        {"loo", "Error setting up LoopMe newtork", adapter<LoopMeAd>()},
        {"trv", "Error setting up testRewardVideoManager", adapter<rewarded::TestRewardVideoAd>()},
        {"hua", "Error setting up HualeAd newtork", adapter<HualeAd>()},
        {"xpl", "Error setting up Xplode newtork", adapter<XplodeAd>()},
        {"adb", "Error setting up adbuddiz newtork", adapter<AdBudizAd>()},
        {"fus", "Error setting up fuseboxAd", adapter<FuseBoxAd>()},
        {"gho", "Error setting up gamehouse newtork", adapter<GameHouseAd>()},
        {"vun", "Error setting up vungle newtork", adapter<rewarded::VungleAd>()},
        {"lov", "Error setting up applovin newtork", adapter<rewarded::ApplovinAd>()},
        {"cbi", "Error setting up chartboost ad newtork", adapter<ChartBoostAd>()},
        {"zap", "Error setting up heyzapad newtork", adapter<HeyzapAd>()},
        {"mco", "Error setting up mobilecore newtork", adapter<MobileCoreAd>()},
    };
    return roster;
}

void AdNetworkRoster::create(const std::string& key) {
    for (const Network& network : networks()) {
        // The key is a std::string, so this compares text and not pointers, and case counts. For
        // "adc" the loop passes "pmp", "adm" and "mbr", then runs the fourth row.
        if (network.key != key) continue;
        // Calling an empty std::function would throw std::bad_function_call, which says nothing of
        // the network; this error names the key.
        if (!network.create) throw std::runtime_error("no SDK for the ad network \"" + key + "\" on this device");
        network.create();
        return;
    }
    // An unknown key is a std::logic_error by type, while a missing SDK is a std::runtime_error; a
    // caller that wants both must catch std::exception.
    throw std::invalid_argument("no ad network has the setting key \"" + key + "\"");
}

}  // namespace qxgamewrapper::adservices
