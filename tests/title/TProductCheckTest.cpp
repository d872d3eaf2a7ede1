/*
 * Follows the record of installed products from the local store "CorvaneProduct" into boolean
 * flags and back. A test calls loadAndCheck() to fill the flags, may set one and call
 * checkAndSave(), then compares the flags, the in-memory data or the file on disk. checkAndSave()
 * changes just the in-memory data; flushAll() puts it on disk. Stores stay open between
 * TProductCheck objects, so closeAll() has to come first where a test wants the file read again.
 */
#include "StoreFixture.h"

#include "platform/runtime/Trace.h"
#include "title/core/TProductCheck.h"
#include "title/core/TitleProfile.h"

using platform::runtime::LocalStore;
using platform::runtime::Value;
using title::TitleId;
using title::TitleProfile;
using title::TProductCheck;

namespace {

const char* kKeys[] = {"CaldrinTovrels", "OrrickTovrels", "Selvane", "OtherProduct1", "OtherProduct2",
                       "OtherProduct3"};

class ProductCheck : public StoreFixture {
protected:
    // What a title screen build does with the record.
    static void titleScreenBuild(TitleId id, TProductCheck& check) {
        // A pointer to member picks the flag for the title, and the reference makes the assignment
        // below land in check itself, where checkAndSave() finds it.
        bool& flag = check.*(TitleProfile::of(id).ownInstalledFlag);
        if (!flag) {
            flag = true;
            check.checkAndSave();
        }
    }
};

}  // namespace

TEST_F(ProductCheck, AFreshStoreLoadsEveryFlagFalse) {
    TProductCheck check;
    check.loadAndCheck();
    EXPECT_FALSE(check.caldrinInstalled);
    EXPECT_FALSE(check.orrickInstalled);
    EXPECT_FALSE(check.selvaneInstalled);
    EXPECT_FALSE(check.otherProduct1Installed);
    EXPECT_EQ(check.installedProduct->name(), "CorvaneProduct");
}

TEST_F(ProductCheck, EachTitleSetsItsFlagAndWritesEveryFlag) {
    const struct {
        TitleId id;
        // The one key expected true; Selvane and Caldrin both set CaldrinTovrels.
        const char* setKey;
    } cases[] = {{TitleId::Selvane, "CaldrinTovrels"}, {TitleId::Orrick, "OrrickTovrels"},
                 {TitleId::Caldrin, "CaldrinTovrels"}};
    for (const auto& c : cases) {
        LocalStore::closeAll();
        LocalStore::getLocal("CorvaneProduct")->clear();
        TProductCheck check;
        check.loadAndCheck();
        titleScreenBuild(c.id, check);
        const Value& data = check.installedProduct->data();
        for (const char* key : kKeys) {
            // Testing the kind first separates a stored false from a key that was never written.
            ASSERT_TRUE(data.get(key).isBool()) << key;
            EXPECT_EQ(data.get(key).toBool(), std::string(key) == c.setKey) << TitleProfile::of(c.id).titleName << ' '
                                                                            << key;
        }
    }
}

TEST_F(ProductCheck, AFlagAlreadySetWritesNothing) {
    writeDisk("CorvaneProduct", Value::parseJson(R"({"CaldrinTovrels": true})"));
    for (TitleId id : {TitleId::Selvane, TitleId::Caldrin}) {
        LocalStore::closeAll();
        TProductCheck check;
        check.loadAndCheck();
        EXPECT_TRUE(check.caldrinInstalled);
        titleScreenBuild(id, check);
        // A save writes six keys and the file holds one, so a Selvane key here would betray a
        // save.
        EXPECT_FALSE(check.installedProduct->data().has("Selvane")) << "nothing may be written";
    }
}

TEST_F(ProductCheck, SavingDoesNotFlush) {
    {
        TProductCheck check;
        check.loadAndCheck();
        check.orrickInstalled = true;
        check.checkAndSave();
        EXPECT_FALSE(onDisk("CorvaneProduct"));
        LocalStore::flushAll();
    }
    EXPECT_TRUE(diskValue("CorvaneProduct").get("OrrickTovrels").toBool());
    LocalStore::closeAll();
    TProductCheck again;
    again.loadAndCheck();
    EXPECT_TRUE(again.orrickInstalled);
    EXPECT_FALSE(again.caldrinInstalled);
}

TEST_F(ProductCheck, AStoredValueOfAnotherKindReadsFalseWithOneLogLine) {
    // The integer 1 is not converted to true; the flag falls back to false.
    writeDisk("CorvaneProduct", Value::parseJson(R"({"OrrickTovrels": 1, "Selvane": true})"));
    platform::runtime::Trace::Capture capture;
    TProductCheck check;
    check.loadAndCheck();
    EXPECT_FALSE(check.orrickInstalled);
    EXPECT_TRUE(check.selvaneInstalled);
    EXPECT_EQ(capture.count("OrrickTovrels"), 1u);
}
