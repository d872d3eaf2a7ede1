#pragma once

namespace platform::gpu2d {

// normal: alpha blending; none: the pixels replace what lies beneath (opaque backgrounds).
enum class BlendMode { normal, none };

}  // namespace platform::gpu2d
