#pragma once
// The marks of the image view: the aperture and obstruction circles in the circle colour and
// every fringe point as a cross of arm CrossSize pixels, the active fringe's in its own colour.
namespace dirov::core {
struct Workspace;
}
namespace dirov::platform {
class Canvas;
}

namespace dirov::app {

// Draws over whatever the canvas holds (the clean picture), in image pixels.
void DrawMarks(platform::Canvas& canvas, const core::Workspace& ws);

}  // namespace dirov::app
