// The host's start-up with this desktop's own services: what each real
// service does at its step, in the order of the start-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DesktopHostFixture.h"
#include "adservices/ScriptedNetworks.h"
#include "adservices/ScriptedRewardNetworks.h"
#include "qxgamewrapper/adservices/AdNetworkBase.h"
#include "qxgamewrapper/adservices/InterstitialAdManager.h"
#include "qxgamewrapper/adservices/RewardAdManager.h"
#include "qxgamewrapper/adservices/partner/InterstitialAdManagerLumora.h"
#include "qxgamewrapper/adservices/partner/RewardAdManagerLumora.h"
#include "qxgamewrapper/adservices/rewarded/HyprMXExtension.h"
#include "qxgamewrapper/gameservices/GameServicesManager.h"

using qxgamewrapper::QXGameWrapper;
using Lines = std::vector<std::string>;

namespace {

// Installs no network SDK, unlike EveryNetworkSdk below, which is why adapters such as `mbr` and
// `adc` log an error in the expected journal.
class DesktopHostStartupTest : public DesktopHostFixture {};

// Every ad network of the roster, in the roster's order.
const char* const kRoster[] = {"pmp", "adm", "mbr", "adc", "hyp", "ssa", "aps", "apn", "loo", "trv",
                               "hua", "xpl", "adb", "fus", "gho", "vun", "lov", "cbi", "zap", "mco"};

// Builds settings that name each service the start-up knows how to make here, so that one run
// passes through all of its steps.
std::string everyService() {
    // Makes one setting as the host reads it: `t("trv", "v")` gives `<text lang="trv">v</text>`.
    // Key and value are not escaped, so neither may hold markup characters.
    auto t = [](const std::string& k, const std::string& v) { return "<text lang=\"" + k + "\">" + v + "</text>"; };
    // Some values are lists with separators of their own. `var` splits at the bar and then at the
    // comma, giving showAdOnMainMenu=true and channelName="hidden object". `not` splits at the
    // semicolon into "alpha" and "bad name", the second chosen to be refused for its space.
    std::string s = t("dbg", "true") + t("ctx", "desktop") + t("dso", "level,1;coins,0") + t("rat", "5") +
                    t("var", "showAdOnMainMenu,true|channelName,hidden object") + t("gsa", "true") + t("gas", "true") +
                    t("loc", "true") + t("dev", "studio") + t("ovr", "notifyDynamic;message") + t("qui", "true") +
                    t("eml", "name,news;list,news@example.com") + t("lts", "id,k") + t("sem", "app") +
                    t("goo", "ArcadeHighscore,G1") + t("agc", "leaderboards") + t("psh", "appId,a1;sender,s1") +
                    t("not", "alpha;bad name") + t("tap", "true");
    // The network keys come last in the text, yet their adapters are made before the rating prompt
    // and the variables. The order of the steps belongs to the host, not to the order of the
    // settings.
    for (const char* key : kRoster) s += t(key, "v");
    return s;
}

}  // namespace

// Compares the journal of a whole start-up, then looks at what the steps left behind: the service
// instances, flags, ad providers and game services. The second part matters because a journal line
// alone does not show whether something was registered.
TEST_F(DesktopHostStartupTest, EveryServiceIsMadeFromItsOwnSettingInTheStartUpsOrder) {
    start(everyService());
    // Time has to pass for the delayed part of the start-up; the assertion below would fail
    // without it.
    advanceMs(1000);
    ASSERT_TRUE(host->fullyInitialized());
    // Loads that complete on their own time are left out.
    auto seen = without(
        {"device links loaded", "device reward", "device children in", "device optIn Overlay", "device Loading:"});
    // The address of the test's server is not fixed, so it is replaced by "<server>" before the
    // comparison. Only the first occurrence in an entry is replaced, which is enough since the
    // expected entries hold it at most once.
    const std::string root = server.url("");
    for (auto& e : seen)
        if (auto at = e.find(root); at != std::string::npos) e.replace(at, root.size(), "<server>");
    // The whole list has to match, so a step that moves, repeats or disappears fails here. The
    // words in brackets show what exists when a step runs: none at first, then ctx, ads,
    // controller and services. A step moved across one of these points changes its own line too.
    EXPECT_EQ(seen,
              (Lines{
                  "stage+ QXGameWrapper",
                  "device Initial stage width:600 height:1024",
                  "device Orientation:portrait",
                  "> tracking []",
                  "device Checking if we should create Google Analytic Tracking",
                  "device Checking if we should create Flurry Tracking",
                  "> retention []",
                  "> sharing []",
                  "device immediateStartup()",
                  "device Starting DSO with context:desktop",
                  "device oudi:3f2a...",
                  "device oudi:3f2a...",
                  "device Desktop Context",
                  "> ad managers [ctx]",
                  "device Intersitial Ad Manager Created",
                  "device ad provider request:<server>/gd/api/network?c=desktop&o=portrait&p=tests.host&d=***",
                  "device Reward Ad Manager Created v2",
                  "device Rewarded Ad flow request:<server>/gd/api/getRewardedAdOrder",
                  "> adapter pmp [ctx ads]",
                  "device Error setting up MoPub Poststitial",
                  "> adapter adm [ctx ads]",
                  "device admob is not supported.",
                  "device Created Ad Provider:admob",
                  "> adapter mbr [ctx ads]",
                  "device Error setting up mediaBrix newtork",
                  "> adapter adc [ctx ads]",
                  "device Creating AdColony Manager",
                  "device Error setting up AdColony Network",
                  "> adapter hyp [ctx ads]",
                  "device Error setting up HyprMX Network",
                  "> adapter ssa [ctx ads]",
                  "device Created Ad Provider:supersonic",
                  "device Error setting up Supersonic Network",
                  "> adapter aps [ctx ads]",
                  "device Created Ad Provider:",
                  "device Starting AppSponsor Instance. ZoneID:(set)",
                  "device Error setting up AppSponsor Network",
                  "> adapter apn [ctx ads]",
                  "device Created Ad Provider:",
                  "device Starting AppNext Instance",
                  "device Error setting up appnext ad",
                  "> adapter loo [ctx ads]",
                  "device Error setting up LoopMe newtork",
                  "> adapter trv [ctx ads]",
                  "device Created Ad Provider:testRewardVideoAd",
                  "device Created Test Reward Video Ad",
                  "> adapter hua [ctx ads]",
                  "device Error setting up HualeAd newtork",
                  "> adapter xpl [ctx ads]",
                  "device Created Ad Provider:",
                  "device Starting Xplode instance with appHandle:(none)",
                  "device Error setting up Xplode newtork",
                  "> adapter adb [ctx ads]",
                  "device Error setting up adbuddiz newtork",
                  "> adapter fus [ctx ads]",
                  "device Error setting up fuseboxAd",
                  "> adapter gho [ctx ads]",
                  "device Created Ad Provider:gamehouse",
                  "> adapter vun [ctx ads]",
                  "device Created Ad Provider:vungle",
                  "device Error setting up vungle newtork",
                  "> adapter lov [ctx ads]",
                  "device Creating Applovin Ad",
                  "device Created Ad Provider:applovin",
                  "device Error setting up applovin newtork",
                  "> adapter cbi [ctx ads]",
                  "device Starting to create chartboost manager.",
                  "device Error setting up chartboost ad newtork",
                  "> adapter zap [ctx ads]",
                  "device Trying to start Heyzap instance with publisherKey:(set)",
                  "device Error setting up heyzapad newtork",
                  "> adapter mco [ctx ads]",
                  "device Error setting up mobilecore newtork",
                  "device delayedStartup",
                  "> rate prompt? [ctx ads]",
                  "device Found var values",
                  "device Adding variable:showAdOnMainMenu with value:true",
                  "device Adding variable:channelName with value:hidden object",
                  "> local notifications [ctx ads]",
                  "device Local notifications not supported",
                  "device Error testing local notification",
                  "> referral desktop [ctx ads]",
                  "device Tap to resume: true",
                  "> keep awake [ctx ads]",
                  "> web APIs [ctx ads]",
                  "stat 36 3f2a9c0e11d44b7e",
                  "device Setting up game overlays",
                  "device registering overlay:notifyDynamic",
                  "device registering overlay:message",
                  "device Creating QuickLaunchManager",
                  "> quick launch [ctx ads]",
                  "device QuickLaunch Creating",
                  "device QuickLaunch: no lock-screen launcher on this device",
                  "device Single.",
                  "device Game Wrapper Created.",
                  "> sound enhancement? [ctx ads controller]",
                  "device Sound enhancement not supported",
                  "> provider lts [ctx ads controller services]",
                  "device Creating Lootsie Game Service",
                  "device Init Lootsie: with its key",
                  "> provider sem [ctx ads controller services]",
                  "device SessionM: Checking for support.",
                  "device SessionM:  is not supported on this platform!",
                  "> provider goo [ctx ads controller services]",
                  "device Creating GooglePlay Game Service",
                  "device GooglePlay Service Not Supported",
                  "> provider agc [ctx ads controller services]",
                  "device Creating game circle with features:Leaderboards",
                  "device Gamecircle is not on this device.",
                  "> push [ctx ads controller services]",
                  "device Push is not supported or is turned off...",
                  "stat 1",
                  "device Notifications enabled:",
                  "device Creating poll service for:alpha",
                  "> poll alpha [ctx ads controller services]",
                  "device Error creating poll service:the poll-notification extension is not on this device",
                  "device Creating poll service for:bad name",
                  "> poll bad name [ctx ads controller services]",
                  "device Error creating poll service:Channel must be alphanumeric, no spaces, periods, symbols, etc.",
                  "device Fully Initialized.",
                  "device Fully Initialized.",
                  "device Loading game:game.so",
                  "stage+ splashBg",
                  "stage+ splash",
              }));

    using namespace qxgamewrapper;
    // These instances exist even where the device lacks the feature: quick launch found no
    // lock-screen launcher and push logged that it is not supported, but both objects were made
    // and can be asked for.
    EXPECT_TRUE(ServiceInstance<tracking::TrackingManager>::get());
    EXPECT_TRUE(ServiceInstance<retention::RetentionManager>::get());
    EXPECT_TRUE(ServiceInstance<sharing::SharingManager>::get());
    EXPECT_TRUE(ServiceInstance<quicklaunch::QuickLaunchManager>::get());
    EXPECT_TRUE(ServiceInstance<push::EasyPushNotificationManager>::get());
    // This desktop has no rating prompt: "rat" makes none.
    EXPECT_FALSE(host->useRateBox);
    EXPECT_TRUE(host->showGameStartAd);
    EXPECT_TRUE(host->show3rdPartyWithInternal);
    // The value of the `dev` setting, taken over unchanged.
    EXPECT_EQ(QXGameWrapper::ctx->developer, std::optional<std::string>("studio"));
    // The same answer as in the journal line "Tap to resume: true", here read from the context
    // where the host keeps it.
    EXPECT_TRUE(QXGameWrapper::ctx->wrapperTapToResume);
    // One for each name in `ovr`, notifyDynamic and message.
    EXPECT_EQ(overlays::OverlayManager::instance()->overlays().size(), 2u);

    // The slots hold a general manager type, so the concrete one has to be cast for. The cast
    // gives null if another manager took the slot, as the partner pair does in PartnerStartup; the
    // two assertions stop the test before the pointers are used.
    auto interstitials =
        std::dynamic_pointer_cast<adservices::InterstitialAdManager>(QXGameWrapper::interstitialAdManager);
    auto rewards = std::dynamic_pointer_cast<adservices::RewardAdManager>(QXGameWrapper::rewardAdManager);
    ASSERT_TRUE(interstitials);
    ASSERT_TRUE(rewards);
    Lines registered;
    // Being created is not being registered. The journal has "Created Ad Provider" for gamehouse,
    // vungle and applovin as well, but their names are not in this list.
    for (const auto& p : interstitials->getAdProviders()) registered.push_back(p->networkName);
    EXPECT_EQ(registered, Lines{"admob"}) << "the only interstitial network that registers without its SDK";
    // The same list is used for three checks, so it must be emptied before each new one.
    registered.clear();
    for (const auto& p : rewards->getAdProviders()) registered.push_back(p->networkName);
    // The test network is the only rewarded one left, the others having failed to set up without
    // their SDK.
    EXPECT_EQ(registered, Lines{"testRewardVideoAd"});

    // The API holds this service by a general type too, so the cast is checked before the manager
    // is used.
    auto manager = std::dynamic_pointer_cast<gameservices::GameServicesManager>(api().gameServicesAPI);
    ASSERT_TRUE(manager);
    registered.clear();
    for (const auto& p : manager->activeServices()) registered.push_back(p->getName());
    // Order as started. The service made from `sem` is missing because its platform check failed,
    // while those from `goo` and `agc` stay in the list although they logged that this device does
    // not support them.
    EXPECT_EQ(registered, (Lines{"lootsie", "GooglePlayGameServices", "amazongamecircle"}));
}

// With every network's SDK on the device, each key of the roster makes its
// network's adapter, in the roster's order, and each registers with the
// manager its network serves.
namespace {

// The opposite case to DesktopHostStartupTest: a scripted SDK stands ready for each network that
// needs one, so no adapter stops at its set-up.
class EveryNetworkSdk : public DesktopHostFixture {
protected:
    // Kept because the test later sends an event through it. The other scripted networks only have
    // to be present, so their return values are dropped.
    std::shared_ptr<scripted::AdMob> admob;
    // This network is reached through a native extension with an id, not through an SDK class like
    // the others. Holding it by pointer lets it be made in SetUp and removed at a chosen moment in
    // TearDown.
    std::unique_ptr<testsupport::ScriptedExtension> hyprmx;

    // All SDKs are put in place before the test calls `start()`, because the adapters look for
    // theirs while the host starts; one installed later would be missed.
    void SetUp() override {
        DesktopHostFixture::SetUp();
        using namespace scripted;
        Postitial::install<Postitial>();
        admob = AdMob::install<AdMob>();
        MediaBrix::install<MediaBrix>();
        AdColony::install<AdColony>();
        Supersonic::install<Supersonic>();
        AppSponsor::install<AppSponsor>();
        AppNext::install<AppNext>();
        LoopMe::install<LoopMe>();
        Huale::install<Huale>();
        Xplode::install<Xplode>();
        AdBuddiz::install<AdBuddiz>();
        Fuse::install<Fuse>();
        GameHouse::install<GameHouse>();
        Vungle::install<Vungle>();
        Applovin::install<Applovin>();
        Chartboost::install<Chartboost>();
        Heyzap::install<Heyzap>();
        MobileCore::install<MobileCore>();
        hyprmx = std::make_unique<testsupport::ScriptedExtension>(
            qxgamewrapper::adservices::rewarded::HyprMXExtension::EXTENSION_ID);
        // Each function the script names gets a null answer.
        for (const char* fn : {"initFunctionKey", "overrideFunctionKey", "prepareFunctionKey", "showFunctionKey"})
            hyprmx->answer(fn, Value());
    }
    // The host goes first, while the scripted networks still exist, so that nothing it does on
    // closing meets a missing SDK. The networks are removed afterwards so that later tests, which
    // may count on their absence, do not find them.
    void TearDown() override {
        DesktopHostFixture::TearDown();
        hyprmx.reset();
        scripted::uninstallAll();
        scripted::uninstallRewarded();
    }
};

}  // namespace

// Goes through the result of the same roster in three stages: the adapters made, the providers
// registered at once, and the two that join only after an event.
TEST_F(EveryNetworkSdk, EachKeyMakesItsAdapter) {
    std::string keys;
    for (const char* key : kRoster) keys += text(key, "v");
    // The context is "googleplay" here, not "desktop". The adapters are made inside `start()`, so
    // the journal can be read without moving the clock.
    start(text("dbg", "true") + text("dso", "skip") + text("ctx", "googleplay") + keys);
    // No adapter may have failed. In the desktop start-up above the same keys produce a series of
    // these errors.
    EXPECT_EQ(only({"device Error setting up"}), Lines{});
    Lines steps = only({"> adapter"});
    // Has to stop the test on a mismatch, since the loop below uses the same index for `steps` and
    // `kRoster` and would run past the end of the roster if there were more steps.
    ASSERT_EQ(steps.size(), std::size(kRoster));
    for (size_t i = 0; i < steps.size(); ++i)
        EXPECT_EQ(steps[i], "> adapter " + std::string(kRoster[i]) + " [ctx ads]");

    // Generic, because the two managers return lists of different provider types. The names are
    // sorted, so these checks say nothing about the order of registration; duplicates are kept,
    // which is how appnext can appear twice.
    auto names = [](const auto& providers) {
        Lines out;
        for (const auto& p : providers) out.push_back(p->networkName);
        std::sort(out.begin(), out.end());
        return out;
    };
    auto interstitials = std::dynamic_pointer_cast<qxgamewrapper::adservices::InterstitialAdManager>(
        QXGameWrapper::interstitialAdManager);
    auto rewards =
        std::dynamic_pointer_cast<qxgamewrapper::adservices::RewardAdManager>(QXGameWrapper::rewardAdManager);
    ASSERT_TRUE(interstitials);
    ASSERT_TRUE(rewards);
    // LoopMe registers under AppNext's name.
    EXPECT_EQ(names(interstitials->getAdProviders()),
              (Lines{"adbudiz", "admob", "applovin", "appnext", "appnext", "appsponsor", "chartboost", "fusebox",
                     "gamehouse", "heyzap", "huale", "mobilecore", "vungle", "xplode"}));
    // A network can serve both managers: applovin and vungle are in this list and in the one
    // above. Supersonic and HyprMX are still missing although their adapters were made without an
    // error.
    EXPECT_EQ(names(rewards->getAdProviders()),
              (Lines{"adcolony", "applovin", "mediabrix", "testRewardVideoAd", "vungle"}));
    // HyprMX and Supersonic register once the advertising id has come,
    // held until then by the SDK that gives it.
    admob->emit(qxgamewrapper::adservices::sdk::AdMobSdk::ADVERTISING_ID,
                Value(platform::runtime::ValueObject{{"id", Value("ad-id-1")}}));
    // Runs the work waiting in the main loop after the event, so that the registrations it leads
    // to are done before the list is read again.
    app->mainLoop().runPending();
    // The five names from before plus hyprmx and supersonic. The five must still be there: the
    // late ones are added and replace nothing.
    EXPECT_EQ(names(rewards->getAdProviders()),
              (Lines{"adcolony", "applovin", "hyprmx", "mediabrix", "supersonic", "testRewardVideoAd", "vungle"}));
    // The first to register is the default: AdMob, second in the roster
    // after the postitial service, which is no adapter.
    EXPECT_EQ(interstitials->getNetworkByName("nobody")->networkName, "admob");
}

namespace {

// One context and the journal expected from it, with all other settings the same for each case.
struct PartnerStartupCase {
    // Used as the test's name, so only letters, digits and underscores are possible, and no two
    // cases may share one.
    const char* name;
    // Passed on unchanged as the `ctx` setting, since the difference between the cases hangs on
    // this exact word.
    const char* ctx;
    // The entries left after filtering, in the order they were written.
    Lines expected;
};

// The partner library is not set up here but in the test's body, because it has to be chosen
// before that test calls `start()`.
class PartnerStartup : public DesktopHostFixture, public ::testing::WithParamInterface<PartnerStartupCase> {};

// "ovk" changes the ad managers everywhere; only with the raw context word
// "googleplay" does it also skip the overlays and the notification polls.
TEST_P(PartnerStartup, ThePartnerPairTakesTheSlots) {
    // Must come before `start()`, where the ad managers are made and the choice between the usual
    // pair and the partner's falls.
    usePartnerLibrary();
    // `ovr` and `not` are given in both cases, so that a missing overlay or poll comes from the
    // context and not from a missing setting. `trv` and `zap` show that adapters are still made
    // with the partner's managers, in the roster's order.
    start(text("dbg", "true") + text("dso", "skip") + text("ctx", GetParam().ctx) + text("ovk", "includeHelper,true") +
          text("ovr", "notifyDynamic;message") + text("not", "alpha") + text("trv", "v") + text("zap", "k"));
    advanceMs(1000);
    ASSERT_TRUE(host->fullyInitialized());
    // The journal only says that a partner pair was made. These casts prove that its two managers
    // are the ones the rest of the host will use.
    EXPECT_TRUE(std::dynamic_pointer_cast<qxgamewrapper::adservices::partner::InterstitialAdManagerLumora>(
        QXGameWrapper::interstitialAdManager));
    EXPECT_TRUE(std::dynamic_pointer_cast<qxgamewrapper::adservices::partner::RewardAdManagerLumora>(
        QXGameWrapper::rewardAdManager));
    // The filter lets through the lines of both outcomes, "Skipping overlays" as well as "Setting
    // up game overlays", and "Using Lumora" as well as "> poll". Each case therefore also proves
    // that the other way was not taken.
    EXPECT_EQ(only({"> ad managers", "> adapter", "device Created Test Reward Video Ad", "device Skipping overlays",
                    "device Setting up game overlays", "device registering overlay:", "device Creating poll service",
                    "device Using Lumora", "> poll"}),
              GetParam().expected);
}

// The channel alpha shows the difference. Both cases log "Creating poll service for:alpha", but
// under "googleplay" the partner is used to notify it and no poll step follows, while under
// "desktop" the step "> poll alpha" runs, after both overlays have been registered.
INSTANTIATE_TEST_SUITE_P(
    Contexts, PartnerStartup,
    ::testing::Values(
        PartnerStartupCase{
            "GooglePlay",
            "googleplay",
            {"> ad managers (partner) [ctx]", "> adapter trv [ctx ads]", "device Created Test Reward Video Ad",
             "> adapter zap [ctx ads]", "device Skipping overlays, using lumora",
             "device Creating poll service for:alpha", "device Using Lumora to notify channel:alpha"}},
        PartnerStartupCase{
            "Desktop",
            "desktop",
            {"> ad managers (partner) [ctx]", "> adapter trv [ctx ads]", "device Created Test Reward Video Ad",
             "> adapter zap [ctx ads]", "device Setting up game overlays", "device registering overlay:notifyDynamic",
             "device registering overlay:message", "device Creating poll service for:alpha",
             "> poll alpha [ctx ads controller services]"}}),
    [](const auto& i) { return std::string(i.param.name); });

}  // namespace
