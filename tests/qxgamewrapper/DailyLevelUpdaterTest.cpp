// The content updater against a loopback game-data service: the index,
// the per-file tags (labels, never checked against the bytes), downloads
// written into application storage, name checks, the declared size, time-outs, the bar, the skip button and
// the one report that lets the picker start.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "WebPageFixture.h"
#include "platform/codec/Digest.h"
#include "platform/runtime/LocalStore.h"
#include "platform/runtime/Sprite.h"
#include "qxgamewrapper/dailylevel/DailyLevelFileLoader.h"
#include "qxgamewrapper/dailylevel/DailyLevelUpdater.h"
#include "qxgamewrapper/dailylevel/DailyLevelUpdaterUI.h"

using qxgamewrapper::dailylevel::DailyLevelUpdater;
using qxgamewrapper::dailylevel::DailyLevelUpdaterUI;

namespace {

// Tests use this digest as a handy tag value. The updater treats a tag as plain text, so "v1" or
// "old-tag" serves just as well where a mismatch is wanted.
std::string md5(const std::string& bytes) {
    return platform::codec::Digest::md5Hex(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// All three are raw attribute text. Keeping size as text lets a test declare something that is no
// number, such as "x", and an empty size leaves the attribute out of the entry altogether.
struct IndexFile {
    std::string name, md5, size;
};

// Values go into the XML unescaped, so a name or tag with a quote, "<" or "&" would break the
// document. The note element is there in every index built here, even an empty one, so each run
// also shows that an element other than file is passed over.
std::string indexOf(const std::vector<IndexFile>& files) {
    std::string xml = "<?xml version=\"1.0\"?><index><note>ignored</note>";
    for (const auto& f : files)
        xml += "<file name=\"" + f.name + "\" md5=\"" + f.md5 + "\"" + (f.size.empty() ? "" : " size=\"" + f.size + "\"") + "/>";
    return xml + "</index>";
}

// Routes and stored files have to be in place before run(), because constructing the updater
// already starts the index request. Results are then read from three places: the report count, the
// debug lines and the files in storageDir.
class DailyLevelUpdaterTest : public WebPageFixture {
protected:
    std::unique_ptr<DailyLevelUpdater> updater;
    int reports = 0;

    void SetUp() override {
        WebPageFixture::SetUp();
        apis::QXGameDataAPI::setServiceRoot(server.url("/gd/"));
    }
    // The updater holds the stage pointer it was given and a handler that captures this fixture,
    // so it is destroyed before the base class takes its own things down.
    void TearDown() override {
        updater.reset();
        WebPageFixture::TearDown();
    }
    // The "fdr" in the route is the same folder name that run() hands to the updater; changing one
    // without the other leaves the index request without a route.
    void index(const std::string& body, int status = 200) {
        server.route("GET", "/gd/daily_level/fdr/", reply(body, "text/xml", status));
    }
    void serve(const std::string& name, const std::string& bytes) {
        server.route("GET", "/gd/daily_level/fdr/" + name, reply(bytes, "application/octet-stream"));
    }
    // The stream is a temporary that closes at the end of the statement, so the bytes are on disk
    // before the next line runs.
    void stored(const std::string& name, const std::string& bytes) {
        std::ofstream(storageDir / name, std::ios::binary) << bytes;
    }
    // "(none)" tells a missing file from an empty one, which gives "". Tests also poll for it to
    // change as the sign that a download has been stored.
    std::string storedText(const std::string& name) const {
        std::ifstream in(storageDir / name, std::ios::binary);
        if (!in) return "(none)";
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The assignment builds the new updater before it destroys an old one, so a test that runs
    // twice resets the pointer first to keep the two from overlapping.
    void run() {
        updater = std::make_unique<DailyLevelUpdater>(&stage(), "fdr", [this] { ++reports; });
    }
    // Returns at the first report and so can't reveal a second one. Tests that care run further
    // frames afterwards and check that the count is still 1.
    bool reported() {
        return runUntil([this] { return reports > 0; });
    }
    // Compares whole lines, so the text must match exactly, counts included. Lines from an earlier
    // run in the same test still count as seen.
    bool saw(const std::string& line) const {
        return std::find(debugLines.begin(), debugLines.end(), line) != debugLines.end();
    }
    // Moving the clock alone triggers nothing; the frame that follows is what lets a passed
    // deadline take effect.
    void advanceMs(double ms) {
        app->manualClock()->advanceMs(ms);
        app->runFrame();
    }
};

TEST_F(DailyLevelUpdaterTest, AnIndexWithoutFilesReportsAtOnceAndTakesThePanelAway) {
    index(indexOf({}));
    run();
    // The panel is on the stage straight after construction, before any reply can have been
    // handled.
    ASSERT_TRUE(updater->panel());
    EXPECT_EQ(updater->panel()->parent(), &stage());
    ASSERT_TRUE(reported());
    EXPECT_TRUE(saw("[DailyUpdater] No updates"));
    EXPECT_EQ(stage().numChildren(), 0);
    EXPECT_EQ(server.requests().at(0).path, "/gd/daily_level/fdr/");
    // One more frame gives a repeated report the chance to show up.
    app->runFrame();
    EXPECT_EQ(reports, 1);
}

// Four entries cover the tag comparison: an equal tag, a different one, none at all, and one that
// differs by a trailing line break. The last three need fetching, hence "3 files" in the log. The
// sizes given for same.xml and changed.xml, 7 and 16, are their true byte counts, while the "x" on
// newline.xml must not stop its download.
TEST_F(DailyLevelUpdaterTest, OnlyFilesWhoseTagDiffersAreDownloadedAndTagged) {
    const std::string same = "<same/>", changed = "<changed v=\"2\"/>", fresh = "<fresh/>", newline = "<nl/>";
    stored("same.xml", "<same/>");
    stored("same.xml.md5", md5(same));
    stored("changed.xml", "<changed v=\"1\"/>");
    stored("changed.xml.md5", "old-tag");
    stored("newline.xml.md5", md5(newline) + "\n");
    // The packaged copy lies in the application folder, not in storage, and has no tag beside it,
    // so it doesn't spare the download.
    writeAppFile("fresh.xml", "<packaged/>");
    index(indexOf({{"same.xml", md5(same), "7"}, {"changed.xml", md5(changed), "16"}, {"fresh.xml", md5(fresh), ""},
                   {"newline.xml", md5(newline), "x"}}));
    for (const auto& [n, b] : std::vector<std::pair<std::string, std::string>>{
             {"same.xml", same}, {"changed.xml", changed}, {"fresh.xml", fresh}, {"newline.xml", newline}})
        serve(n, b);
    run();
    ASSERT_TRUE(reported());
    EXPECT_TRUE(saw("[DailyUpdater] Need to update 3 files"));
    EXPECT_TRUE(saw("[DailyUpdater] Load complete"));
    EXPECT_EQ(server.count("GET", "/gd/daily_level/fdr/same.xml"), 0u);
    EXPECT_EQ(storedText("changed.xml"), changed);
    EXPECT_EQ(storedText("changed.xml.md5"), md5(changed));
    EXPECT_EQ(storedText("fresh.xml"), fresh) << "a file without a tag is fetched, packaged or not";
    EXPECT_EQ(storedText("newline.xml.md5"), md5(newline)) << "a tag with a line break does not match";
    // File requests carry a bare number from 0 up to but not including 1 as their query, as in
    // "?0.25". The check for an empty query is needed because atof turns "" into 0, which would
    // pass the range test.
    for (const auto& r : server.requests()) {
        if (r.path == "/gd/daily_level/fdr/") continue;
        const double q = std::atof(r.rawQuery.c_str());
        EXPECT_TRUE(q >= 0 && q < 1 && !r.rawQuery.empty()) << r.path << "?" << r.rawQuery;
    }
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(stage().numChildren(), 0);
}

TEST_F(DailyLevelUpdaterTest, NamesThatAreNotPlainDataFilesAreNeverFetchedOrWritten) {
    // Besides path parts and spaces, this list turns away names without an extension ("levels"),
    // names with more than one dot ("a..b", "A.b.c") and extensions of code or scripts (".so",
    // ".sh").
    for (const char* bad : {"../escape.xml", "a/b.xml", "a\\b.xml", "..", ".", "", "x y.xml", "picker.so",
                            "combopicker.so", "a..b", "A.b.c", "levels", "levels.XML.tmp", "run.sh"})
        EXPECT_FALSE(DailyLevelUpdater::acceptableName(bad)) << bad;
    // Digits, hyphens, underscores and capitals are allowed, in the extension too, as "Promo.PNG"
    // shows.
    for (const char* good :
         {"levels-2.xml", "news_1.assets", "Promo.PNG", "layout.json", "qxSplashAnim.dat", "notes.txt"})
        EXPECT_TRUE(DailyLevelUpdater::acceptableName(good)) << good;

    const std::string bytes = "<ok/>";
    // The same rule seen end to end: the two bad entries come first, so this also shows that a
    // refused name doesn't stop the entries after it.
    index(indexOf({{"../escape.xml", md5(bytes), ""}, {"combopicker.so", md5(bytes), ""}, {"ok.xml", md5(bytes), ""}}));
    serve("ok.xml", bytes);
    run();
    ASSERT_TRUE(reported());
    EXPECT_EQ(storedText("ok.xml"), bytes);
    // Joined to storageDir, "../escape.xml" would land in its parent folder, so that is where the
    // test looks.
    EXPECT_FALSE(std::filesystem::exists(storageDir.parent_path() / "escape.xml"));
    EXPECT_FALSE(std::filesystem::exists(storageDir / "combopicker.so"));
    EXPECT_EQ(server.count(), 2u) << "the index and ok.xml only";
}

// Names the host or a title keeps its own data under: a regular file
// "stores" would make every later store write fail, a ".installid" would
// change the device's id, a tag file would forge another file's version.
TEST_F(DailyLevelUpdaterTest, NamesTheHostKeepsItsOwnDataUnderAreNeverFetchedOrWritten) {
    // Shape alone doesn't rule out all of these: "font-face.assets" is built just like the
    // accepted "news_1.assets", so it has to be refused by name.
    const std::vector<std::string> kept = {"stores",           ".uniqid",         ".installid", ".hidden.xml",
                                           "image_for_share.jpg", "font-face.assets", "ok.xml.md5", "ok.xml.tmp"};
    std::vector<IndexFile> files;
    for (const auto& name : kept) {
        EXPECT_FALSE(DailyLevelUpdater::acceptableName(name)) << name;
        files.push_back({name, "v2", ""});
        // Each refused name has a working route, so its absence from storage can't be put down to
        // a failed request.
        serve(name, "taken over");
    }
    files.push_back({"ok.xml", "v2", ""});
    serve("ok.xml", "<ok/>");
    stored(".uniqid", "id-1");
    index(indexOf(files));
    run();
    ASSERT_TRUE(reported());
    EXPECT_EQ(storedText("ok.xml"), "<ok/>");
    EXPECT_EQ(storedText("ok.xml.md5"), "v2");
    EXPECT_EQ(storedText(".uniqid"), "id-1");
    // Two of the names rightly exist after the run: ".uniqid", which the test stored itself, and
    // "ok.xml.md5", the tag of the accepted ok.xml. Neither may get a tag of its own, so
    // "ok.xml.md5.md5" must be missing as well.
    for (const auto& name : kept) {
        if (name != ".uniqid" && name != "ok.xml.md5") {
            EXPECT_FALSE(std::filesystem::exists(storageDir / name)) << name;
        }
        EXPECT_FALSE(std::filesystem::exists(storageDir / (name + ".md5"))) << name;
    }
    EXPECT_EQ(server.count(), 2u) << "the index and ok.xml only";

    // The stores still work after the run.
    auto store = platform::runtime::LocalStore::getLocal("after");
    store->data()["k"] = platform::runtime::Value(1);
    std::string error;
    EXPECT_TRUE(store->flush(&error)) << error;
}

// The tags are version labels: the bytes that arrive are stored whatever
// they are, and a label that is no digest of them ("v2") does not make the
// file be fetched again at every start.
TEST_F(DailyLevelUpdaterTest, TagsAreLabelsNeverComparedWithTheBytes) {
    stored("levels.xml", "<old/>");
    stored("levels.xml.md5", "v1");
    // The declared size still has to fit: "<new/>" is 6 bytes. The tag of news.xml is the digest
    // of other bytes, yet the file is stored and that tag is kept as given.
    index(indexOf({{"levels.xml", "v2", "6"}, {"news.xml", md5("<other/>"), ""}}));
    serve("levels.xml", "<new/>");
    serve("news.xml", "<news/>");
    run();
    ASSERT_TRUE(reported());
    EXPECT_EQ(storedText("levels.xml"), "<new/>");
    EXPECT_EQ(storedText("levels.xml.md5"), "v2");
    EXPECT_EQ(storedText("news.xml"), "<news/>");
    EXPECT_EQ(storedText("news.xml.md5"), md5("<other/>"));

    // The count goes back to 0 because reported() would otherwise return at once on the first
    // run's report.
    updater.reset();
    reports = 0;
    run();
    ASSERT_TRUE(reported());
    EXPECT_TRUE(saw("[DailyUpdater] No updates")) << "the stored labels match the index";
    EXPECT_EQ(server.count("GET", "/gd/daily_level/fdr/levels.xml"), 1u);
}

// big.xml delivers 20 bytes against a declared 10 and fails, while small.xml matches its 4 and is
// stored. The failed file keeps its old bytes and its old tag "v1", which still differs from the
// index, and the run reports all the same.
TEST_F(DailyLevelUpdaterTest, AFileLargerThanItsIndexSaysFailsAndLeavesNothingBehind) {
    const std::string big = std::string(20, 'x'), small = "<s/>";
    stored("big.xml", "<old/>");
    stored("big.xml.md5", "v1");
    index(indexOf({{"big.xml", md5(big), "10"}, {"small.xml", md5(small), "4"}, {"open.xml", "v2", ""}}));
    serve("big.xml", big);
    serve("small.xml", small);
    serve("open.xml", std::string(5000, 'o'));
    run();
    ASSERT_TRUE(reported());
    EXPECT_EQ(storedText("big.xml"), "<old/>");
    EXPECT_EQ(storedText("big.xml.md5"), "v1");
    EXPECT_EQ(storedText("small.xml"), small) << "a file of its declared size is stored";
    EXPECT_EQ(storedText("open.xml").size(), 5000u) << "an entry without a size is bounded by the cap alone";
    // The whole folder is listed rather than a few names checked, so a leftover under an
    // unforeseen name would show too. Sorting is needed because directory_iterator gives no fixed
    // order.
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(storageDir))
        if (e.is_regular_file()) left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"big.xml", "big.xml.md5", "open.xml", "open.xml.md5", "small.xml",
                                              "small.xml.md5"}))
        << "no download is left half-written in storage";
}

struct IndexErrorCase {
    std::string name, body;
    int status;
};

// Takes the routes and helpers from the updater fixture and one bad reply per run from the
// parameter.
class DailyLevelIndexError : public DailyLevelUpdaterTest, public ::testing::WithParamInterface<IndexErrorCase> {};

TEST_P(DailyLevelIndexError, AnIndexThatCannotBeUsedStillLetsThePickerStart) {
    index(GetParam().body, GetParam().status);
    run();
    ASSERT_TRUE(reported());
    EXPECT_TRUE(saw("[DailyUpdater] XML Load error"));
    EXPECT_EQ(stage().numChildren(), 0);
    app->runFrame();
    EXPECT_EQ(reports, 1);
}

INSTANTIATE_TEST_SUITE_P(Replies, DailyLevelIndexError,
                         ::testing::Values(IndexErrorCase{"NotXml", "no list here", 200},
                                           IndexErrorCase{"ServerError", "", 500},
                                           IndexErrorCase{"Missing", "", 404}),
                         [](const auto& info) { return info.param.name; });

TEST_F(DailyLevelUpdaterTest, AnIndexThatNeverComesTimesOut) {
    testsupport::LoopbackServer::Reply late = reply(indexOf({}), "text/xml");
    late.lateByMs = 1e9;
    server.route("GET", "/gd/daily_level/fdr/", late);
    // Read before run(), since the time allowed for the index is measured from the updater's start
    // and the frames spent waiting for the request use some of it up.
    const double start = app->clock().nowMs();
    run();
    ASSERT_TRUE(runUntil([this] { return server.count() > 0; }));
    // Each frame moves the clock on a frame too: the wait counts from the start.
    advanceMs(start + DailyLevelUpdater::kIndexTimeoutMs - 500 - app->clock().nowMs());
    // The clock now stands about 500 ms short of the limit. The next 1000 ms carry it about 500 ms
    // past, where the missing index is reported like an unusable one.
    EXPECT_EQ(reports, 0);
    advanceMs(1000);
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(saw("[DailyUpdater] XML Load error"));
}

TEST_F(DailyLevelUpdaterTest, ADownloadThatNeverEndsTimesOutAndCountsAsEnded) {
    const std::string bytes = "<a/>";
    stored("slow.xml", "<old/>");
    index(indexOf({{"fast.xml", md5(bytes), ""}, {"slow.xml", md5(bytes), "4"}}));
    serve("fast.xml", bytes);
    testsupport::LoopbackServer::Reply late = reply(bytes, "application/octet-stream");
    late.lateByMs = 1e9;
    server.route("GET", "/gd/daily_level/fdr/slow.xml", late);
    run();
    ASSERT_TRUE(runUntil([this] { return storedText("fast.xml.md5") != "(none)"; }));
    app->runFrame();
    EXPECT_EQ(reports, 0);
    EXPECT_DOUBLE_EQ(updater->panel()->progress(), 0.5) << "one of two files done";
    // One millisecond over the limit of a single download. The slow file then counts as ended,
    // which makes two of two and brings the report.
    advanceMs(qxgamewrapper::dailylevel::DailyLevelFileLoader::kTimeoutMs + 1);
    app->runFrame();
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(storedText("slow.xml"), "<old/>");
    // With no tag written, the file would count as needing an update at the next start.
    EXPECT_EQ(storedText("slow.xml.md5"), "(none)");
}

TEST_F(DailyLevelUpdaterTest, SkipReportsOnceAndDropsTheDownloadsUnderWay) {
    const std::string bytes = "<a/>";
    index(indexOf({{"fast.xml", md5(bytes), ""}, {"slow.xml", md5(bytes), ""}}));
    serve("fast.xml", bytes);
    testsupport::LoopbackServer::Reply late = reply(bytes, "application/octet-stream");
    late.lateByMs = 1e9;
    server.route("GET", "/gd/daily_level/fdr/slow.xml", late);
    std::filesystem::create_directories(appDir / "updater");
    writeAppFile(DailyLevelUpdaterUI::kSkipButton, png(100, 45, 0xFFB03030u));
    run();
    ASSERT_TRUE(runUntil([this] { return storedText("fast.xml.md5") != "(none)"; }));
    ASSERT_TRUE(updater->panel());
    // Waits until the button's colour, without its alpha byte, is on screen 10 pixels inside its
    // corner, so that the tap below hits a button that is really there.
    ASSERT_TRUE(runUntil([this] { return pixel(int(DailyLevelUpdaterUI::kSkipX) + 10, int(DailyLevelUpdaterUI::kSkipY) + 10) == 0xB03030u; }));
    tap(DailyLevelUpdaterUI::kSkipX + 10, DailyLevelUpdaterUI::kSkipY + 10);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(stage().numChildren(), 0);
    // Goes past the point where the slow download would have timed out; were it still being
    // watched, its end could bring a second report.
    advanceMs(qxgamewrapper::dailylevel::DailyLevelFileLoader::kTimeoutMs + 1);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(storedText("fast.xml"), bytes) << "what finished before the skip stays";
    EXPECT_EQ(storedText("slow.xml"), "(none)");
}

TEST_F(DailyLevelUpdaterTest, ASkipWhileTheIndexLoadsTouchesNoFile) {
    index(indexOf({{"a.xml", md5("<a/>"), ""}}));
    serve("a.xml", "<a/>");
    run();
    // The event is sent straight to the panel, with no picture or tap, and before any frame has
    // run, so the index can't have been handled yet.
    updater->panel()->dispatchEvent(DailyLevelUpdaterUI::EVENT_SKIP);
    EXPECT_EQ(reports, 1);
    // Gives the index reply time to arrive. It must neither start the download of a.xml nor report
    // again.
    settle();
    app->runFrame();
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(storedText("a.xml"), "(none)");
}

TEST_F(DailyLevelUpdaterTest, AFailingHandlerIsSwallowed) {
    index(indexOf({}));
    // Built by hand because the handler in run() doesn't throw. The count goes up before the
    // throw, so reported() still sees the call.
    updater = std::make_unique<DailyLevelUpdater>(&stage(), "fdr", [this] {
        ++reports;
        throw std::runtime_error("picker broke");
    });
    ASSERT_TRUE(reported());
    EXPECT_TRUE(saw("[DailyUpdater] the completion handler failed: picker broke"));
    // The exception gets no further than the log line, and the updater still counts as finished.
    EXPECT_TRUE(updater->finished());
}

}  // namespace
