/*
 * Selects where VectorFont places text vertically in its box.
 */
#pragma once

namespace platform::gpu2d {

enum class VAlign { top, center, bottom };

}  // namespace platform::gpu2d
