/*
 * Names the stages by which touches are tracked and filtered.
 */
#pragma once

namespace platform::gpu2d {

enum class TouchPhase { began, moved, stationary, ended };

}  // namespace platform::gpu2d
