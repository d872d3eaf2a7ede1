/*
 * Pins the file names that LevelFileList builds, for one item set and for the training run over
 * three sets. The lists are parallel, one index per entry, so both tests sample chosen indexes
 * across the image, XML, silhouette and background lists.
 */
#include <gtest/gtest.h>

#include <string>

#include "title/level/LevelFileList.h"

using title::LevelFileList;

namespace {

TEST(LevelFileListTest, OneEntryPerSceneInTheSetsLetter) {
    // Set 7 expects the same names as set 3, so a number past the last set falls to C.
    struct {
        int set;
        const char* image;
        const char* silhouette;
        const char* data;
    } cases[] = {{1, "HO3_A.ean", "HO3_AS.ean", "HO3_data_A.xml"},
                 {2, "HO3_B.ean", "HO3_BS.ean", "HO3_data_B.xml"},
                 {3, "HO3_C.ean", "HO3_CS.ean", "HO3_data_C.xml"},
                 {7, "HO3_C.ean", "HO3_CS.ean", "HO3_data_C.xml"}};
    for (const auto& c : cases) {
        const LevelFileList files = LevelFileList::forSet(12, c.set);
        ASSERT_EQ(files.size(), 12u) << c.set;
        EXPECT_EQ(files.imageAr[2], c.image) << c.set;
        // Swaps the last three characters of the image name: "HO3_A.ean" gives "HO3_A.xml".
        EXPECT_EQ(files.xmlAr[2], std::string(c.image).replace(std::string(c.image).size() - 3, 3, "xml")) << c.set;
        EXPECT_EQ(files.silhouetteAr[2], c.silhouette) << c.set;
        EXPECT_EQ(files.duzoXMLDataAr[2], c.data) << c.set;
        EXPECT_EQ(files.backgroundAr[2], "HO3_BG.eag") << c.set;
        EXPECT_EQ(files.imageAr[11], "HO12_" + LevelFileList::setLetter(c.set) + ".ean") << c.set;
    }
    EXPECT_FALSE(LevelFileList::hasSilhouettes(3));
    EXPECT_TRUE(LevelFileList::hasSilhouettes(1));
    EXPECT_TRUE(LevelFileList::hasSilhouettes(2));
}

TEST(LevelFileListTest, TrainingWalksAThenBSceneBySceneThenEverySceneInC) {
    // With n = 12 the list holds 36 entries: 0 to 23 alternate A and B, and 24 to 35 are C.
    for (int n : {12, 13, 10}) {
        const LevelFileList files = LevelFileList::forTraining(n);
        ASSERT_EQ(files.size(), size_t(3 * n)) << n;
        EXPECT_EQ(files.imageAr[0], "HO1_A.ean");
        EXPECT_EQ(files.imageAr[1], "HO1_B.ean");
        EXPECT_EQ(files.imageAr[2], "HO2_A.ean");
        EXPECT_EQ(files.silhouetteAr[3], "HO2_BS.ean");
        EXPECT_EQ(files.imageAr[2 * n - 1], "HO" + std::to_string(n) + "_B.ean");
        EXPECT_EQ(files.imageAr[2 * n], "HO1_C.ean");
        // Set C has no silhouette atlas: its item atlas stands in.
        EXPECT_EQ(files.silhouetteAr[2 * n], "HO1_C.ean");
        EXPECT_EQ(files.xmlAr[3 * n - 1], "HO" + std::to_string(n) + "_C.xml");
        EXPECT_EQ(files.backgroundAr[3 * n - 1], "HO" + std::to_string(n) + "_BG.eag");
        // Scans the whole list, since a single "_CS" name would ask for an atlas that set C does
        // not have.
        for (size_t i = 0; i < files.size(); ++i)
            EXPECT_EQ(files.silhouetteAr[i].find("_CS"), std::string::npos) << i;
    }
}

}  // namespace
