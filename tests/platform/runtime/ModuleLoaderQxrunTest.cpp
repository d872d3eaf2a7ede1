// qxrun MODULE: the module named on the command line runs alone on the stage.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/runtime/Value.h"

using platform::runtime::Value;
namespace fs = std::filesystem;

extern char** environ;

namespace {

// A status of -1 remains when the process could not be started at all.
struct RunResult {
    int status = -1;
    std::string err;
};

class ModuleLoaderQxrunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process number and test name keep tests that run at the same time out of each
        // other's folders.
        dir = fs::path(::testing::TempDir()) /
              ("qxrun-module-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process numbers are reused, so a folder left by a broken run may already be here.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // qxrun headless with the test modules as its application folder; no shell.
    RunResult run(const std::vector<std::string>& extra) {
        std::vector<std::string> args{std::string(QX_APP_DIR) + "/qxrun", "--headless",
                                      "--app-dir", QX_TEST_MODULE_DIR,
                                      "--storage", (dir / "storage").string(),
                                      "--documents", (dir / "docs").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        // These pointers refer to the strings in args, so args must not change after this.
        // posix_spawn expects a null pointer at the end of the list.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const std::string errPath = (dir / "stderr.txt").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Descriptor 2 goes to a file instead of a pipe, so the child cannot block on a full pipe
        // while the test waits for it.
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        RunResult r;
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
            int st = 0;
            waitpid(pid, &st, 0);
            // A process ended by a signal gives 128 plus the signal number, as shells report it:
            // signal 11 becomes 139 and cannot pass for a normal exit code of 0, 1 or 2.
            r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
        }
        posix_spawn_file_actions_destroy(&actions);
        // Read after waitpid, when the child has finished writing.
        std::ifstream in(errPath);
        std::ostringstream s;
        s << in.rdbuf();
        r.err = s.str();
        return r;
    }

    fs::path dir;
};

TEST_F(ModuleLoaderQxrunTest, PutsTheModulesDocumentOnTheStage) {
    const fs::path dump = dir / "dump.json";
    // The unnamed stream is closed when the statement ends, so the script is complete before qxrun
    // starts. It runs two frames before dumping the tree.
    std::ofstream(dir / "script.txt") << "frames 2\ndump " << dump.string() << "\n";
    RunResult r = run({"--script", (dir / "script.txt").string(), "probe_alpha"});
    ASSERT_EQ(r.status, 0) << r.err;

    std::ifstream in(dump);
    std::ostringstream s;
    s << in.rdbuf();
    Value tree = Value::parseJson(s.str());
    const Value& children = tree.get("stage").get("children");
    // Counts every match instead of stopping at the first, so a document placed on the stage twice
    // fails too.
    int found = 0;
    for (size_t i = 0; i < children.size(); ++i) {
        if (children.at(i).get("name").toText() == "probe-alpha") {
            ++found;
            EXPECT_EQ(children.at(i).get("type").toText(), "Sprite");
        }
    }
    EXPECT_EQ(found, 1) << s.str();
}

TEST_F(ModuleLoaderQxrunTest, AScriptThatCannotBeReadIsAUsageError) {
    // Three ways to fail: the file is absent, the path is a folder, and the file opens but its
    // first read gives an error.
    for (const std::string& script : {(dir / "absent.txt").string(), dir.string(), std::string("/proc/self/mem")}) {
        RunResult r = run({"--script", script, "probe_alpha"});
        // Exit code 2 stands for wrong usage, while a module that cannot be loaded gives 1 in the
        // refusal tests below.
        EXPECT_EQ(r.status, 2) << script << ": " << r.err;
        EXPECT_NE(r.err.find(script), std::string::npos) << r.err;
    }
}

// The label becomes part of the test's name, so it may hold only letters, digits and underscores.
struct Refusal {
    const char* label;
    const char* module;
    const char* errorHas;
};

class ModuleLoaderQxrunRefusalTest : public ModuleLoaderQxrunTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(ModuleLoaderQxrunRefusalTest, FailsWithAMessageNamingTheModule) {
    RunResult r = run({"--frames", "1", GetParam().module});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(std::string("cannot load module \"") + GetParam().module + "\""), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(GetParam().errorHas), std::string::npos) << r.err;
}

// The first two are refused for the form of the name, the next two for what is or is not in the
// folder, and the last fails in the module's own code.
INSTANTIATE_TEST_SUITE_P(
    Modules, ModuleLoaderQxrunRefusalTest,
    ::testing::Values(Refusal{"PathOutsideTheFolder", "../modules/probe_alpha", "by its file name"},
                      Refusal{"AbsolutePath", "/etc/passwd", "by its file name"},
                      Refusal{"Missing", "probe_absent", "cannot open module file"},
                      Refusal{"NotAModule", "probe_plain", "no entry point"},
                      Refusal{"ThrowingDocument", "probe_broken", "broken refuses to start"}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.label); });

}  // namespace
