#pragma once
// The marks of the image view: the aperture and obstruction circles and the rim points of a
// circle under construction in the circle colour, and every fringe point as a cross of arm
// CrossSize pixels, the active fringe's in its own colour.
#include <vector>

#include "session/forward.h"

namespace dirov::capture {
struct MarkingState;
}
namespace dirov::core {
struct Workspace;
struct Suspect;
}  // namespace dirov::core

namespace dirov::capture::ui {

// Draws over whatever the canvas holds (the clean picture), in image pixels. The aperture is
// drawn while the marking shows it ("Clear" keeps its values but hides it).
void DrawMarks(platform::Canvas& canvas, const core::Workspace& ws,
               const capture::MarkingState& marking);

// Rings the points the suspects would move or delete, in a warning colour, over the marks.
void DrawSuspects(platform::Canvas& canvas, const core::Workspace& ws,
                  const std::vector<core::Suspect>& suspects);

}  // namespace dirov::capture::ui
