/*
 * Turns a title's JSON description into its level list XML, in one of two layouts picked by
 * entryForm; missing keys make the JSON library throw.
 */
#include "LevelListWriter.h"

namespace contentgen {

std::string LevelListWriter::write(const nlohmann::json& title) {
    const bool numbered = title.at("entryForm").get<std::string>() == "numbered";
    const int last = title.at("lastLevel").get<int>();
    const int scenes = title.at("sceneCount").get<int>();
    const auto& first = title.at("firstLevels");
    const auto& cycle = title.at("levelCycle");

    std::string xml = numbered ? "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                               : "<?xml version=\"1.0\" encoding=\"utf - 8\"?>\n";
    xml += "<xml>\n";
    int played = 0;  // hidden-object levels after the first entries
    for (int n = 1; n <= last; ++n) {
        xml += "  <!-- level " + std::to_string(n) + " -->\n";
        // Levels 4, 9, 14 and so on leave before played advances, so they use up no cycle entry.
        if (n % 5 == 4) {
            xml += numbered ? "  <level><duzo></duzo><sets></sets><mode></mode><HOmode></HOmode></level>\n"
                            : "  <level><duzo></duzo><sets></sets><HOmode></HOmode></level>\n";
            continue;
        }
        int duzo = 0;
        std::string sets, mode, list;
        // A null entry falls through to the cycle, as does a level past the end of the list.
        if (n <= int(first.size()) && !first[size_t(n - 1)].is_null()) {
            const auto& e = first[size_t(n - 1)];
            duzo = e[0].get<int>();
            if (numbered) {
                sets = std::to_string(e[1].get<int>());
                mode = e[2].get<std::string>();
                list = e[3].get<std::string>();
            } else {
                sets = e[1].get<std::string>();
                list = e[2].get<std::string>();
            }
        } else {
            const auto& c = cycle[size_t(played) % cycle.size()];
            // Steps through the scenes by 7: with 10 scenes, played 0, 1, 2 gives 4, 1, 8. The
            // final + 1 makes the numbers start at 1.
            duzo = (played * 7 + 3) % scenes + 1;
            // Flips after each full pass of the cycle: with 4 entries, played 0 to 3 is false and
            // 4 to 7 is true.
            bool setB = (played / int(cycle.size())) % 2 == 1;
            if (numbered) {
                mode = c[0].get<std::string>();
                list = c[1].get<std::string>();
                // Mode S has its own set and ignores the alternation.
                sets = mode == "S" ? "3" : (setB ? "2" : "1");
            } else {
                list = c.get<std::string>();
                sets = list == "H" ? "C" : (setB ? "B" : "A");
            }
            ++played;
        }
        xml += "  <level><duzo>" + std::to_string(duzo) + "</duzo><sets>" + sets + "</sets>";
        if (numbered) xml += "<mode>" + mode + "</mode>";
        xml += "<HOmode>" + list + "</HOmode></level>\n";
    }
    xml += "</xml>\n";
    return xml;
}

}  // namespace contentgen
