#pragma once

#include <optional>
#include <string>
#include <vector>

#include "brellan/wrappertools/PackageInfo.h"

namespace brellan::wrappertools {

// The side of the device-tools extension ("com.brellan.wrappertools"): the
// device log, toasts, the mouse, the locale, the installed packages, the
// Nabi store, calls to partner services on the device, and a hashed device
// id. Without the extension each call takes its fallback; failing calls
// stay here except where a comment says otherwise.
class WrapperTools {
public:
    static constexpr const char* kExtensionId = "com.brellan.wrappertools";
    static constexpr const char* kContextType = "WrapperTools";

    // CRC-32 and Adler-32 of one source text, "XXXXXXXX-XXXXXXXX": of the
    // Android id, else of the first active network address, else of the
    // random text kept in ".uniqid".
    static std::string getDeviceID();
    static std::string getAndroidID();  // deprecated: getDeviceID
    static std::string hash(const std::string& text);
    static std::string getUniqueID();

    static void logDebug(const std::string& tag, const std::string& message);
    static void logError(const std::string& tag, const std::string& message);
    static void makeToast(const std::string& text);
    static void launchNabiStore(const std::string& appId);

    static void initGameCircle();
    static void submitGameCircleScore(const std::string& scoreboardId, long long score, const std::string& userData);
    static void showGameCircleScoreboard(const std::string& scoreboardId);
    static void setGameCircleAchievementProgress(const std::string& achievementId, double progress);
    static void showGameCircleAchievements();
    static void initPocketChange(const std::string& appId);
    static void initPocketChangeInTestMode(const std::string& appId);
    static void showPocketChangeRewards();
    static void showPocketChangeShop();
    static void initChartBoost(const std::string& appId, const std::string& appSignature);
    static void chartBoostShowInterstitial(const std::string& name = "");
    static void chartBoostShowMoreApps();

    static void initMouseEvents();
    // -1 without the extension and when the call fails.
    static double getMouseX();
    static double getMouseY();

    // Rows "id\tlabel" of at least 10 characters, in the native order; none
    // without the extension. A failing call reaches the caller.
    static std::optional<std::vector<PackageInfo>> getInstalledPackages();
    static std::optional<std::vector<std::string>> getInstalledPackageIDs();
    // Labels that are not empty; a row without a label stands as none.
    static std::optional<std::vector<std::optional<std::string>>> getInstalledPackageLabels();
    // "" without the extension. A failing call reaches the caller.
    static std::string getLocaleCountry();
};

}  // namespace brellan::wrappertools
