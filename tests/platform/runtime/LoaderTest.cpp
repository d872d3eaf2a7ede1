// The classic display list's Loader: pictures and modules by content, the
// module's document as its child, errors of the module's code at any time.
#include "platform/runtime/Loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/runtime/Application.h"
#include "platform/runtime/Bitmap.h"
#include "platform/runtime/Dynamic.h"
#include "platform/runtime/FileStorage.h"
#include "platform/runtime/LocalStore.h"
#include "platform/runtime/Stage.h"

using namespace platform::runtime;
namespace fs = std::filesystem;

namespace {

// Reads the whole file in binary mode; a file that cannot be opened gives an empty vector.
std::vector<uint8_t> fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A headless application whose folder holds two probe modules, the splash
// picture and a file that is neither picture nor module.
class LoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep test processes running side by side out of each
        // other's folders.
        dir = fs::temp_directory_path() / ("qxloader-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        // A parameterised test's name contains a slash, so the path can be several levels deep and
        // all of them have to be created.
        fs::create_directories(dir / "app");
        // Links are enough, since opening a file follows them, and removing the folder later
        // deletes the links and not the modules they point to.
        for (const char* m : {"probe_alpha.so", "probe_broken.so"})
            fs::create_symlink(fs::path(QX_TEST_MODULE_DIR) / m, dir / "app" / m);
        fs::create_symlink(fs::path(QX_APP_DIR) / "qxSplashAnim.dat", dir / "app" / "qxSplashAnim.dat");
        std::ofstream(dir / "app" / "notes.txt") << "neither picture nor module";
        AppOptions o;
        o.headless = true;
        o.appDir = (dir / "app").string();
        o.storageDir = (dir / "storage").string();
        o.documentsDir = (dir / "documents").string();
        app = std::make_unique<Application>(o);
    }
    void TearDown() override {
        // The application goes first, while its folders and stores still exist. The static state
        // is cleared next, and the files are deleted last.
        app.reset();
        LocalStore::closeAll();
        FileStorage::reset();
        fs::remove_all(dir);
    }

    // Records the load-progress events and runs frames until one ends the load.
    struct Results {
        std::vector<std::string> types;
        std::string errorText;
    };
    // Listeners are attached before the load starts so that no ending event can be missed.
    // Relative addresses are looked up in the application's folder.
    Results loadAndWait(Loader& loader, const std::string& address, LoaderContext context = {}) {
        Results r;
        attach(loader, r);
        loader.load(URLRequest(address), context);
        finish(r);
        return r;
    }
    void attach(Loader& loader, Results& r) {
        for (const char* t : {events::kComplete, events::kIoError}) {
            loader.contentLoaderInfo().addEventListener(t, EventListener([&r](Event& e) {
                r.types.push_back(e.type());
                if (e.type() == events::kIoError) r.errorText = e.data.get("text").toText();
            }));
        }
    }
    // Stops at the first ending event and gives up after ten frames. A load that never ends leaves
    // the list empty, so the caller's comparison fails instead of the test hanging.
    void finish(Results& r) {
        for (int i = 0; i < 10 && r.types.empty(); ++i) app->runFrame();
    }
    // The permission a module needs when loaded by address; a default context does not have it.
    static LoaderContext code() {
        LoaderContext c;
        c.allowCodeImport = true;
        return c;
    }
    // RTLD_NOLOAD returns a handle only if the module is already in the process, so asking does
    // not load it. A successful call adds a reference, which dlclose gives back; otherwise the
    // question itself would keep the module open.
    static bool moduleOpen(const std::string& name) {
        void* h = dlopen((std::string(QX_TEST_MODULE_DIR) + "/" + name).c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (h) dlclose(h);
        return h != nullptr;
    }

    fs::path dir;
    std::unique_ptr<Application> app;
};

TEST_F(LoaderTest, APictureOfTheFolderBecomesABitmapChild) {
    auto loader = std::make_shared<Loader>();
    app->stage().addChild(loader);
    const Results r = loadAndWait(*loader, "qxSplashAnim.dat");
    ASSERT_EQ(r.types, std::vector<std::string>{events::kComplete}) << r.errorText;
    // The .dat ending says nothing about a picture, so getting a Bitmap shows that the type was
    // found from the file's content.
    auto bitmap = std::dynamic_pointer_cast<Bitmap>(loader->content());
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(loader->numChildren(), 1);
    EXPECT_EQ(loader->getChildAt(0), bitmap);
    EXPECT_EQ(loader->contentLoaderInfo().width(), 400) << "the size the picture declares";
    EXPECT_EQ(loader->contentLoaderInfo().height(), 300);
    // file_size follows the link, so this is the size of the picture itself.
    EXPECT_EQ(loader->contentLoaderInfo().bytesTotal(), fs::file_size(dir / "app" / "qxSplashAnim.dat"));

    // Drawn where the loader is placed.
    loader->setX(50);
    loader->setY(60);
    std::string error;
    const std::string shot = (dir / "shot.png").string();
    ASSERT_TRUE(app->screenshot(shot, &error)) << error;
    // The screenshot is decoded again with the same Bitmap code, so both pictures can be compared
    // pixel by pixel.
    auto pixels = Bitmap::fromBytes(fileBytes(shot));
    ASSERT_TRUE(pixels);
    const auto& p = *pixels->picture();
    // With the loader at (50,60), the picture's pixel (200,5) has to appear at (250,65) on the
    // stage. The mask leaves alpha out of the comparison.
    EXPECT_EQ(p.at(50 + 200, 60 + 5) & 0xFFFFFF, bitmap->picture()->at(200, 5) & 0xFFFFFF);
    EXPECT_EQ(p.at(20, 20) & 0xFFFFFF, 0u) << "nothing drawn outside the picture";
}

TEST_F(LoaderTest, FilesThatCannotBeShownAreIoErrorsNamingThem) {
    // Each load gets its own loader, because the listeners added for one load stay on the loader
    // and would hear the next one too.
    Loader missing, neither, refused;
    Results r = loadAndWait(missing, "nothere.png");
    EXPECT_EQ(r.types, std::vector<std::string>{events::kIoError});
    EXPECT_NE(r.errorText.find("nothere.png"), std::string::npos) << r.errorText;

    r = loadAndWait(neither, "notes.txt");
    EXPECT_EQ(r.types, std::vector<std::string>{events::kIoError});
    EXPECT_NE(r.errorText.find("notes.txt is neither a picture nor a module"), std::string::npos) << r.errorText;

    // The default context does not allow code import, and the refusal arrives as an I/O error
    // event like the other failures, not as an exception.
    r = loadAndWait(refused, "probe_alpha.so");
    EXPECT_EQ(r.types, std::vector<std::string>{events::kIoError});
    EXPECT_NE(r.errorText.find("code import is not allowed"), std::string::npos) << r.errorText;
    EXPECT_FALSE(moduleOpen("probe_alpha.so")) << "a module without permission never runs";
    EXPECT_EQ(refused.content(), nullptr);
}

TEST_F(LoaderTest, AModulesDocumentIsTheLoadersChildOnTheStageWhileItStarts) {
    auto loader = std::make_shared<Loader>();
    app->stage().addChild(loader);
    loader->setVisible(false);
    bool onStageAtComplete = false;
    // Membership of the stage is recorded inside the listener, since looking only after the load
    // would not show that the document was already there when the event fired. The content is
    // tested for null before it is used.
    loader->contentLoaderInfo().addEventListener(events::kComplete, EventListener([&](Event&) {
        onStageAtComplete = loader->content() && loader->content()->stage() == &app->stage();
    }));
    const Results r = loadAndWait(*loader, "probe_alpha.so", code());
    ASSERT_EQ(r.types, std::vector<std::string>{events::kComplete}) << r.errorText;
    EXPECT_TRUE(onStageAtComplete);
    EXPECT_EQ(loader->content()->name(), "probe-alpha");
    EXPECT_EQ(loader->contentLoaderInfo().frameRate(), 30);
    // This handle is kept past the unload on purpose. Afterwards a property read on it must give
    // an empty Value and not reach into code that is gone.
    auto api = loader->contentLoaderInfo().getDefinition("tests.probe.alpha.Api");
    ASSERT_TRUE(api);
    EXPECT_EQ(api->get("id").toText(), "alpha");

    // A loader can sit anywhere in the display list.
    app->stage().setChildIndex(loader, 0);
    EXPECT_EQ(app->stage().getChildIndex(loader), 0);

    loader->unloadAndStop();
    EXPECT_EQ(loader->content(), nullptr);
    EXPECT_EQ(loader->numChildren(), 0);
    EXPECT_EQ(api->get("id"), Value()) << "the class is cut off from the unloaded module";
    // The module's closing is checked only after another frame, which leaves room for the unload
    // to finish between frames, while the loader's content must be gone at once.
    app->runFrame();
    EXPECT_FALSE(moduleOpen("probe_alpha.so"));
}

TEST_F(LoaderTest, ModuleBytesLoadWithTheLoadBytesSwitchAlone) {
    Loader loader;
    Results r;
    attach(loader, r);
    LoaderContext c;
    // allowCodeImport stays at its default, which refuses modules loaded by address, so success
    // here comes from this switch alone.
    c.allowLoadBytesCodeExecution = true;
    loader.loadBytes(fileBytes(dir / "app" / "probe_alpha.so"), c, "probe_alpha.so");
    finish(r);
    ASSERT_EQ(r.types, std::vector<std::string>{events::kComplete}) << r.errorText;
    EXPECT_TRUE(loader.contentLoaderInfo().hasDefinition("tests.probe.alpha.Api"));
}

TEST_F(LoaderTest, ABrokenModuleIsAnUncaughtErrorThenAnIoError) {
    Loader loader;
    std::vector<std::string> order;
    // Attached before the load because the module throws while it starts, before a load has
    // returned anything to listen to.
    loader.uncaughtErrorEvents().addEventListener(events::kUncaughtError, EventListener([&](Event& e) {
        order.push_back("uncaught: " + e.data.get("message").toText());
        // Marks the error as handled, but does not rescue the load: the I/O error is still
        // expected below.
        e.preventDefault();
    }));
    const Results r = loadAndWait(loader, "probe_broken.so", code());
    EXPECT_EQ(order, std::vector<std::string>{"uncaught: broken refuses to start"});
    EXPECT_EQ(r.types, std::vector<std::string>{events::kIoError});
}

// Errors the module's code throws after its start, in a frame listener and
// in a task, reach the module's loader with an id, the message and a stack.
struct LateError {
    const char* name;
    const char* call;
    // Compared as the start of the reported message, so the report may carry more text after it.
    const char* message;
    int64_t errorId;
};

// WithParamInterface adds only the parameter, because LoaderTest already derives from
// testing::Test; TestWithParam would bring in that base a second time.
class LoaderLateErrorTest : public LoaderTest, public ::testing::WithParamInterface<LateError> {};

TEST_P(LoaderLateErrorTest, ReachesTheModulesLoader) {
    const LateError& c = GetParam();
    Loader loader;
    ASSERT_EQ(loadAndWait(loader, "probe_alpha.so", code()).types, std::vector<std::string>{events::kComplete});
    std::vector<Value> seen;
    loader.uncaughtErrorEvents().addEventListener(events::kUncaughtError, EventListener([&](Event& e) {
        seen.push_back(e.data);
        e.preventDefault();
    }));
    // The call only arms the failure. The error is thrown in a later frame, outside any call the
    // test makes into the module.
    loader.contentLoaderInfo().getDefinition("tests.probe.alpha.Api")->call(c.call, {});
    const size_t errorsBefore = app->errors().size();
    // Two frames are run although one error is expected, so an error reported again in the second
    // frame would make the count 2.
    app->runFrame();
    app->runFrame();
    ASSERT_EQ(seen.size(), 1u);
    // rfind with position 0 can match only at the very start, which makes this a prefix test.
    EXPECT_EQ(seen[0].get("message").toText().rfind(c.message, 0), 0u) << seen[0].get("message").toText();
    EXPECT_EQ(seen[0].get("errorID").toInt(), c.errorId);
    const std::string stack = seen[0].get("stack").toText();
    EXPECT_NE(stack.find(c.message), std::string::npos) << stack;
    EXPECT_NE(stack.find("probe_alpha.so"), std::string::npos) << "the stack names the module: " << stack;
    EXPECT_EQ(app->errors().size(), errorsBefore) << "handled by the loader's listener";
}

// The generator uses the name field as the test's suffix, as in
// ReachesTheModulesLoader/FrameListener, so names have to be unique and made of letters, digits or
// underscores. The frame listener's error is expected with id 0 and the task's with id 7.
INSTANTIATE_TEST_SUITE_P(Sources, LoaderLateErrorTest,
                         ::testing::Values(LateError{"FrameListener", "throwLater", "late trouble", 0},
                                           LateError{"PostedTask", "throwInTask", "task trouble", 7}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoaderTest, ALateErrorNobodyHandlesIsStillTheApplicationsUncaughtError) {
    Loader loader;
    ASSERT_EQ(loadAndWait(loader, "probe_alpha.so", code()).types, std::vector<std::string>{events::kComplete});
    int seen = 0;
    // Unlike the listeners above, this one does not call preventDefault. It still hears the error
    // once, and the error then also lands in the application's list.
    loader.uncaughtErrorEvents().addEventListener(events::kUncaughtError, EventListener([&](Event&) { ++seen; }));
    loader.contentLoaderInfo().getDefinition("tests.probe.alpha.Api")->call("throwInTask", {});
    const size_t errorsBefore = app->errors().size();
    app->runFrame();
    EXPECT_EQ(seen, 1);
    // Asserted rather than expected, because back() on the next line needs a list that is not
    // empty.
    ASSERT_EQ(app->errors().size(), errorsBefore + 1);
    EXPECT_NE(app->errors().back().find("task trouble"), std::string::npos);
}

}  // namespace
