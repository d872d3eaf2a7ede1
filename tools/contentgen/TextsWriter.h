#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace contentgen {

// The UI text file "English.xml": root `data`, one element per key (a list
// key repeats its element), each backslash-n kept as the two characters.
// Keys starting with "__comment" become comments. The item-hunt category
// names G_HO_Special_1.. come from the title's categories.
class TextsWriter {
public:
    static std::string write(const nlohmann::ordered_json& texts, const nlohmann::json& title);
};

}  // namespace contentgen
