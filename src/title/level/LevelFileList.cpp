/*
 * Builds file names from a scene number and a set letter into five parallel lists, where one index
 * picks the same scene and set in each.
 */
#include "title/level/LevelFileList.h"

namespace title {

std::string LevelFileList::setLetter(int32_t gameSet) {
    if (gameSet == 1) return "A";
    if (gameSet == 2) return "B";
    return "C";
}

// Appends to all five lists at once, which keeps their indexes aligned. Scene 3 in set B gives
// HO3_B.ean, HO3_B.xml, HO3_BS.ean, HO3_data_B.xml and HO3_BG.eag; the background name carries no
// set letter.
void LevelFileList::add(int32_t scene, const std::string& set, bool silhouetteIsItemAtlas) {
    const std::string base = "HO" + std::to_string(scene);
    imageAr.push_back(base + "_" + set + ".ean");
    xmlAr.push_back(base + "_" + set + ".xml");
    silhouetteAr.push_back(silhouetteIsItemAtlas ? base + "_" + set + ".ean" : base + "_" + set + "S.ean");
    duzoXMLDataAr.push_back(base + "_data_" + set + ".xml");
    backgroundAr.push_back(base + "_BG.eag");
}

LevelFileList LevelFileList::forSet(int32_t sceneCount, int32_t gameSet) {
    LevelFileList files;
    const std::string set = setLetter(gameSet);
    for (int32_t k = 1; k <= sceneCount; ++k) files.add(k, set, false);
    return files;
}

LevelFileList LevelFileList::forTraining(int32_t sceneCount) {
    LevelFileList files;
    // Integer division maps 1 and 2 to scene 1, 3 and 4 to scene 2. With two scenes the whole walk
    // is 1A, 1B, 2A, 2B, 1C, 2C.
    for (int32_t i = 1; i <= 2 * sceneCount; ++i) files.add((i + 1) / 2, i % 2 == 1 ? "A" : "B", false);
    for (int32_t k = 1; k <= sceneCount; ++k) files.add(k, "C", true);
    return files;
}

}  // namespace title
