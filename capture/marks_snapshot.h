#pragma once
// A copy of everything the marking commands change: the circles and their rim-point labels,
// the circle under construction, every fringe point table slot, the active fringe, the
// autotracing state and the toolboxes' enabled states. Undo keeps one before and one after
// each command and puts the marks back exactly as they were.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "capture/circle_marking.h"
#include "capture/fringe_autotrace.h"
#include "core/workspace.h"

namespace dirov::capture {

// The parameter boxes a fringe file fills besides the marks; kept only by steps that load one,
// so that undoing a point never takes back a wavelength typed since.
struct FringeFileBoxes {
    std::string inputWavelengthText, outputWavelengthText, wavesPerFringeText;
    float WavesPerFringe = 0.5f;
    core::AnalysisMode analysisMode = core::AnalysisMode::Standard;
    std::string surfaceDiameterText, curvatureRadiusText, targetConicText;
    bool operator==(const FringeFileBoxes&) const = default;
};

struct MarksSnapshot {
    core::Circle aperture;
    core::Circle obstruction;
    std::vector<core::ImagePoint> circlePoints;
    std::array<std::string, 3> aperturePointLabels;
    std::array<std::string, 3> obstructionPointLabels;
    // Each fringe's table pointSlots (from 0) up to its last non-zero one (autotracing keeps
    // starting points beyond the count); the pointSlots after it are zero. Far smaller than the
    // whole table.
    std::array<std::vector<core::ImagePoint>, core::kMaxFringeIndex + 1> pointSlots;
    std::array<int, core::kMaxFringeIndex + 1> counts{};
    int activeFringe = 0;
    bool autoTracingChecked = false;
    bool autoTracePlacement = false;
    bool apertureFrameEnabled = true;
    bool obstructionFrameEnabled = false;
    bool fringeTracingFrameEnabled = false;
    MarkingState marking;
    AutoTraceCounter autoTrace;
    std::optional<FringeFileBoxes> boxes;
    bool operator==(const MarksSnapshot&) const = default;
};

MarksSnapshot TakeMarks(const core::Workspace& ws, const MarkingState& marking,
                        const AutoTraceCounter& autoTrace, bool withFileBoxes = false);
// Puts the marks back; the boxes too when the snapshot holds them.
void RestoreMarks(const MarksSnapshot& s, core::Workspace& ws, MarkingState& marking,
                  AutoTraceCounter& autoTrace);

}  // namespace dirov::capture
