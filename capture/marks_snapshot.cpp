/*
 * Copies the marking state out of a workspace into a MarksSnapshot and writes it back, so undo can
 * hold the state before and after a command. TakeMarks trims each fringe's point table to the
 * slots up to its last non-zero one. RestoreMarks rebuilds a new table from those slots and the
 * stored counts. The fringe-file parameter boxes are copied only when TakeMarks is asked for them,
 * and are written back only when the snapshot holds them.
 */
#include "capture/marks_snapshot.h"

namespace dirov::capture {

MarksSnapshot TakeMarks(const core::Workspace& ws, const MarkingState& marking,
                        const AutoTraceCounter& autoTrace, bool withFileBoxes) {
    MarksSnapshot s;
    s.aperture = ws.ApertureCircle;
    s.obstruction = ws.ObstructionCircle;
    s.circlePoints = ws.circlePoints;
    s.aperturePointLabels = ws.aperturePointLabels;
    s.obstructionPointLabels = ws.obstructionPointLabels;
    for (int f = 0; f <= core::kMaxFringeIndex; ++f) {
        const auto i = static_cast<std::size_t>(f);
        s.counts[i] = ws.fringes.FringePointCount(f);
        // Scans down from the highest slot to the last one with a non-zero coordinate. Slots past
        // the count are scanned too, because the count alone would drop starting points kept
        // beyond it. A (0, 0) slot lying before a later non-zero slot is still kept, so positions
        // stay aligned.
        int used = core::kMaxPointNumber;  // -1 when every slot is zero
        while (used >= 0 && ws.fringes.FringePointX(f, used) == 0 &&
               ws.fringes.FringePointY(f, used) == 0)
            --used;
        // When every slot is zero, used + 1 is 0 and the vector stays empty.
        s.pointSlots[i].reserve(static_cast<std::size_t>(used + 1));
        for (int p = 0; p <= used; ++p)
            s.pointSlots[i].push_back(
                {ws.fringes.FringePointX(f, p), ws.fringes.FringePointY(f, p)});
    }
    s.activeFringe = ws.activeFringe;
    s.autoTracingChecked = ws.autoTracingChecked;
    s.autoTracePlacement = ws.autoTracePlacement;
    s.apertureFrameEnabled = ws.apertureFrameEnabled;
    s.obstructionFrameEnabled = ws.obstructionFrameEnabled;
    s.fringeTracingFrameEnabled = ws.fringeTracingFrameEnabled;
    s.marking = marking;
    s.autoTrace = autoTrace;
    // Without boxes, restoring this snapshot leaves the boxes with whatever they hold at restore
    // time.
    if (withFileBoxes)
        s.boxes =
            FringeFileBoxes{ws.inputWavelengthText, ws.outputWavelengthText, ws.wavesPerFringeText,
                            ws.WavesPerFringe,      ws.analysisMode,         ws.surfaceDiameterText,
                            ws.curvatureRadiusText, ws.targetConicText};
    return s;
}

void RestoreMarks(const MarksSnapshot& s, core::Workspace& ws, MarkingState& marking,
                  AutoTraceCounter& autoTrace) {
    ws.ApertureCircle = s.aperture;
    ws.ObstructionCircle = s.obstruction;
    ws.circlePoints = s.circlePoints;
    ws.aperturePointLabels = s.aperturePointLabels;
    ws.obstructionPointLabels = s.obstructionPointLabels;
    // Building into a new table, not into ws.fringes, means no slot past the stored ones keeps a
    // value from the current workspace.
    core::FringeTables fringes;
    for (int f = 0; f <= core::kMaxFringeIndex; ++f) {
        const auto i = static_cast<std::size_t>(f);
        int p = 0;
        for (const core::ImagePoint& slot : s.pointSlots[i]) {
            fringes.FringePointX(f, p) = slot.x;
            fringes.FringePointY(f, p) = slot.y;
            ++p;
        }
        // The count is set apart from the slots, so a count smaller than the number of kept slots
        // comes back exactly as it was.
        fringes.setFringePointCount(f, s.counts[i]);
    }
    ws.fringes = std::move(fringes);
    ws.activeFringe = s.activeFringe;
    ws.autoTracingChecked = s.autoTracingChecked;
    ws.autoTracePlacement = s.autoTracePlacement;
    ws.apertureFrameEnabled = s.apertureFrameEnabled;
    ws.obstructionFrameEnabled = s.obstructionFrameEnabled;
    ws.fringeTracingFrameEnabled = s.fringeTracingFrameEnabled;
    marking = s.marking;
    autoTrace = s.autoTrace;
    // A snapshot without boxes leaves the workspace's current box text untouched.
    if (s.boxes) {
        const FringeFileBoxes& b = *s.boxes;
        ws.inputWavelengthText = b.inputWavelengthText;
        ws.outputWavelengthText = b.outputWavelengthText;
        ws.wavesPerFringeText = b.wavesPerFringeText;
        ws.WavesPerFringe = b.WavesPerFringe;
        ws.analysisMode = b.analysisMode;
        ws.surfaceDiameterText = b.surfaceDiameterText;
        ws.curvatureRadiusText = b.curvatureRadiusText;
        ws.targetConicText = b.targetConicText;
    }
}

}  // namespace dirov::capture
