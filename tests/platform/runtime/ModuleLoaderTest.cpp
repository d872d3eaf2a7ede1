/*
 * Checks how ModuleLoader loads shared libraries as modules, keeps them apart and unloads them.
 * load() and loadBytes() only queue the work; a turn of the main loop opens the library and sends
 * the events, after which content() gives the document and getDefinition() gives objects whose
 * calls run module code. Unloading is immediate when none of that code is in use, and otherwise
 * waits for the end of the frame or the next turn of the loop. The tests ask the dynamic loader
 * and the process map whether a library is really gone, since the loader's own state cannot prove
 * it.
 */
#include "platform/runtime/ModuleLoader.h"
#include "support/CaseName.h"

#include <dlfcn.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/runtime/Clock.h"
#include "platform/runtime/Dynamic.h"
#include "platform/runtime/MainLoop.h"
#include "platform/runtime/Stage.h"
#include "platform/runtime/Trace.h"

using namespace platform::runtime;

namespace {

std::string modulePath(const std::string& name) { return std::string(QX_TEST_MODULE_DIR) + "/" + name + ".so"; }

// The pair of iterators selects the vector's range constructor. A file that cannot be opened gives
// an empty vector.
std::vector<uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Asks the dynamic loader itself, not the ModuleLoader.
bool openByPath(const std::string& path) {
    // RTLD_NOLOAD returns a handle only if the library is already loaded. That handle counts as a
    // reference, so it has to be closed again or this check would itself keep the module mapped.
    void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (h) dlclose(h);
    return h != nullptr;
}

// Modules loaded from memory show up in the process map by their file's name.
bool mappedFromMemory(const std::string& name) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        // The space after the name ends the match, so "alpha" would not be found in the entry for
        // "alpha-one". The kernel writes a space and "(deleted)" after the name of a memory file.
        if (line.find("memfd:qxmodule-" + name + " ") != std::string::npos) return true;
    }
    return false;
}

// Every event a loader reports, in order.
struct Recorder {
    // The two lists run in parallel: data[i] belongs to the event named types[i].
    std::vector<std::string> types;
    std::vector<Value> data;
    // The listeners keep a pointer to this recorder, so it must not be moved or copied in place of
    // the original while the loader can still send events.
    void attach(ModuleLoader& loader) {
        for (const char* t : {events::kProgress, events::kComplete, events::kIoError, events::kUncaughtError}) {
            loader.addEventListener(t, [this](Event& e) {
                types.push_back(e.type());
                data.push_back(e.data);
                if (e.type() == events::kUncaughtError) e.preventDefault();  // keep the test output quiet
            });
        }
    }
    // Gives null when no such event came, so callers check the result before relying on its
    // fields. The reference points into data and may dangle once another event is recorded.
    const Value& first(const std::string& type) const {
        for (size_t i = 0; i < types.size(); ++i)
            if (types[i] == type) return data[i];
        return Value::null();
    }
};

class ModuleLoaderTest : public ::testing::Test {
protected:
    void SetUp() override { MainLoop::setCurrent(&loop); }
    void TearDown() override {
        // Gives unloads that were put off until the end of a frame their chance while the loop is
        // still current. The test's own loaders are already destroyed by now.
        endFrame();
        MainLoop::setCurrent(nullptr);
    }

    // A frame as the application runs one: posted tasks, enterFrame, exitFrame.
    void frame() {
        loop.runPending();
        Event enter(events::kEnterFrame);
        EventDispatcher::broadcast(enter);
        endFrame();
    }
    void endFrame() {
        Event exit(events::kExitFrame);
        EventDispatcher::broadcast(exit);
    }

    // Loads and runs the loop until the load has finished one way or the other.
    void loadAndWait(ModuleLoader& loader, const std::string& name) {
        // One turn is enough, because the load reports its final event within the turn that opens
        // the file.
        loader.load(modulePath(name));
        loop.runPending();
    }

    // probe_alpha loaded, its document on a stage of its own.
    std::shared_ptr<Stage> alphaOnStage(ModuleLoader& loader) {
        auto stage = std::make_shared<Stage>(600, 1024);
        loadAndWait(loader, "probe_alpha");
        // Adding the content ties it to this stage, so the caller has to keep the returned pointer
        // for as long as the document should stay on it.
        stage->addChild(loader.content());
        return stage;
    }
    // For the id "alpha" this looks up tests.probe.alpha.Api. The result is null when the module
    // is not loaded or does not have that class.
    std::shared_ptr<Dynamic> api(ModuleLoader& loader, const std::string& id) {
        return loader.getDefinition("tests.probe." + id + ".Api");
    }

    // Declared before the loop, which is built from it and so must also be destroyed first.
    ManualClock clock;
    MainLoop loop{clock};
};

// Turns the list returned by "bump" into plain numbers. Its four places are the counters held in
// plain, inline-function, template and exported template statics, in that order.
std::vector<int64_t> counts(const Value& v) {
    std::vector<int64_t> out;
    for (size_t i = 0; i < v.size(); ++i) out.push_back(v.at(i).toInt());
    return out;
}

// --- loading ---

struct Declared {
    // What a probe module declares about itself; the loader has to report the same numbers once it
    // is complete.
    const char* name;
    double frameRate;
    int width, height;
};

class ModuleLoaderDeclarationTest : public ModuleLoaderTest, public ::testing::WithParamInterface<Declared> {};

TEST_P(ModuleLoaderDeclarationTest, ReportsProgressThenCompleteWithTheModulesDeclaration) {
    const Declared& d = GetParam();
    ModuleLoader loader;
    Recorder rec;
    rec.attach(loader);

    loader.load(modulePath(d.name));
    EXPECT_TRUE(rec.types.empty()) << "events come from the main loop, not from load()";
    // Still false here, because the file is opened in the loop's turn and not by the call to
    // load().
    EXPECT_FALSE(loader.loaded());
    loop.runPending();

    // Progress comes just once, with loaded and total both equal to the file's size.
    ASSERT_EQ(rec.types, (std::vector<std::string>{"progress", "complete"}));
    const auto size = static_cast<int64_t>(std::filesystem::file_size(modulePath(d.name)));
    EXPECT_EQ(rec.data[0].get("bytesLoaded").toInt(), size);
    EXPECT_EQ(rec.data[0].get("bytesTotal").toInt(), size);
    EXPECT_TRUE(loader.loaded());
    EXPECT_DOUBLE_EQ(loader.frameRate(), d.frameRate);
    EXPECT_EQ(loader.width(), d.width);
    EXPECT_EQ(loader.height(), d.height);
    EXPECT_NE(loader.content(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Probes, ModuleLoaderDeclarationTest,
                         ::testing::Values(Declared{"probe_alpha", 30, 600, 1024},
                                           Declared{"probe_beta", 24, 1024, 600}),
    [](const ::testing::TestParamInfo<Declared>& info) {
        const auto& c = info.param;
        return caseName(c.name);
    });

TEST_F(ModuleLoaderTest, APathWithoutAFolderMeansTheCurrentFolderNotTheLibraryPath) {
    const auto before = std::filesystem::current_path();
    // A name without a slash makes dlopen search the library path, so the loader has to turn it
    // into a path itself. The folder stays changed until the loop has run, since that is when the
    // file is opened.
    std::filesystem::current_path(QX_TEST_MODULE_DIR);
    ModuleLoader loader;
    loader.load("probe_alpha.so");
    loop.runPending();
    std::filesystem::current_path(before);
    EXPECT_TRUE(loader.loaded());
}

TEST_F(ModuleLoaderTest, DocumentAndApiExistWhenCompleteArrives) {
    ModuleLoader loader;
    // Starts at -1 so that a listener that was not called, or found no Api, differs from a count
    // of 0.
    int documentsAtComplete = -1;
    bool contentAtComplete = false;
    loader.addEventListener(events::kComplete, [&](Event&) {
        // Looked up inside the listener, because checking after the turn would not show that both
        // were ready when the event arrived.
        contentAtComplete = loader.content() != nullptr;
        if (auto a = api(loader, "alpha")) documentsAtComplete = int(a->get("documents").toInt());
    });
    loadAndWait(loader, "probe_alpha");
    EXPECT_TRUE(contentAtComplete);
    EXPECT_EQ(documentsAtComplete, 1);
}

TEST_F(ModuleLoaderTest, ModulesShareThePlatformOneStageAndOneFrameLoop) {
    // The size differs from what either module declares, so a width of 640 seen by module code can
    // only come from this stage.
    auto stage = std::make_shared<Stage>(640, 480);
    ModuleLoader a, b;
    loadAndWait(a, "probe_alpha");
    loadAndWait(b, "probe_beta");
    ASSERT_TRUE(a.loaded() && b.loaded());
    stage->addChild(a.content());
    stage->addChild(b.content());
    auto apiA = api(a, "alpha");
    auto apiB = api(b, "beta");

    // The modules' own code sees the host's stage object.
    EXPECT_EQ(apiA->get("stageWidth").toInt(), 640);
    EXPECT_EQ(apiB->get("stageWidth").toInt(), 640);
    EXPECT_EQ(a.content()->stage(), stage.get());

    // Their frame listeners hang on the host's one broadcast of frame events.
    frame();
    frame();
    EXPECT_EQ(apiA->get("frames").toInt(), 2);
    EXPECT_EQ(apiB->get("frames").toInt(), 2);
}

TEST_F(ModuleLoaderTest, EachModuleHasItsOwnStatics) {
    ModuleLoader a, b;
    loadAndWait(a, "probe_alpha");
    loadAndWait(b, "probe_beta");
    auto apiA = api(a, "alpha");
    auto apiB = api(b, "beta");
    apiA->call("bump", {});
    apiA->call("bump", {});
    // The third bump gives 3 in all four places, while the first one in beta gives 1. A static
    // shared between the modules would show 4 there.
    EXPECT_EQ(counts(apiA->call("bump", {})), (std::vector<int64_t>{3, 3, 3, 3}));
    // plain, inline-function, template and exported template statics alike
    EXPECT_EQ(counts(apiB->call("bump", {})), (std::vector<int64_t>{1, 1, 1, 1}));
    EXPECT_EQ(apiA->get("id").toText(), "alpha");
    EXPECT_EQ(apiB->get("id").toText(), "beta");
}

TEST_F(ModuleLoaderTest, SecondLoadOfAnOpenFileGetsStaticsOfItsOwn) {
    ModuleLoader first, second;
    loadAndWait(first, "probe_alpha");
    // Opening the same path twice would normally return the same library with the same statics, so
    // the second load has to use a copy under another name.
    loadAndWait(second, "probe_alpha");
    ASSERT_TRUE(first.loaded() && second.loaded());
    auto api1 = api(first, "alpha");
    auto api2 = api(second, "alpha");
    api1->call("bump", {});
    // The first copy has been bumped twice and the second once, so shared statics would make the
    // second list show 3.
    EXPECT_EQ(counts(api1->call("bump", {})), (std::vector<int64_t>{2, 2, 2, 2}));
    EXPECT_EQ(counts(api2->call("bump", {})), (std::vector<int64_t>{1, 1, 1, 1}));
    // The second module's document count starts afresh too, although two documents now exist in
    // the process.
    EXPECT_EQ(api2->get("documents").toInt(), 1);
    EXPECT_TRUE(openByPath(modulePath("probe_alpha"))) << "the first is the file itself";
    EXPECT_TRUE(mappedFromMemory("probe_alpha.so")) << "the second a copy in memory";
}

TEST_F(ModuleLoaderTest, ModulesLoadedFromBytesSideBySideStayApart) {
    const auto alpha = fileBytes(modulePath("probe_alpha"));
    ModuleLoader a1, a2, b;
    // The last argument becomes the module's url() and part of its memory file's name, by which
    // the process map is searched below.
    a1.loadBytes(alpha, ModuleLoader::Domain::Own, "alpha-one");
    a2.loadBytes(alpha, ModuleLoader::Domain::Own, "alpha-two");
    b.loadBytes(fileBytes(modulePath("probe_beta")), ModuleLoader::Domain::Own, "beta-bytes");
    // A single turn completes all three queued loads.
    loop.runPending();
    ASSERT_TRUE(a1.loaded() && a2.loaded() && b.loaded());
    EXPECT_EQ(a1.url(), "alpha-one");
    EXPECT_DOUBLE_EQ(b.frameRate(), 24);

    EXPECT_NE(api(b, "beta"), nullptr);
    // A lookup stays within the loader's own module, even though alpha is loaded twice in the same
    // process.
    EXPECT_EQ(api(b, "alpha"), nullptr);
    auto one = api(a1, "alpha");
    auto two = api(a2, "alpha");
    one->call("bump", {});
    EXPECT_EQ(counts(one->call("bump", {})), (std::vector<int64_t>{2, 2, 2, 2}));
    EXPECT_EQ(counts(two->call("bump", {})), (std::vector<int64_t>{1, 1, 1, 1}));
    EXPECT_TRUE(mappedFromMemory("alpha-one"));
    EXPECT_TRUE(mappedFromMemory("alpha-two"));

    one.reset();
    two.reset();
    // Nothing is running module code at this point, so the libraries must be gone as soon as the
    // calls return, without a frame or a turn of the loop.
    a1.unloadAndStop();
    a2.unloadAndStop();
    b.unloadAndStop();
    EXPECT_FALSE(mappedFromMemory("alpha-one"));
    EXPECT_FALSE(mappedFromMemory("alpha-two"));
    EXPECT_FALSE(mappedFromMemory("beta-bytes"));
}

// A module in the host's domain shares its exported symbols with every
// module loaded after it; one in a domain of its own does not.
TEST_F(ModuleLoaderTest, HostDomainSharesExportedSymbolsOwnDomainDoesNot) {
    // The own domain goes first. The checks at the end of each round make sure that no library
    // from it is left to influence the next.
    for (auto domain : {ModuleLoader::Domain::Own, ModuleLoader::Domain::Host}) {
        const bool host = domain == ModuleLoader::Domain::Host;
        {
            // Both loaders live in this inner block, so their destructors do the unloading before
            // the checks that follow it.
            ModuleLoader first, later;
            first.loadBytes(fileBytes(modulePath("probe_alpha")), domain, "alpha-first");
            loop.runPending();
            ASSERT_TRUE(first.loaded());
            // Raises alpha's statics to 1 before beta is loaded. In the host's domain beta binds
            // its exported static to that same variable and raises it to 2; in a domain of its own
            // beta starts from 0 and reaches 1.
            api(first, "alpha")->call("bump", {});
            later.load(modulePath("probe_beta"));
            loop.runPending();
            ASSERT_TRUE(later.loaded());
            // plain, inline and template statics stay private; the exported one is shared in the host's domain
            EXPECT_EQ(counts(api(later, "beta")->call("bump", {})),
                      (std::vector<int64_t>{1, 1, 1, host ? 2 : 1}));
        }
        EXPECT_FALSE(mappedFromMemory("alpha-first"));
        EXPECT_FALSE(openByPath(modulePath("probe_beta")));
    }
}

TEST_F(ModuleLoaderTest, LoadingAgainUnloadsTheFirstModule) {
    ModuleLoader loader;
    loadAndWait(loader, "probe_alpha");
    ASSERT_TRUE(openByPath(modulePath("probe_alpha")));
    // Loading over a loaded module must drop the old one without an explicit unload, leaving the
    // loader fit for the new one.
    loadAndWait(loader, "probe_beta");
    EXPECT_FALSE(openByPath(modulePath("probe_alpha")));
    EXPECT_TRUE(loader.loaded());
    EXPECT_EQ(loader.url(), modulePath("probe_beta"));
    EXPECT_NE(api(loader, "beta"), nullptr);
}

TEST_F(ModuleLoaderTest, DestroyedOrUnloadedBeforeTheLoopRunsOpensNothing) {
    {
        ModuleLoader gone;
        // The loader is destroyed while its load is still queued, so the queued work must notice
        // that its loader is gone and open nothing.
        gone.load(modulePath("probe_alpha"));
    }
    ModuleLoader cancelled;
    Recorder rec;
    rec.attach(cancelled);
    cancelled.load(modulePath("probe_beta"));
    // Cancels the queued load. The loop's next turn may neither open the file nor send an event,
    // not even an ioError.
    cancelled.unloadAndStop();
    loop.runPending();
    EXPECT_TRUE(rec.types.empty());
    EXPECT_FALSE(openByPath(modulePath("probe_alpha")));
    EXPECT_FALSE(openByPath(modulePath("probe_beta")));
}

// --- classes and values across the boundary ---

TEST_F(ModuleLoaderTest, ClassesAreFoundByQualifiedNameOnlyInTheirOwnModule) {
    ModuleLoader loader;
    EXPECT_EQ(loader.getDefinition("tests.probe.alpha.Api"), nullptr) << "nothing loaded yet";
    loadAndWait(loader, "probe_alpha");
    EXPECT_TRUE(loader.hasDefinition("tests.probe.alpha.Api"));
    // A class of another module gives null instead of an error, just like a name that exists
    // nowhere.
    EXPECT_EQ(loader.getDefinition("tests.probe.beta.Api"), nullptr);
    EXPECT_EQ(loader.getDefinition("no.such.Class"), nullptr);
    EXPECT_EQ(loader.getDefinition(""), nullptr);
    loader.unloadAndStop();
    EXPECT_EQ(loader.getDefinition("tests.probe.alpha.Api"), nullptr);
}

TEST_F(ModuleLoaderTest, ExceptionsAndValuesCrossTheBoundary) {
    ModuleLoader loader;
    loadAndWait(loader, "probe_alpha");
    auto a = api(loader, "alpha");

    // A module's exception reaches the host's handler with its message.
    try {
        // Catching by the standard type works only if the host and the module agree on the type's
        // identity, which separately loaded libraries do not do by themselves.
        a->call("fail", {Value("out of cheese")});
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "out of cheese");
    }

    // A value built in the module, with a function that runs module code.
    Value made = a->call("make", {});
    EXPECT_EQ(made.get("from").toText(), "alpha");
    ASSERT_EQ(made.get("list").size(), 4u);
    EXPECT_EQ(made.get("list").at(1).toText(), "two");
    // The null in the middle must keep its place, so that the number after it stays at index 3.
    EXPECT_TRUE(made.get("list").at(2).isNull());
    EXPECT_DOUBLE_EQ(made.get("list").at(3).toNumber(), 2.5);
    // The function object was created in the module, so this call runs module code on values made
    // by the host.
    EXPECT_EQ(made.get("add").call({Value(2), Value(3)}).toInt(), 5);

    // Host functions and values the other way, and a host exception through module frames.
    ValueFunction twice = [](const std::vector<Value>& args) {
        Value out = Value::object();
        out["twice"] = Value(args.at(0).get("n").toInt() * 2);
        return out;
    };
    Value arg = Value::object();
    arg["n"] = Value(21);
    // The module calls the host's function with the host's argument: 21 goes in and 42 comes back
    // through both boundaries.
    EXPECT_EQ(a->call("call", {Value(twice), arg}).get("twice").toInt(), 42);
    ValueFunction refuse = [](const std::vector<Value>&) -> Value { throw std::invalid_argument("host says no"); };
    // The exception starts in host code, passes through the module's frames and must arrive with
    // its exact type.
    EXPECT_THROW(a->call("call", {Value(refuse), Value()}), std::invalid_argument);

    EXPECT_TRUE(a->set("note", Value("written by the host")));
    EXPECT_EQ(a->get("note").toText(), "written by the host");
    made = Value();  // its function is module code
}

// --- errors ---

TEST_F(ModuleLoaderTest, AnErrorThrownIntoTheLoaderBecomesAnUncaughtErrorEvent) {
    ModuleLoader loader;
    Recorder rec;
    rec.attach(loader);
    loadAndWait(loader, "probe_beta");
    // The lookup throws inside the module. The caller just gets null, and the error itself travels
    // as an event.
    EXPECT_EQ(loader.getDefinition("tests.probe.Throwing"), nullptr);

    const Value& err = rec.first(events::kUncaughtError);
    // first() returns null when the event did not come, so this stops the test before the fields
    // are read.
    ASSERT_TRUE(err.isObject());
    EXPECT_EQ(err.get("errorID").toInt(), 42);
    EXPECT_NE(err.get("message").toText().find("lookup refused"), std::string::npos);
    EXPECT_NE(err.get("name").toText().find("system_error"), std::string::npos);
    // The stack text has to say what failed, what the loader was doing at the time and in which
    // module.
    const std::string stack = err.get("stack").toText();
    EXPECT_NE(stack.find("lookup refused"), std::string::npos);
    EXPECT_NE(stack.find("class lookup of tests.probe.Throwing"), std::string::npos);
    EXPECT_NE(stack.find("probe_beta"), std::string::npos);
    // The module goes on working.
    EXPECT_TRUE(loader.loaded());
    EXPECT_NE(api(loader, "beta"), nullptr);
}

TEST_F(ModuleLoaderTest, AnUncaughtErrorNobodyHandlesGoesToTheTrace) {
    ModuleLoader loader;
    loadAndWait(loader, "probe_beta");
    // Keeps the expected error out of the test output. The capture still receives it, and the echo
    // is turned back on afterwards because it is shared by the whole process.
    Trace::setEcho(false);
    Trace::Capture trace;
    EXPECT_EQ(loader.getDefinition("tests.probe.Throwing"), nullptr);
    Trace::setEcho(true);
    // No listener is attached here, so nothing calls preventDefault() and the error takes its
    // default way to the trace.
    EXPECT_EQ(trace.count("Uncaught error in " + modulePath("probe_beta")), 1u);
    EXPECT_EQ(trace.count("lookup refused"), 1u);
}

TEST_F(ModuleLoaderTest, AThrowingDocumentConstructorIsAnUncaughtErrorAndALoadFailure) {
    ModuleLoader loader;
    Recorder rec;
    rec.attach(loader);
    loadAndWait(loader, "probe_broken");
    // The file itself could be read, so progress comes first. The constructor's error is reported
    // next, and then the load as a whole fails with the same message.
    ASSERT_EQ(rec.types, (std::vector<std::string>{"progress", "uncaughtError", "ioError"}));
    EXPECT_EQ(rec.data[1].get("message").toText(), "broken refuses to start");
    EXPECT_NE(rec.data[1].get("stack").toText().find("document constructor"), std::string::npos);
    EXPECT_NE(rec.data[2].get("text").toText().find("broken refuses to start"), std::string::npos);
    EXPECT_FALSE(loader.loaded());
    EXPECT_EQ(loader.content(), nullptr);
    // The loader unloads the library by itself after the failure; the test does not ask for it.
    EXPECT_FALSE(openByPath(modulePath("probe_broken")));
}

struct NotAModule {
    const char* label;
    // Starts the load in the way the case needs, from bytes or from a path. The folder it is given
    // already holds a text file named notes.so.
    std::function<void(ModuleLoader&, const std::string& dir)> start;
    const char* textHas;
};

class ModuleLoaderNotAModuleTest : public ModuleLoaderTest, public ::testing::WithParamInterface<NotAModule> {};

TEST_P(ModuleLoaderNotAModuleTest, GivesIoErrorNamingTheModule) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / ("qx-not-a-module-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "notes.so") << "this is not a shared library\n";
    ModuleLoader loader;
    Recorder rec;
    rec.attach(loader);
    GetParam().start(loader, dir.string());
    loop.runPending();

    // Stops here if nothing was reported, since back() on an empty list is undefined.
    ASSERT_FALSE(rec.types.empty());
    // Only the last event is fixed. Whether progress comes before it may depend on how far the
    // input could be read.
    EXPECT_EQ(rec.types.back(), "ioError");
    EXPECT_EQ(std::count(rec.types.begin(), rec.types.end(), "complete"), 0);
    // An uncaughtError stands for code of the module that threw, and here no module got as far as
    // running.
    EXPECT_EQ(std::count(rec.types.begin(), rec.types.end(), "uncaughtError"), 0);
    const std::string text = rec.data.back().get("text").toText();
    EXPECT_NE(text.find(GetParam().textHas), std::string::npos) << text;
    EXPECT_FALSE(loader.loaded());
    EXPECT_EQ(loader.content(), nullptr);
    EXPECT_EQ(loader.getDefinition("tests.probe.alpha.Api"), nullptr);
    std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, ModuleLoaderNotAModuleTest,
    ::testing::Values(
        NotAModule{"RandomBytes",
                   [](ModuleLoader& l, const std::string&) {
                       l.loadBytes({0x13, 0x37, 0x00, 0xff, 0x42, 0x42, 0x42, 0x42}, ModuleLoader::Domain::Own,
                                   "noise");
                   },
                   "noise is not a module"},
        NotAModule{"NoBytes",
                   [](ModuleLoader& l, const std::string&) { l.loadBytes({}, ModuleLoader::Domain::Own, "nothing"); },
                   "nothing is not a module"},
        NotAModule{"LibraryWithoutEntryPoint",
                   [](ModuleLoader& l, const std::string&) {
                       // A valid shared library that lacks the one function the loader calls, so
                       // it fails later than the inputs that are no library at all.
                       l.loadBytes(fileBytes(modulePath("probe_plain")), ModuleLoader::Domain::Own, "plain");
                   },
                   "no entry point qxModuleEntry"},
        NotAModule{"TextFileByPath",
                   [](ModuleLoader& l, const std::string& dir) { l.load(dir + "/notes.so"); }, "notes.so is not a module"},
        NotAModule{"MissingFile",
                   [](ModuleLoader& l, const std::string& dir) { l.load(dir + "/absent.so"); },
                   "cannot open module file"},
        NotAModule{"Folder", [](ModuleLoader& l, const std::string& dir) { l.load(dir); }, "not a regular file"},
        // The dynamic loader would map a cut file as whole; the first touch past its end ends the process.
        // (Its first 10,000 bytes end inside its first loadable segment.)
        NotAModule{"TruncatedModuleByPath",
                   [](ModuleLoader& l, const std::string& dir) {
                       auto bytes = fileBytes(modulePath("probe_alpha"));
                       bytes.resize(10000);
                       // The cut copy goes into the test's folder and the stream is closed at the
                       // end of the statement, so the whole 10,000 bytes are on disk before the
                       // load.
                       std::ofstream(dir + "/cut.so", std::ios::binary)
                           .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
                       l.load(dir + "/cut.so");
                   },
                   "cut.so is not a module: it is cut short"},
        NotAModule{"TruncatedModuleFromBytes",
                   [](ModuleLoader& l, const std::string&) {
                       auto bytes = fileBytes(modulePath("probe_alpha"));
                       bytes.resize(10000);
                       // The same cut as above but without a file, so the length has to be checked
                       // for bytes in memory as well.
                       l.loadBytes(std::move(bytes), ModuleLoader::Domain::Own, "half");
                   },
                   "half is not a module: it is cut short"}),
    [](const ::testing::TestParamInfo<NotAModule>& info) { return std::string(info.param.label); });

// --- unloading ---

TEST_F(ModuleLoaderTest, UnloadReallyUnloadsAndAReloadStartsWithFreshStatics) {
    ModuleLoader loader;
    auto stage = alphaOnStage(loader);
    auto a = api(loader, "alpha");
    a->call("bump", {});
    // Leaves the statics at 2. Had the library stayed mapped, the bump after the reload would give
    // 3 instead of 1.
    EXPECT_EQ(counts(a->call("bump", {})), (std::vector<int64_t>{2, 2, 2, 2}));
    a.reset();

    loader.unloadAndStop();
    EXPECT_FALSE(loader.loaded());
    EXPECT_EQ(loader.content(), nullptr);
    EXPECT_EQ(stage->numChildren(), 0) << "the document leaves the stage";
    // Asked of the dynamic loader because one reference left open would keep the code and its
    // statics, whatever the ModuleLoader says.
    EXPECT_FALSE(openByPath(modulePath("probe_alpha")));

    loadAndWait(loader, "probe_alpha");
    a = api(loader, "alpha");
    // The count is 1 again, so the reloaded module knows nothing of the document built by its
    // predecessor.
    EXPECT_EQ(a->get("documents").toInt(), 1);
    EXPECT_EQ(counts(a->call("bump", {})), (std::vector<int64_t>{1, 1, 1, 1}));
}

TEST_F(ModuleLoaderTest, WorkTheModuleLeftInTheLoopNeverOutlivesItsCode) {
    std::vector<std::string> reports;
    // A host function that the module's leftover work can call, so any late run is noted under the
    // text it passes.
    const Value report(ValueFunction([&](const std::vector<Value>& a) {
        reports.push_back(a.at(0).toText());
        return Value();
    }));
    {
        ManualClock ownClock;
        // This loop is destroyed inside the test, after the unload. Anything it still held from
        // the module would then be destroyed through code that is no longer mapped.
        MainLoop own(ownClock);
        MainLoop::setCurrent(&own);
        {
            ModuleLoader loader(&own);
            loader.load(modulePath("probe_alpha"));
            own.runPending();
            ASSERT_TRUE(loader.loaded());
            api(loader, "alpha")->call("leaveWork", {report});
            loader.unloadAndStop();
        }
        EXPECT_FALSE(openByPath(modulePath("probe_alpha")));
        // Three turns, each a second later, give both queued work and timers the chance to run if
        // they were left behind.
        for (int i = 0; i < 3; ++i) {
            ownClock.advance(1);
            own.runPending();
        }
        EXPECT_TRUE(reports.empty()) << reports.front() << " ran after its module was unloaded";
        // Puts the fixture's loop back before the inner one is destroyed.
        MainLoop::setCurrent(&loop);
    }  // the loop ends with what it still holds
}

TEST_F(ModuleLoaderTest, AClassObjectKeptPastTheUnloadIsCutOffFromTheModule) {
    ModuleLoader loader;
    loadAndWait(loader, "probe_alpha");
    auto a = api(loader, "alpha");
    // Asking again for a class that is still held gives the same object, so there is one object to
    // cut off at the unload.
    EXPECT_EQ(api(loader, "alpha"), a) << "one object per name while held";
    ASSERT_EQ(a->get("id").toText(), "alpha");

    loader.unloadAndStop();
    // Holding the class object does not keep the library mapped, which is why the object must stop
    // reaching into it.
    EXPECT_FALSE(openByPath(modulePath("probe_alpha")));
    // Reads give null, has() and set() give false, and a call throws because it has no result to
    // offer; the message names the class and the method.
    EXPECT_TRUE(a->get("id").isNull());
    EXPECT_FALSE(a->has("bump"));
    EXPECT_FALSE(a->set("note", Value("late")));
    try {
        a->call("bump", {});
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("tests.probe.alpha.Api.bump"), std::string::npos) << e.what();
    }
}

// The host's reaction to a module's quit request runs inside the module's call.
enum class Reaction { Unload, DestroyLoader, LoadAnother };

class ModuleLoaderUnloadInsideCallTest : public ModuleLoaderTest, public ::testing::WithParamInterface<Reaction> {};

TEST_P(ModuleLoaderUnloadInsideCallTest, UnloadsAfterTheCallReturnsAtTheEndOfTheFrame) {
    // Held by pointer so that the callback can destroy the loader while the module's call is still
    // on the stack.
    auto loader = std::make_unique<ModuleLoader>();
    loadAndWait(*loader, "probe_alpha");
    auto a = api(*loader, "alpha");
    bool loadedInCallback = true;
    ValueFunction quit = [&](const std::vector<Value>&) {
        switch (GetParam()) {
            case Reaction::Unload: loader->unloadAndStop(); break;
            case Reaction::DestroyLoader: loader.reset(); break;
            case Reaction::LoadAnother: loader->load(modulePath("probe_beta")); break;
        }
        // The pointer is tested first, because in one of the cases the loader no longer exists
        // here.
        loadedInCallback = loader && loader->loaded();
        return Value();
    };

    // The module asks from inside an enterFrame of the host, as a title's button would.
    Value result;
    EventDispatcher host;
    host.addEventListener(events::kEnterFrame, [&](Event&) {
        // Asks just once: a later frame event would find the result already set.
        if (result.isNull()) result = a->call("askUnload", {Value(quit)});
    });
    loop.runPending();
    // Sent by hand instead of through frame(), which would also end the frame and so skip the
    // moment between request and unload that is checked below.
    Event enter(events::kEnterFrame);
    EventDispatcher::broadcast(enter);
    host.removeEventListeners();

    // The module ran on after the request, and the loader let go of it at once.
    EXPECT_EQ(result.toText(), "alpha returned 1");
    EXPECT_FALSE(loadedInCallback);
    a.reset();
    EXPECT_TRUE(openByPath(modulePath("probe_alpha"))) << "not before the end of the frame";

    endFrame();
    EXPECT_FALSE(openByPath(modulePath("probe_alpha")));
    if (GetParam() == Reaction::LoadAnother) {
        // The other module's load was queued by the callback and completes in this turn, after the
        // first has gone.
        loop.runPending();
        EXPECT_TRUE(loader->loaded());
        EXPECT_NE(api(*loader, "beta"), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Reactions, ModuleLoaderUnloadInsideCallTest,
                         ::testing::Values(Reaction::Unload, Reaction::DestroyLoader, Reaction::LoadAnother),
                         [](const ::testing::TestParamInfo<Reaction>& info) {
                             switch (info.param) {
                                 case Reaction::Unload: return std::string("Unload");
                                 case Reaction::DestroyLoader: return std::string("DestroyLoader");
                                 case Reaction::LoadAnother: return std::string("LoadAnother");
                             }
                             // Not reached for the values listed above; it gives the function a
                             // result on every path.
                             return std::string();
                         });

// The host unloads a module from its own listener of an event that one of
// the module's listeners also hears (the back key on the stage): the
// dispatch still holds that listener, so the module's code stays mapped
// until the dispatch is over.
TEST_F(ModuleLoaderTest, AnUnloadInsideADispatchThatHoldsTheModulesListenerWaitsForTheDispatch) {
    ModuleLoader loader;
    auto stage = alphaOnStage(loader);
    auto a = api(loader, "alpha");
    a->call("listenToStageKeys", {});
    a.reset();
    bool openInListener = false;
    // Kept in a variable so that the same listener can be removed after the dispatch.
    EventListener hostKey([&](Event&) {
        loader.unloadAndStop();
        // Recorded from inside the dispatch, because a check made afterwards could not tell when
        // the library was unmapped.
        openInListener = openByPath(modulePath("probe_alpha"));
    });
    stage->addEventListener(events::kKeyDown, hostKey, false, 1);

    Event key(events::kKeyDown);
    stage->dispatchEvent(key);
    EXPECT_FALSE(loader.loaded()) << "the loader lets go at once";
    EXPECT_TRUE(openInListener) << "not while the dispatch runs";
    stage->removeEventListener(events::kKeyDown, hostKey);

    // A whole frame ends with exitFrame, at which the put-off unload takes place.
    frame();
    EXPECT_FALSE(openByPath(modulePath("probe_alpha")));
    Event again(events::kKeyDown);
    // If the stage still held the module's listener, this dispatch would jump into unmapped code.
    stage->dispatchEvent(again);  // the module's listener left with its document
}

TEST_F(ModuleLoaderTest, AModuleThatHoldsAnotherTakesItAlongWhenItsDeferredUnloadComes) {
    ModuleLoader loader;
    auto stage = alphaOnStage(loader);
    // Has alpha load beta through code of its own, so beta's lifetime hangs on something inside
    // alpha. The turn that follows completes that load.
    api(loader, "alpha")->call("hold", {Value(modulePath("probe_beta"))});
    loop.runPending();
    ASSERT_TRUE(openByPath(modulePath("probe_beta")));

    EventListener hostKey([&](Event&) { loader.unloadAndStop(); });
    stage->addEventListener(events::kKeyDown, hostKey);
    Event key(events::kKeyDown);
    stage->dispatchEvent(key);
    stage->removeEventListener(events::kKeyDown, hostKey);
    // The end of this one frame must remove both. Unloading alpha releases its hold on beta, and
    // beta may not be put off to another frame.
    endFrame();
    EXPECT_FALSE(openByPath(modulePath("probe_alpha")));
    EXPECT_FALSE(openByPath(modulePath("probe_beta"))) << "not left waiting for a frame that may never come";
}

TEST_F(ModuleLoaderTest, WithoutFramesTheDeferredUnloadHappensOnTheNextTurnOfTheLoop) {
    ModuleLoader loader;
    loadAndWait(loader, "probe_alpha");
    auto a = api(loader, "alpha");
    // The request comes from inside the module's call but outside any frame, so the unload has to
    // wait although no exitFrame will follow.
    a->call("askUnload", {Value(ValueFunction([&](const std::vector<Value>&) {
                loader.unloadAndStop();
                return Value();
            }))});
    a.reset();
    EXPECT_TRUE(openByPath(modulePath("probe_alpha")));
    // No frame event is sent here, so this turn alone has to carry out the waiting unload.
    loop.runPending();
    EXPECT_FALSE(openByPath(modulePath("probe_alpha")));
}

}  // namespace
