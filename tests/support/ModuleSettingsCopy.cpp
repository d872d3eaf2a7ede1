/*
 * Reads a whole module into memory, overwrites one element's text in place without changing the
 * file's length, and writes the result to another path. The checks on the input and the new text
 * come before the output is opened, so when one of them fails the target stays untouched.
 */
#include "ModuleSettingsCopy.h"

#include <fstream>
#include <iterator>

namespace {

bool fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

}  // namespace

bool ModuleSettingsCopy::write(const std::string& from, const std::string& to, const std::string& element,
                               const std::string& text, std::string* error) {
    std::ifstream in(from, std::ios::binary);
    if (!in) return fail(error, "cannot read the module " + from);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string open = "<" + element + ">", close = "</" + element + ">";
    const size_t start = bytes.find(open);
    if (start == std::string::npos) return fail(error, from + " carries no " + open);
    if (bytes.find(open, start + 1) != std::string::npos) return fail(error, from + " carries " + open + " twice");
    const size_t textAt = start + open.size();
    const size_t end = bytes.find(close, textAt);
    // The first '<' after the opening tag has to be the closing tag itself, which rules out nested
    // elements.
    if (end == std::string::npos || bytes.find('<', textAt) != end)
        return fail(error, from + ": " + open + " holds no plain text");
    const size_t room = end - textAt;
    if (text.size() > room)
        return fail(error, "\"" + text + "\" is longer than the " + std::to_string(room) + " bytes of " + open);
    // With room for 10 bytes and the text "abc", this is "abc", the closing tag and 7 blanks: as
    // long as the old text and its closing tag.
    const std::string edited = text + close + std::string(room - text.size(), ' ');
    bytes.replace(textAt, edited.size(), edited);
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // Closing flushes the buffered bytes, so a write that fails late still shows in the check
    // below.
    out.close();
    if (!out) return fail(error, "cannot write the module copy " + to);
    return true;
}
