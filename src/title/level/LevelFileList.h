#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace title {

// The file names of every scene of a title in one item set, by scene index:
// item atlas image and frame list, silhouette atlas, scene item file and
// background. Names are relative to the graphics folder.
class LevelFileList {
public:
    std::vector<std::string> imageAr;
    std::vector<std::string> xmlAr;
    std::vector<std::string> silhouetteAr;
    std::vector<std::string> duzoXMLDataAr;
    std::vector<std::string> backgroundAr;

    // One entry per scene 1..sceneCount in set `gameSet` (1 A, 2 B, any other C).
    static LevelFileList forSet(int32_t sceneCount, int32_t gameSet);
    // The training walk: every scene in A then B, scene by scene, then every
    // scene in C, whose silhouette entry is the item atlas itself (C has no
    // silhouette atlas).
    static LevelFileList forTraining(int32_t sceneCount);

    // "A", "B" or "C".
    static std::string setLetter(int32_t gameSet);
    // Set C has no silhouette atlas.
    static bool hasSilhouettes(int32_t gameSet) { return gameSet == 1 || gameSet == 2; }

    size_t size() const { return imageAr.size(); }

private:
    void add(int32_t scene, const std::string& set, bool silhouetteIsItemAtlas);
};

}  // namespace title
