/*
 * Names the three horizontal positions for code that aligns content.
 */
#pragma once

namespace platform::gpu2d {

enum class HAlign { left, center, right };

}  // namespace platform::gpu2d
