/*
 * Loads small application descriptors into ALSettings and checks what can be read back: keyed
 * values, descriptor fields, and the typed readers over the raw text. The settings belong to the
 * class and not to an object, so a test loads its own descriptor before reading, and a later load
 * replaces an earlier one. The table covers how keys and values are read; the single tests cover
 * reloading, name rewriting, damaged input and value forms.
 */
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HostFixture.h"
#include "qxgamewrapper/ALSettings.h"

using qxgamewrapper::ALSettings;

namespace {

class ALSettingsTest : public HostFixture {};

// Both arguments go in unescaped: description has to be well-formed markup, and rootAttributes has
// to start with a space because it directly follows the closing quote of the xmlns attribute.
std::string descriptor(const std::string& description, const std::string& rootAttributes = "") {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<application xmlns=\"http://ns.example/air/3.1\"" +
           rootAttributes +
           ">\n  <id>air.com.tallowick.selvane</id>\n  <versionNumber>1.2.3</versionNumber>\n"
           "  <initialWindow><renderMode>gpu</renderMode><aspectRatio>portrait</aspectRatio></initialWindow>\n"
           "  <description>" +
           description + "</description>\n</application>\n";
}

struct DescriptorCase {
    const char* name;
    std::string description;
    std::string rootAttributes;
    // std::nullopt means the key must be absent, which differs from an empty element: that one is
    // present with the value "".
    std::vector<std::pair<std::string, std::optional<std::string>>> expected;
};

class DescriptorTable : public HostFixture, public ::testing::WithParamInterface<DescriptorCase> {};

TEST_P(DescriptorTable, ReadsTheSettingsAsWritten) {
    const auto& c = GetParam();
    std::string error;
    ASSERT_TRUE(ALSettings::loadXML(descriptor(c.description, c.rootAttributes), "app.xml", &error)) << error;
    for (const auto& [key, value] : c.expected) EXPECT_EQ(ALSettings::getSetting(key), value) << "key " << key;
}

// Keys come from the lang attribute, bare or with the aaa prefix in either case; xml:lang supplies
// none. Of two entries for ask, 1 and then 3, the later is kept. Prefix removal must stay out of
// values: the key aaa:key is found whole and not as key.
INSTANTIATE_TEST_SUITE_P(
    Descriptors, DescriptorTable,
    ::testing::Values(
        DescriptorCase{"PlainKeys", "<text lang=\"ctx\">desktop</text><text lang=\"dbg\">true</text>", "",
                       {{"ctx", "desktop"}, {"dbg", "true"}, {"mod", std::nullopt}}},
        DescriptorCase{"AaaPrefixedKeysLoseThePrefix",
                       "<text xmlns:aaa=\"http://www.w3.org/XML/1998/namespace\" aaa:lang=\"ctx\">nook</text>"
                       "<text AAA:lang=\"mod\">multi</text>",
                       "",
                       {{"ctx", "nook"}, {"mod", "multi"}}},
        DescriptorCase{"OtherPrefixesAreNotTheKey", "<text xml:lang=\"ctx\">nook</text>", "",
                       {{"ctx", std::nullopt}, {"xml:lang", std::nullopt}}},
        DescriptorCase{"LaterDuplicateWins", "<text lang=\"ask\">1</text><text lang=\"ask\">3</text>", "",
                       {{"ask", "3"}}},
        DescriptorCase{"EmptyValueIsPresent", "<text lang=\"pmp\"></text><text lang=\"trv\"/>", "",
                       {{"pmp", ""}, {"trv", ""}}},
        DescriptorCase{"ValuesKeepBlanksAndCase", "<text lang=\"dbg\"> True </text>", "", {{"dbg", " True "}}},
        DescriptorCase{"ValuesHoldingNamespaceWordsStayUnchanged",
                       "<text lang=\"var\">note,see xmlns and aaa:lang|x,XMLNS:AAA</text>"
                       "<text lang=\"ovr\"><![CDATA[aaa:b]]></text>",
                       "", {{"var", "note,see xmlns and aaa:lang|x,XMLNS:AAA"}, {"ovr", "aaa:b"}}},
        DescriptorCase{"AttributeValuesStayUnchanged", "<text lang=\"aaa:key\">v</text>", "",
                       {{"aaa:key", "v"}, {"key", std::nullopt}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ALSettingsTest, ReadsTheDescriptorValues) {
    ASSERT_TRUE(ALSettings::loadXML(descriptor("<text lang=\"ctx\">ark</text>")));
    EXPECT_EQ(ALSettings::applicationId, "air.com.tallowick.selvane");
    EXPECT_EQ(ALSettings::version, "1.2.3");
    EXPECT_EQ(ALSettings::renderMode, "gpu");
    EXPECT_EQ(ALSettings::orientation, "portrait");
    // Reloading replaces what was read; missing elements give the empty text.
    ASSERT_TRUE(ALSettings::loadXML("<application><id>x</id></application>"));
    EXPECT_EQ(ALSettings::applicationId, "x");
    EXPECT_EQ(ALSettings::renderMode, "");
    EXPECT_FALSE(ALSettings::getSetting("ctx"));
}

TEST_F(ALSettingsTest, RewriteTouchesNamesOnly) {
    // XMLNS and xmlns:aaa both turn into ns and aaa:lang into lang, whereas the quoted value, the
    // text and the comment holding the same words come through untouched.
    EXPECT_EQ(ALSettings::stripXMLNamespaces(
                  "<a XMLNS=\"u\" xmlns:aaa=\"v\"><b aaa:lang='xmlns aaa:'>xmlns aaa:<!-- aaa: --></b></a>"),
              "<a ns=\"u\" ns=\"v\"><b lang='xmlns aaa:'>xmlns aaa:<!-- aaa: --></b></a>");
    EXPECT_EQ(ALSettings::stripXMLNamespaces("<aaa:x/>"), "<x/>");
}

TEST_F(ALSettingsTest, DamagedDescriptorIsAnErrorNamingTheFile) {
    std::string error;
    EXPECT_FALSE(ALSettings::loadXML("<application><id>x</id>", "/opt/app/app.xml", &error));
    EXPECT_NE(error.find("/opt/app/app.xml"), std::string::npos) << error;
    // A default namespace and the "aaa" prefix on one element both become
    // "ns": the document is still read.
    EXPECT_TRUE(ALSettings::loadXML(descriptor("<text lang=\"ctx\">ark</text>", " xmlns:aaa=\"v\"")));
    EXPECT_EQ(ALSettings::getSetting("ctx"), "ark");
    // An empty text fails to load, and the failure also drops the earlier settings: ctx, which was
    // ark a moment ago, is no longer found.
    EXPECT_FALSE(ALSettings::loadXML("", "app.xml", &error));
    EXPECT_FALSE(ALSettings::getSetting("ctx"));
}

TEST_F(ALSettingsTest, SubSettingsByExactName) {
    ASSERT_TRUE(ALSettings::loadXML(descriptor(
        "<text lang=\"adc\">appID,app123;rewardZone,z9</text><text lang=\"mbr\">appID</text>"
        "<text lang=\"xpl\">appHandle,h,extra;appSecret,</text>")));
    // A value is read as pairs split by semicolons, with a comma between name and value, so
    // appID,app123;rewardZone,z9 gives app123 for appID. The name must match in full and in case,
    // which is why zone and appid find nothing. A pair without a comma has no value, one that ends
    // at the comma has an empty value, and appHandle,h,extra gives just h.
    EXPECT_EQ(ALSettings::getSubSetting("adc", "appID"), "app123");
    EXPECT_EQ(ALSettings::getSubSetting("adc", "rewardZone"), "z9");
    EXPECT_EQ(ALSettings::getSubSetting("adc", "appid"), std::nullopt);
    EXPECT_EQ(ALSettings::getSubSetting("adc", "zone"), std::nullopt);
    EXPECT_EQ(ALSettings::getSubSetting("mbr", "appID"), std::nullopt);
    EXPECT_EQ(ALSettings::getSubSetting("xpl", "appHandle"), "h");
    EXPECT_EQ(ALSettings::getSubSetting("xpl", "appSecret"), "");
    EXPECT_EQ(ALSettings::getSubSetting("hyp", "distributorId"), std::nullopt);
}

TEST_F(ALSettingsTest, ValueForms) {
    ASSERT_TRUE(ALSettings::loadXML(descriptor(
        "<text lang=\"gsa\">true</text><text lang=\"gas\">True</text><text lang=\"tap\">yes</text>"
        "<text lang=\"hua\"></text><text lang=\"gta\">main_menu,game_end</text><text lang=\"not\">a;b</text>"
        "<text lang=\"rat\">5</text><text lang=\"ask\"> 2.5 </text><text lang=\"wid\">wide</text>"
        "<text lang=\"hei\">0x10</text><text lang=\"cox\"></text><text lang=\"ads\">1e1</text>"
        "<text lang=\"coy\">nan</text>")));
    // Of the forms tried here only lower-case true is on; True, yes and a missing key are off.
    // isPresent asks just for the key, so the empty hua counts.
    EXPECT_TRUE(ALSettings::isOn("gsa"));
    EXPECT_FALSE(ALSettings::isOn("gas"));
    EXPECT_FALSE(ALSettings::isOn("tap"));
    EXPECT_FALSE(ALSettings::isOn("loc"));
    EXPECT_TRUE(ALSettings::isPresent("hua"));
    EXPECT_FALSE(ALSettings::isPresent("adb"));
    EXPECT_EQ(ALSettings::getList("gta", ','), (std::vector<std::string>{"main_menu", "game_end"}));
    EXPECT_EQ(ALSettings::getList("not", ';'), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(ALSettings::getList("ovr", ';').empty());
    // Blanks around a number are accepted, as are hexadecimal and exponent forms: 0x10 gives 16
    // and 1e1 gives 10. Words, empty text, the text nan and a missing key give NaN, which is
    // unequal even to itself and so needs isnan.
    EXPECT_EQ(ALSettings::getNumber("rat"), 5);
    EXPECT_EQ(ALSettings::getNumber("ask"), 2.5);
    EXPECT_EQ(ALSettings::getNumber("hei"), 16);
    EXPECT_EQ(ALSettings::getNumber("ads"), 10);
    for (const char* key : {"wid", "cox", "coy", "csc"}) EXPECT_TRUE(std::isnan(ALSettings::getNumber(key))) << key;
}

}  // namespace
