#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace contentgen {

// The arcade level list ("arcade.xml") of a title: one level element per
// level, empty at the match-3 levels (n % 5 == 4), the title's first entries,
// then its level cycle for the rest, with scenes going round the title's range.
class LevelListWriter {
public:
    static std::string write(const nlohmann::json& title);
};

}  // namespace contentgen
