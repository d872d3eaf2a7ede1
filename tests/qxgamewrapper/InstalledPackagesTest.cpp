/*
 * Checks how package lookups are cached and what answers them when the device cannot. The device's
 * list is fetched through a callback on the first lookup, kept for later ones, and fetched again
 * once checkForPackages is set. A failed or empty read falls back on an internal list, to which
 * tests add ids. The fixture's callback returns what the test has put in deviceList, or throws,
 * and counts its runs in reads, so a test can change the device between two lookups and tell a
 * kept answer from a fresh one.
 */
#include "qxgamewrapper/InstalledPackages.h"

#include <optional>
#include <stdexcept>

#include "qxgamewrapper/HostFixture.h"

using qxgamewrapper::InstalledPackages;

namespace {

// The device's list as a test sets it; counts the reads.
class InstalledPackagesTest : public HostFixture {
protected:
    // No value means that the read failed; an empty vector is a read that worked but found no
    // packages. The two are handled differently.
    std::optional<std::vector<std::string>> deviceList;
    int reads = 0;
    // The device's call fails (a desktop's tools have no such call).
    bool readThrows = false;
    // Declared after the members its callback uses, so they exist before it can run.
    InstalledPackages packages{[this] {
        ++reads;
        if (readThrows) throw std::runtime_error("extension \"com.brellan.wrappertools\" has no function");
        return deviceList;
    }};
};

TEST_F(InstalledPackagesTest, DeviceListIsReadOnceUntilTheNextDeactivation) {
    deviceList = std::vector<std::string>{"com.example.alpha"};
    EXPECT_TRUE(packages.isPackageInstalled("com.example.alpha"));
    deviceList = std::vector<std::string>{"com.example.beta"};
    EXPECT_TRUE(packages.isPackageInstalled("com.example.alpha"));
    EXPECT_FALSE(packages.isPackageInstalled("com.example.beta"));
    EXPECT_EQ(reads, 1);

    packages.checkForPackages = true;  // a deactivation
    EXPECT_TRUE(packages.isPackageInstalled("com.example.beta"));
    EXPECT_FALSE(packages.isPackageInstalled("com.example.alpha"));
    EXPECT_EQ(reads, 2);
}

TEST_F(InstalledPackagesTest, IdListedOnlyWithAirPrefixCounts) {
    // An id matches either as it stands or with "air." put in front. The last lookup,
    // "example.gamma", would need "air.example.gamma", so a mere ending of a listed id does not
    // count.
    deviceList = std::vector<std::string>{"air.com.example.gamma"};
    EXPECT_TRUE(packages.isPackageInstalled("com.example.gamma"));
    EXPECT_TRUE(packages.isPackageInstalled("air.com.example.gamma"));
    EXPECT_FALSE(packages.isPackageInstalled("example.gamma"));
    EXPECT_EQ(debugLines.front(), "Looking for package:com.example.gamma");
    EXPECT_EQ(debugLines[1], "found it");
    EXPECT_EQ(debugLines.back(), "not found");
}

TEST_F(InstalledPackagesTest, MisspelledIdOfOurOtherProductAlsoAnswersForItsCorrectId) {
    deviceList = std::vector<std::string>{InstalledPackages::kMisspelledId};
    EXPECT_TRUE(packages.isPackageInstalled(InstalledPackages::kCorrectId));
    EXPECT_TRUE(packages.isPackageInstalled(InstalledPackages::kMisspelledId));
}

TEST_F(InstalledPackagesTest, FailedReadLetsTheInternalListAnswerUntilTheNextRead) {
    packages.addFakePackageId("empty");
    deviceList = std::nullopt;
    EXPECT_TRUE(packages.isPackageInstalled("empty"));
    EXPECT_EQ(std::count(debugLines.begin(), debugLines.end(), "error getting package"), 1);
    // A failed read also uses up the pending check, so this lookup does not ask the device again
    // and reads stays at 1.
    packages.addFakePackageId("com.example.fake");  // the internal list only grows, and keeps answering
    EXPECT_TRUE(packages.isPackageInstalled("com.example.fake"));
    EXPECT_EQ(reads, 1);

    deviceList = std::vector<std::string>{"com.example.alpha"};
    packages.checkForPackages = true;
    // After a good read the device's list alone answers, and the ids added to the internal list no
    // longer count.
    EXPECT_FALSE(packages.isPackageInstalled("empty"));
    EXPECT_TRUE(packages.isPackageInstalled("com.example.alpha"));
}

TEST_F(InstalledPackagesTest, ACallThatFailsIsAFailedRead) {
    packages.addFakePackageId("empty");
    readThrows = true;
    EXPECT_TRUE(packages.isPackageInstalled("empty"));
    EXPECT_EQ(std::count(debugLines.begin(), debugLines.end(), "error getting package"), 1);
    EXPECT_TRUE(packages.isPackageInstalled("empty")) << "the internal list goes on answering";
    EXPECT_EQ(reads, 1);
}

TEST_F(InstalledPackagesTest, EmptyReadAnswersFromTheInternalListOnceThenFromTheEmptyList) {
    packages.addFakePackageId("empty");
    // Here the read succeeds, so its empty result is kept: the first lookup logs the error and
    // uses the internal list, while the second finds nothing in the kept list.
    deviceList = std::vector<std::string>{};
    EXPECT_TRUE(packages.isPackageInstalled("empty"));
    EXPECT_EQ(std::count(debugLines.begin(), debugLines.end(), "error getting package"), 1);
    EXPECT_FALSE(packages.isPackageInstalled("empty"));
    EXPECT_EQ(reads, 1);
}

}  // namespace
