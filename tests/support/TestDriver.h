#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/Application.h"
#include "platform/runtime/DisplayObject.h"
#include "platform/runtime/ScriptRunner.h"
#include "platform/runtime/Stage.h"
#include "platform/runtime/Value.h"

// Drives a headless Application the way a player would, with the commands
// of the input scripts as calls. Storage and documents go to a fresh
// temporary folder unless given; it is removed afterwards.
class TestDriver {
public:
    struct Options {
        int width = 600;
        int height = 1024;
        std::string storageDir;
        std::string documentsDir;
        std::string appDir;
        uint64_t seed = 0;
        int64_t frameLimit = -1;
    };

    // The packaged application folder, storage and documents of the driver's own.
    static Options packaged();

    TestDriver();
    explicit TestDriver(Options options);
    ~TestDriver();
    TestDriver(const TestDriver&) = delete;
    TestDriver& operator=(const TestDriver&) = delete;

    platform::runtime::Application& app() { return *app_; }
    platform::runtime::Stage& stage() { return app_->stage(); }
    platform::runtime::ScriptRunner& runner() { return *runner_; }
    // The temporary folder (empty when every folder was given).
    const std::string& tempDir() const { return temp_; }
    const std::string& storageDir() const { return storage_; }
    const std::string& documentsDir() const { return documents_; }
    // The message of the last command that failed.
    const std::string& lastError() const { return error_; }

    // Script commands. Those returning bool fail with lastError() set.
    bool frames(int n);
    void down(float x, float y, int id = 0);
    void move(float x, float y, int id = 0);
    void up(float x, float y, int id = 0);
    bool tap(float x, float y);
    bool drag(float x1, float y1, float x2, float y2, int n);
    bool pinch(float cx, float cy, float d1, float d2, int n);
    bool key(const std::string& name);
    void text(const std::string& utf8);
    void activate();
    void deactivate();
    bool waitText(const std::string& text, int maxFrames = platform::runtime::ScriptRunner::kDefaultWaitFrames);
    bool tapText(const std::string& text);
    bool screenshot(const std::string& file);
    bool dump(const std::string& file);
    // A whole script; false with lastError() naming the line.
    bool runScript(const std::string& text);

    // Finding what a player sees.
    platform::runtime::Value dumpValue() const;
    std::optional<platform::runtime::VisibleText> findText(const std::string& text) const;
    // The first dump NODE named `name` (engine tree first, then the stage).
    std::optional<platform::runtime::Value> findNode(const std::string& name) const;
    // The first classic display object named `name`, depth first.
    std::shared_ptr<platform::runtime::DisplayObject> findStageObject(const std::string& name) const;
    // Taps the centre of the named node's bounds.
    bool tapNode(const std::string& name);

    // Pixels of the picture drawn now (ARGB), window pixels.
    std::vector<uint32_t> pixels(int x, int y, int w, int h);
    uint32_t pixel(int x, int y);

    // A copy of a local store's data.
    platform::runtime::Value store(const std::string& name) const;

private:
    bool fail(const std::string& why);
    std::string temp_, storage_, documents_;
    std::unique_ptr<platform::runtime::Application> app_;
    std::unique_ptr<platform::runtime::ScriptRunner> runner_;
    std::string error_;
};
