#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/EventDispatcher.h"

namespace platform::runtime {
class Stage;
class Timer;
class URLLoader;
}  // namespace platform::runtime

namespace qxgamewrapper::dailylevel {

class DailyLevelFileLoader;
class DailyLevelUpdaterUI;

// Before the picker starts, fetches the game-data service's content index
// under "daily_level/<game>/" and downloads every file whose tag differs
// from the one stored beside its copy, into application storage, while a
// panel shows the progress and a skip button. The completion handler runs
// exactly once: when nothing needs fetching, when every download has ended,
// on an index error (also its time-out) or on a skip.
//
// Only flat names of letters, digits, ".", "_" and "-" that start with a
// letter or digit and end in a kind of data file the host and its modules
// read (documents, pictures, sounds, fonts, asset modules: "levels.xml",
// "news.assets") are downloaded: never a module file (a stored
// copy may stand in for data, never for code), a tag file, or a name the host
// keeps its own data under (the stores folder, the install ids, ...).
class DailyLevelUpdater {
public:
    // The index fails when it has not arrived after this long (the runtime's clock).
    static constexpr double kIndexTimeoutMs = 15000;

    DailyLevelUpdater(platform::runtime::Stage* stage, const std::string& gameName, std::function<void()> onComplete);
    ~DailyLevelUpdater();
    DailyLevelUpdater(const DailyLevelUpdater&) = delete;
    DailyLevelUpdater& operator=(const DailyLevelUpdater&) = delete;

    // Whether an index name may become a file in application storage.
    static bool acceptableName(const std::string& name);

    // One `file` element of the index whose name is acceptable.
    struct IndexEntry {
        std::string name, md5;
        int32_t size = 0;
    };
    // The index's entries in document order, names that are not acceptable
    // left out with a debug line; none when the text is no XML document.
    static std::optional<std::vector<IndexEntry>> readIndex(const std::string& text);

    const std::string& baseAddress() const { return base_; }
    const std::shared_ptr<DailyLevelUpdaterUI>& panel() const { return ui_; }
    const std::vector<std::unique_ptr<DailyLevelFileLoader>>& loaders() const { return loaders_; }
    bool finished() const { return finished_; }

private:
    void onIndex();
    void onIndexError();
    void onFrame();
    void cleanUp();
    void done();
    static void debug(const std::string& text);

    std::function<void()> onComplete_;
    platform::runtime::Stage* stage_;
    std::string base_;
    std::unique_ptr<platform::runtime::URLLoader> index_;
    std::unique_ptr<platform::runtime::Timer> indexDeadline_;
    std::shared_ptr<DailyLevelUpdaterUI> ui_;
    std::vector<std::unique_ptr<DailyLevelFileLoader>> loaders_;
    bool finished_ = false;
    bool updatingBar_ = false;
    platform::runtime::EventListener indexListener_, indexErrorListener_, deadlineListener_, skipListener_,
        frameListener_;
};

}  // namespace qxgamewrapper::dailylevel
