// Sharing with a scripted share sheet: the picture as a JPEG file in the
// application's storage, the text with the store link.
#include "qxgamewrapper/sharing/SharingManager.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/codec/JpegEncoder.h"
#include "platform/codec/PictureDecoder.h"
#include "platform/runtime/BitmapData.h"
#include "qxgamewrapper/HostFixture.h"
#include "qxgamewrapper/ServiceFakes.h"
#include "qxgamewrapper/ServiceInstance.h"
#include "qxgamewrapper/sharing/IShareSheet.h"

namespace qxgamewrapper::sharing {
namespace {

namespace fs = std::filesystem;
using platform::codec::Picture;
using platform::runtime::BitmapData;

// Joins the arguments of a call into one line with " | " between them, so a single comparison
// covers the kind of call and all its texts.
class ScriptedSheet : public IShareSheet {
public:
    std::vector<std::string> calls;
    void shareText(const std::string& title, const std::string& message) override {
        calls.push_back("text " + title + " | " + message);
    }
    void shareFile(const std::string& path, const std::string& title, const std::string& text) override {
        calls.push_back("file " + path + " | " + title + " | " + text);
    }
};

// Binary mode keeps the bytes unchanged on every platform. A file that cannot be opened gives an
// empty vector, not an error, so a missing picture shows up in the decoding check.
std::vector<uint8_t> readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class SharingTest : public HostFixture {
protected:
    std::shared_ptr<ScriptedSheet> sheet = std::make_shared<ScriptedSheet>();
    fakes::Journal tracked;

    void SetUp() override {
        HostFixture::SetUp();
        // The id is needed for the store link: com.tallowick.tests appears there as
        // air.com.tallowick.tests.
        ASSERT_TRUE(ALSettings::loadXML("<application><id>com.tallowick.tests</id></application>"));
        ServiceInstance<tracking::TrackingManager>::set(std::make_shared<fakes::Tracking>(tracked));
        // The static share calls work through this slot. The fixture keeps its own pointer to the
        // sheet in order to read the calls afterwards.
        ServiceInstance<SharingManager>::set(std::make_shared<SharingManager>(sheet));
    }
    void TearDown() override {
        ServiceInstance<SharingManager>::set(nullptr);
        HostFixture::TearDown();
    }
    // Makes an opaque picture with red rising along x and green along y, both starting again at
    // 256. The pixel at 299, 199 is 0xFF2BC700, because 299 % 256 is 43 (0x2B) and 199 is 0xC7.
    static std::shared_ptr<Picture> gradient(int w, int h) {
        auto p = std::make_shared<Picture>();
        p->width = w;
        p->height = h;
        std::vector<uint32_t> pixels;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) pixels.push_back(0xFF000000u | uint32_t(x % 256) << 16 | uint32_t(y % 256) << 8);
        p->pixels = std::move(pixels);
        return p;
    }
};

TEST_F(SharingTest, APictureBecomesAJpegOfItsSizeInTheApplicationsStorage) {
    const auto picture = gradient(300, 200);
    SharingManager::shareImage(BitmapData::wrap(picture), "My room", "Look what I found!");
    const fs::path file = storageDir / "image_for_share.jpg";
    const auto bytes = readAll(file);
    Picture decoded;
    std::string error;
    ASSERT_TRUE(platform::codec::PictureDecoder::decode(bytes, decoded, &error)) << error;
    // The format is read from the bytes, so the file's name ending in .jpg proves nothing here.
    EXPECT_EQ(platform::codec::PictureDecoder::detect(bytes.data(), bytes.size()),
              platform::codec::PictureDecoder::Format::Jpeg);
    EXPECT_EQ(decoded.width, 300);
    EXPECT_EQ(decoded.height, 200);
    // The same picture is encoded once more and compared byte for byte, so another quality or any
    // change to the pixels before encoding fails the test.
    std::vector<uint8_t> atSeventy;
    ASSERT_TRUE(platform::codec::JpegEncoder::encode(*picture, 70, atSeventy));
    EXPECT_EQ(bytes, atSeventy) << "the platform's encoder at quality 70";
    ASSERT_EQ(sheet->calls.size(), 1u);
    // The message comes first, then the invitation and the link. The equals sign inside the
    // referrer is encoded as %3D, so that it stays part of that one value.
    EXPECT_EQ(sheet->calls[0], "file " + file.string() +
                                   " | My room | Look what I found! Play for free - https://play.google.com/store/apps/"
                                   "details?id=air.com.tallowick.tests&referrer=utm_source%3DshareImage");
    EXPECT_EQ(tracked, (fakes::Journal{"tracking.event(shareImage,null)"}));
}

// The second picture is smaller on purpose: a width of 40 shows that the new one was stored, and
// one directory entry shows that both shares used the same name and left nothing beside it.
TEST_F(SharingTest, ANewPictureReplacesTheEarlierFile) {
    SharingManager::shareImage(BitmapData::wrap(gradient(300, 200)), "a", "b");
    SharingManager::shareImage(BitmapData::wrap(gradient(40, 30)), "a", "b");
    Picture decoded;
    ASSERT_TRUE(platform::codec::PictureDecoder::decode(readAll(storageDir / "image_for_share.jpg"), decoded));
    EXPECT_EQ(decoded.width, 40);
    EXPECT_EQ(std::distance(fs::directory_iterator(storageDir), fs::directory_iterator()), 1) << "no stray temporary";
}

// The message reaches the sheet unchanged; the store link is added when a picture is shared.
TEST_F(SharingTest, ATextShareWritesNoFileAndTracksNothing) {
    SharingManager::shareText("Hi", "Come and play");
    EXPECT_EQ(sheet->calls, (std::vector<std::string>{"text Hi | Come and play"}));
    EXPECT_TRUE(tracked.empty());
    EXPECT_FALSE(fs::exists(storageDir / "image_for_share.jpg"));
}

TEST_F(SharingTest, SomethingThatIsNoBitmapSharesNothing) {
    // Three ways of having no picture: a value of another type, an empty value, and a bitmap
    // wrapped around null. The last one gets past a check on the type alone.
    for (const platform::runtime::Value& value :
         {platform::runtime::Value("picture"), platform::runtime::Value(), BitmapData::wrap(nullptr)})
        SharingManager::shareImage(value, "t", "m");
    EXPECT_TRUE(sheet->calls.empty());
    EXPECT_FALSE(fs::exists(storageDir / "image_for_share.jpg"));
}

// A desktop has no share sheet: the picture is still written, and nothing fails.
TEST_F(SharingTest, WithoutAShareSheetThePictureIsOnlyWritten) {
    // Replaces the fixture's manager with one that has no sheet. The old sheet staying empty shows
    // that the calls went to the new manager, and both calls must return normally.
    ServiceInstance<SharingManager>::set(std::make_shared<SharingManager>(nullptr));
    SharingManager::shareImage(BitmapData::wrap(gradient(10, 10)), "t", "m");
    SharingManager::shareText("t", "m");
    EXPECT_TRUE(fs::exists(storageDir / "image_for_share.jpg"));
    EXPECT_TRUE(sheet->calls.empty());
}

}  // namespace
}  // namespace qxgamewrapper::sharing
