#pragma once
// The marks of the image view: the aperture and obstruction circles and the rim points of a
// circle under construction in the circle colour, and every fringe point as a cross of arm
// CrossSize pixels, the active fringe's in its own colour.
#include <vector>

#include "platform/canvas.h"
#include "session/forward.h"

namespace dirov::capture {
struct MarkingState;
}
namespace dirov::core {
struct Workspace;
struct Suspect;
}  // namespace dirov::core

namespace dirov::capture::ui {

// The marks in drawing order (later ones on top), in image pixels; a cross's size is its arm.
// The aperture is among them while the marking shows it ("Clear" keeps its values but hides it).
std::vector<platform::OverlayMark> MarksOf(const core::Workspace& ws,
                                           const capture::MarkingState& marking);

// Draws the marks over whatever the canvas holds (the clean picture), in image pixels.
void DrawMarks(platform::Canvas& canvas, const core::Workspace& ws,
               const capture::MarkingState& marking);

// Rings the points the suspects would move or delete, in a warning colour, over the marks.
void DrawSuspects(platform::Canvas& canvas, const core::Workspace& ws,
                  const std::vector<core::Suspect>& suspects);

}  // namespace dirov::capture::ui
