#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "JobPool.h"

namespace contentgen {

class TextPainter;
class ArtPainter;

// Writes the whole sample data set described by the manifests into the
// application folder: per title its level list, UI texts, atlases, scenes,
// pictures, fonts and sounds, and the host's and launcher's files.
class ContentGenerator {
public:
    ContentGenerator(std::string manifestDir, std::string outDir, std::string fontDir);
    ~ContentGenerator();

    // False with the reasons in `errors` when a manifest is missing or bad,
    // or when any file could not be made.
    bool run(unsigned threads, std::vector<std::string>& errors);

    // Folder names of the two texture sizes.
    static constexpr const char* kSdFolder = "sd";
    static constexpr const char* kHdFolder = "hd";

private:
    bool loadJson(const std::string& name, nlohmann::json& out, std::vector<std::string>& errors) const;
    void addTitleJobs(JobPool& pool, const nlohmann::json& title);
    void addHostJobs(JobPool& pool);
    void addSceneModuleJob(JobPool& pool, const nlohmann::json& module, bool landscape);
    void addPickerJobs(JobPool& pool);
    std::string path(const std::string& relative) const { return out_ + "/" + relative; }

    std::string manifests_;
    std::string out_;
    std::string fontDir_;
    nlohmann::json common_;
    nlohmann::json host_;
    nlohmann::json picker_;
    std::vector<nlohmann::json> titles_;
    std::vector<nlohmann::ordered_json> texts_;
    std::unique_ptr<TextPainter> text_;
    std::unique_ptr<ArtPainter> art_;
};

}  // namespace contentgen
