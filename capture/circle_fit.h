#pragma once
// The circle through three clicked rim points (image pixels).
#include "core/workspace.h"

namespace dirov::capture {

// Throws InputError when two points coincide or the three lie on one line: no circle
// passes through them.
core::Circle CircleThroughPoints(const core::ImagePoint& p1, const core::ImagePoint& p2,
                                 const core::ImagePoint& p3);

}  // namespace dirov::capture
