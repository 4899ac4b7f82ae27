#pragma once
// What `plot`, `report` and `compare --out` ask to be drawn, and the seam to the drawing part:
// the window's own drawing code lives in cli/draw (built with the windows); a build without
// it has no picture writer and says so.
#include <array>
#include <optional>
#include <string>

#include "core/workspace.h"

namespace dirov::cli {

enum class PlotKind {
    WavefrontMap,
    WavefrontSurface,
    Profiles,
    PsfMap,
    PsfSurface,
    Mtf,
    Synthetic,
    Ideal,
    Report,
};

struct PlotRequest {
    PlotKind kind = PlotKind::WavefrontMap;
    std::string out;            // .png, .svg or .pdf (the report also .txt, written without it)
    int width = 0, height = 0;  // 0: the tab's own size
    int grid = 0;               // 0: the tab's default
    std::array<int, 3> rotation{-40, -20, 0};  // the surface's X, Z and Y rotation, degrees
    std::optional<double> fNumber;             // MTF: "Enter Apert.Ratio (F-number)"
    bool whiteBack = true;                     // the wavefront surface's "Backcolor"
    std::string notes;                         // report: the user's notes
};

// Draws the request from the analysed workspace into request.out; throws Error on failure.
// The plot options (relief, colours, PSF styles, synthetic options) are in ws.plots.
using PictureWriter = void (*)(const PlotRequest& request, core::Workspace& ws);
void SetPictureWriter(PictureWriter writer);
PictureWriter GetPictureWriter();

// The message of a build without drawing support.
inline constexpr const char* kNoDrawingMessage =
    "this build of dirovazider-cli has no drawing support (it was built without the windows); "
    "write .json or .csv numbers instead";

}  // namespace dirov::cli
