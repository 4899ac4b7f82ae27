#pragma once
// Finding the illuminated disc of an interferogram photograph, and the dark central
// obstruction inside it, without any click. Circles are in image pixels (origin top left).
#include "capture/fringe_autotrace.h"
#include "core/workspace.h"

namespace dirov::capture {

// The picture a finder reads: its pixels and its size.
struct Picture {
    PixelSource pixel;
    int width = 0;
    int height = 0;
};

// The rim of the bright disc, fitted robustly to edge points all round it, so that fringe
// edges, a rim cut off by the picture edge and uneven lighting do not pull it. Throws
// InputError when the picture shows no such disc.
core::Circle FindAperture(const Picture& picture);

// The rim of the dark disc about the aperture's centre, at least a tenth of its radius.
// Throws InputError when no disc that is dark all through surrounds the centre.
core::Circle FindObstruction(const Picture& picture, const core::Circle& aperture);

}  // namespace dirov::capture
