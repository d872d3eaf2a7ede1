#pragma once

namespace testsupport {

// Button centres of the picker's first page, in window pixels (600 x 1024).
constexpr const char* kPickerSelvane = "300 294";
constexpr const char* kPickerOrrick = "300 442";
constexpr const char* kPickerCaldrin = "300 590";
constexpr const char* kPickerQuit = "485 960";

}  // namespace testsupport
