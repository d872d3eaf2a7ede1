/*
 * Checks that named stores of values survive restarts, failed writes and odd names, by comparing
 * what LocalStore holds in memory with what lies on disk. Open stores and the storage root are
 * shared by the whole process, so the fixture closes the stores and sets a fresh temporary root
 * around each test. The usual path is to change values through data(), write them with flush() or
 * flushAll(), then call closeAll() to play a restart, after which getLocal() has to read the file
 * again. Reports made on the way are counted with Trace::Capture.
 */
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/runtime/FileStorage.h"
#include "platform/runtime/LocalStore.h"
#include "platform/runtime/Trace.h"

using namespace platform::runtime;
namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty string, just like an empty file, so a test that must
// tell the two apart checks for existence first.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Creates the parent folders because a fresh root has no stores folder yet. The unnamed stream is
// closed at the end of its statement, so the text is on disk when the function returns.
void writeFile(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

struct StoreFixture : ::testing::Test {
    fs::path root;
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so it needs a writable string and leaves
        // the real folder name in templ.
        std::string templ = (fs::temp_directory_path() / "qx-store-XXXXXX").string();
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        root = templ;
        // Stores opened earlier in the process are dropped before the root changes, or getLocal()
        // could hand out an object that belongs to another folder.
        LocalStore::closeAll();
        LocalStore::setStorageRoot(root.string());
    }
    void TearDown() override {
        LocalStore::closeAll();
        LocalStore::setStorageRoot("");
        fs::remove_all(root);
    }
    // Takes the file name as it appears on disk, not the store's name. The two are the same only
    // for names that need no escaping.
    fs::path storeFile(const std::string& file) const { return root / "stores" / (file + ".json"); }
};

}  // namespace

TEST_F(StoreFixture, AFlushedStoreSurvivesARestart) {
    auto store = LocalStore::getLocal("Selvane_Tovrel");
    EXPECT_EQ(store, LocalStore::getLocal("Selvane_Tovrel"));  // one object per name
    Value& d = store->data();
    d["lastPlayer"] = 2;
    d["ratio"] = 0.5;
    // JSON has no literal for not-a-number, so this value and the null inside the list test the
    // parts of the format that plain JSON or a careless writer would lose.
    d["unset"] = std::nan("");
    d["names"] = Value(ValueArray{Value("Ada"), Value(), Value("Bo")});
    std::string error;
    ASSERT_TRUE(store->flush(&error)) << error;
    EXPECT_EQ(store->filePath(), storeFile("Selvane_Tovrel").string());
    EXPECT_TRUE(fs::exists(storeFile("Selvane_Tovrel")));
    // No temporary file may stay beside the store after a successful flush.
    EXPECT_FALSE(fs::exists(storeFile("Selvane_Tovrel").string() + ".tmp"));

    LocalStore::closeAll();
    auto reopened = LocalStore::getLocal("Selvane_Tovrel");
    // A different object shows that the values below were read from the file and not kept in
    // memory.
    EXPECT_NE(reopened, store);
    const Value& back = reopened->data();
    // The whole number must come back as an int, not as the real 2.0.
    EXPECT_TRUE(back.get("lastPlayer").isInt());
    EXPECT_EQ(back.get("lastPlayer").toInt(), 2);
    EXPECT_TRUE(back.get("ratio").isNumber());
    EXPECT_TRUE(std::isnan(back.get("unset").toNumber()));
    EXPECT_TRUE(back.get("names").at(1).isNull());
    EXPECT_EQ(back.get("names").at(2).toText(), "Bo");
}

TEST_F(StoreFixture, DataSetWithoutAFlushReachesDiskAtFlushAllAndNotBefore) {
    auto store = LocalStore::getLocal("CorvaneProduct");
    store->data()["installed"] = true;
    // Writing through the reference from data() is enough to make the store dirty; no setter has
    // to be called.
    EXPECT_TRUE(store->dirty());
    EXPECT_FALSE(fs::exists(storeFile("CorvaneProduct")));

    // A restart without a clean exit loses it.
    LocalStore::closeAll();
    EXPECT_FALSE(LocalStore::getLocal("CorvaneProduct")->data().has("installed"));

    // The handle is dropped at the end of this statement, yet flushAll() below must still find the
    // change, so the open store has to be kept by LocalStore itself.
    LocalStore::getLocal("CorvaneProduct")->data()["installed"] = true;
    EXPECT_FALSE(fs::exists(storeFile("CorvaneProduct")));
    EXPECT_TRUE(LocalStore::flushAll());
    EXPECT_TRUE(fs::exists(storeFile("CorvaneProduct")));
    LocalStore::closeAll();
    EXPECT_TRUE(LocalStore::getLocal("CorvaneProduct")->data().get("installed").toBool());
}

TEST_F(StoreFixture, FlushAllWritesOnlyStoresThatChanged) {
    LocalStore::getLocal("read_only")->data();  // opened, never changed
    auto written = LocalStore::getLocal("written");
    written->data()["a"] = 1;
    ASSERT_TRUE(written->flush());
    auto before = fs::last_write_time(storeFile("written"));
    // Moving the file's time back by an hour makes a needless rewrite visible even where file
    // times are coarse: a rewrite would set the time to now.
    fs::last_write_time(storeFile("written"), before - std::chrono::hours(1));
    EXPECT_FALSE(written->dirty());
    EXPECT_TRUE(LocalStore::flushAll());
    EXPECT_FALSE(fs::exists(storeFile("read_only")));
    EXPECT_EQ(fs::last_write_time(storeFile("written")), before - std::chrono::hours(1));

    written->data()["a"] = 2;  // changed again after the flush
    EXPECT_TRUE(LocalStore::flushAll());
    LocalStore::closeAll();
    EXPECT_EQ(LocalStore::getLocal("written")->data().get("a").toInt(), 2);
}

TEST_F(StoreFixture, ADamagedFileIsMovedAsideReportedOnceAndTheStoreOpensEmpty) {
    // Covers cut, empty and binary content, valid JSON that is no object, trailing text, and
    // nesting deep enough to exhaust the stack of a simple recursive parser. The binary case
    // passes its length of 3 because a C string would end at the leading zero byte.
    const std::string damaged[] = {"{\"lastPlayer\": 2", "", "[1, 2]", "\"just text\"", std::string("\x00\xff{", 3),
                                   "{\"a\": 1} trailing", "{\"a\": " + std::string(10000, '['),
                                   "{\"a\": " + std::string(100000, '[') + std::string(100000, ']') + "}"};
    int n = 0;
    for (const auto& content : damaged) {
        // Placed before n is incremented, so the number shown on a failure matches the number in
        // the store's name.
        SCOPED_TRACE(n);
        const std::string name = "damaged" + std::to_string(n++);
        writeFile(storeFile(name), content);
        Trace::Capture capture;
        auto store = LocalStore::getLocal(name);
        EXPECT_TRUE(store->data().isObject());
        EXPECT_EQ(store->data().size(), 0u);
        // Asks for the data once more, so that the count below would be 2 if each access reported
        // the damage.
        store->data();
        EXPECT_EQ(capture.count(storeFile(name).string()), 1u);  // once, naming the file
        const fs::path aside = storeFile(name).string() + ".damaged-1";
        // Must stop the test here: for the empty content, readFile() would return the expected
        // text even if the file were missing.
        ASSERT_TRUE(fs::exists(aside));
        EXPECT_EQ(readFile(aside), content);  // kept byte for byte
        EXPECT_FALSE(fs::exists(storeFile(name)));

        // The store works again, and a second damage never overwrites the first.
        store->data()["fresh"] = 1;
        ASSERT_TRUE(store->flush());
        LocalStore::closeAll();
        // Damages the same store again. The new copy has to take the suffix 2, because suffix 1
        // already holds the first damaged content.
        writeFile(storeFile(name), "{broken");
        EXPECT_EQ(LocalStore::getLocal(name)->data().size(), 0u);
        EXPECT_EQ(readFile(aside), content);
        EXPECT_EQ(readFile(storeFile(name).string() + ".damaged-2"), "{broken");
        LocalStore::closeAll();
    }
}

TEST_F(StoreFixture, AFolderInPlaceOfAStoreFileIsReportedAsAFolderAndLeftAlone) {
    // Makes a folder whose own name is the store's file name, so reading and replacing the file
    // both have to fail.
    fs::create_directories(storeFile("folder"));
    writeFile(storeFile("folder") / "inside", "kept");
    Trace::Capture capture;
    auto store = LocalStore::getLocal("folder");
    EXPECT_EQ(store->data().size(), 0u);
    const std::string why = "store file \"" + storeFile("folder").string() + "\" is a folder, not a file";
    EXPECT_EQ(capture.count(why), 1u);
    EXPECT_EQ(capture.count("damaged"), 0u) << "it is no parse error";
    // A change is needed to make the store dirty. The flush then has to give the same reason as
    // the failed read, and the folder's content must stay.
    store->data()["a"] = 1;
    std::string error;
    EXPECT_FALSE(store->flush(&error));
    EXPECT_EQ(error, why);
    EXPECT_EQ(readFile(storeFile("folder") / "inside"), "kept");
    EXPECT_FALSE(fs::exists(storeFile("folder").string() + ".damaged-1"));
}

TEST_F(StoreFixture, AStoreIsDirtyExactlyWhenItsFileWouldChange) {
    const std::string saved = R"({"n": 1, "r": {"$num": "nan"}, "z": 0.0, "list": [[]]})";
    auto store = LocalStore::getLocal("changes");
    store->data() = Value::parseJson(saved);
    ASSERT_TRUE(store->flush());
    EXPECT_FALSE(store->dirty()) << "not-a-number equals itself on disk";
    // Each text differs from the saved one in a single point. Some differences vanish under a
    // plain numeric comparison: 1 equals 1.0 and 0.0 equals -0.0, yet their written forms differ.
    const char* changed[] = {
        R"({"n": 1.0, "r": {"$num": "nan"}, "z": 0.0, "list": [[]]})",   // an int becomes the same real
        R"({"n": 1, "r": {"$num": "nan"}, "z": -0.0, "list": [[]]})",    // zero changes its sign
        R"({"n": 1, "r": {"$num": "nan"}, "z": 0.0, "list": [[2]]})",    // a nested list grows
        R"({"n": 1, "r": {"$num": "nan"}, "z": 0.0, "list": [[]], "m": null})",  // a key is added
        R"({"r": {"$num": "nan"}, "z": 0.0, "list": [[]]})",             // a key is removed
        R"({"n": 1, "r": 0.5, "z": 0.0, "list": [[]]})",                 // not-a-number becomes a number
    };
    for (const char* text : changed) {
        store->data() = Value::parseJson(text);
        EXPECT_TRUE(store->dirty()) << text;
        // Putting the saved content back must make the store clean without a flush, so dirty() has
        // to compare content; a flag set on change would stay set.
        store->data() = Value::parseJson(saved);
        EXPECT_FALSE(store->dirty()) << text << ", then back";
    }
    // The function stays in memory after the flush while the file holds null. Replacing it with a
    // real null therefore changes nothing on disk.
    store->data()["f"] = Value(ValueFunction([](const std::vector<Value>&) { return Value(); }));
    ASSERT_TRUE(store->flush());
    EXPECT_FALSE(store->dirty()) << "functions are stored as null";
    store->data()["f"] = Value();
    EXPECT_FALSE(store->dirty());
}

TEST_F(StoreFixture, AFailedFlushLeavesTheOldFileAsItWas) {
    auto store = LocalStore::getLocal("safe");
    store->data()["v"] = 1;
    ASSERT_TRUE(store->flush());
    const std::string before = readFile(storeFile("safe"));
    // The temporary file cannot be made: a folder holds its name.
    fs::create_directories(storeFile("safe").string() + ".tmp");
    store->data()["v"] = 2;
    std::string error;
    EXPECT_FALSE(store->flush(&error));
    // The message must name the store's file so that a failure can be traced to it.
    EXPECT_NE(error.find(storeFile("safe").string()), std::string::npos) << error;
    EXPECT_EQ(readFile(storeFile("safe")), before);

    // Starts after the first failed flush, so the count covers flushAll() alone.
    Trace::Capture capture;
    EXPECT_FALSE(LocalStore::flushAll());  // still dirty, still failing, and said so
    EXPECT_EQ(capture.count(storeFile("safe").string()), 1u);
}

TEST_F(StoreFixture, ALeftoverTemporaryFileDoesNotDisturbTheStore) {
    writeFile(storeFile("crashy"), "{\"kept\": 1}");
    // Looks like a write that broke off halfway. Reading must ignore it, and the next flush must
    // be able to write over it.
    writeFile(storeFile("crashy").string() + ".tmp", "{\"half");
    auto store = LocalStore::getLocal("crashy");
    EXPECT_EQ(store->data().get("kept").toInt(), 1);
    store->data()["kept"] = 2;
    ASSERT_TRUE(store->flush());
    LocalStore::closeAll();
    EXPECT_EQ(LocalStore::getLocal("crashy")->data().get("kept").toInt(), 2);
}

TEST_F(StoreFixture, ClearEmptiesTheStoreAndRemovesItsFile) {
    auto store = LocalStore::getLocal("sel_name");
    store->data()["name"] = "Ada";
    ASSERT_TRUE(store->flush());
    store->clear();
    EXPECT_EQ(store->data().size(), 0u);
    EXPECT_FALSE(fs::exists(storeFile("sel_name")));
    // An empty store without a file already matches its stored state, so flushAll() has nothing to
    // write back.
    EXPECT_FALSE(store->dirty());
    LocalStore::closeAll();
    EXPECT_EQ(LocalStore::getLocal("sel_name")->data().size(), 0u);
}

TEST_F(StoreFixture, NamesBecomeSafeDistinctFileNames) {
    struct Case {
        std::string name, file;
    };
    // Slashes, backslashes, control characters and the percent sign become % and two hex digits,
    // as does a dot that leads the name or follows another dot. In "../../evil" the first two dots
    // are escaped, the dot after the slash stays, and the next one is escaped again. Escaping the
    // percent sign keeps "a/b" and "a%2Fb" apart.
    const Case cases[] = {
        {"Selvane_Tovrel", "Selvane_Tovrel"},
        {"Orrick_Tovrels_v1", "Orrick_Tovrels_v1"},
        {"player one (2)", "player one (2)"},
        {"a/b", "a%2Fb"},
        {"a%2Fb", "a%252Fb"},
        {"..", "%2E%2E"},
        {"../../evil", "%2E%2E%2F.%2E%2Fevil"},
        {".hidden", "%2Ehidden"},
        {"v1.2", "v1.2"},
        {"a..b", "a.%2Eb"},
        {"back\\slash", "back%5Cslash"},
        {"tab\tnew\nline", "tab%09new%0Aline"},
        {"", "%"},
        {"caf\xc3\xa9", "caf\xc3\xa9"},
    };
    for (const auto& c : cases) EXPECT_EQ(LocalStore::fileNameFor(c.name), c.file) << c.name;

    // Whatever the name, the file stays in the stores folder.
    auto evil = LocalStore::getLocal("../../evil");
    evil->data()["x"] = 1;
    ASSERT_TRUE(evil->flush());
    EXPECT_EQ(fs::path(evil->filePath()).parent_path(), root / "stores");
    EXPECT_EQ(evil->name(), "../../evil");
    EXPECT_NE(LocalStore::getLocal("a/b"), LocalStore::getLocal("a%2Fb"));
}

TEST_F(StoreFixture, VeryLongNamesStayWithinFileNameLimitsAndApart) {
    // The two names differ only in their last character, so merely cutting them to length would
    // give both the same file.
    std::string a(400, 'a'), b = std::string(399, 'a') + "b";
    std::string fa = LocalStore::fileNameFor(a), fb = LocalStore::fileNameFor(b);
    EXPECT_LE(fa.size(), 200u);
    EXPECT_NE(fa, fb);
    // Escaping turns each slash into three characters, 900 in all, so the limit has to hold for
    // the escaped name and still leave room for the file endings.
    auto store = LocalStore::getLocal(std::string(300, '/'));
    store->data()["x"] = 1;
    EXPECT_TRUE(store->flush());
}

TEST_F(StoreFixture, WithoutARootStoresLiveInApplicationStorage) {
    LocalStore::setStorageRoot("");
    // Points application storage inside the temporary root, so nothing is written to the real one
    // and TearDown removes it all.
    FileStorage::setStorageDirectory((root / "appstorage").string());
    EXPECT_EQ(LocalStore::storageRoot(), (root / "appstorage").string());
    auto store = LocalStore::getLocal("where");
    store->data()["x"] = 1;
    ASSERT_TRUE(store->flush());
    EXPECT_TRUE(fs::exists(root / "appstorage" / "stores" / "where.json"));
    // This setting is also process-wide, and the fixture's TearDown does not undo it.
    FileStorage::reset();
}
