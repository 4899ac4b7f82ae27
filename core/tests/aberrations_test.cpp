/*
 * Tests the low-order figures and the report texts built from chosen Zernike coefficients. These
 * cover tilt, astigmatism and coma directions and sizes, and which rows read " Removed" for each
 * remove group. They also cover P-V, RMS and Strehl of pure power, scaling by the wavelength
 * ratio, judging spherical against an aspheric ideal, and ignoring terms above the top index.
 * Non-finite figures or a covered pupil must be refused without changing the workspace.
 */
#include "core/aberrations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

#include "core/error.h"
#include "core/progress.h"
#include "core/wavefront_grid.h"
#include "core/workspace.h"

using namespace dirov::core;

namespace {

// Every term up to top starts at 1e-8 rather than 0, so no term is exactly zero; the listed terms
// then override it. Exact expectations must allow for these fillers, as the tilt test does with
// 2e-8.
Workspace WithCoefficients(std::initializer_list<std::pair<int, double>> terms, int top = 8) {
    Workspace ws;
    ws.ApertureCircle = {100, 100, 50};
    ws.ZernikeTopIndex = top;
    for (int t = 0; t <= top; ++t) ws.ZernikeCoef[static_cast<std::size_t>(t)] = 1e-8;
    for (auto [t, v] : terms) ws.ZernikeCoef[static_cast<std::size_t>(t)] = v;
    return ws;
}

}  // namespace

TEST(Aberrations, TiltDirectionInEveryQuadrant) {
    struct Case {
        double c1, c2;
        double angle;
        const char* text;
    };
    // Each case puts tilt in a different quadrant or on an axis; -63.43 is atan2(-1, 0.5) in
    // degrees.
    const Case cases[] = {{1, 1, 45, "45"},    {-1, 1, 135, "135"}, {-1, -1, -135, "-135"},
                          {-1, 0, 180, "180"}, {1, 0, 0, "0"},      {0.5, -1, -63.43, "-63.43"}};
    for (const Case& c : cases) {
        Workspace ws = WithCoefficients({{1, c.c1}, {2, c.c2}});
        if (c.c2 == 0) ws.ZernikeCoef[2] = 2e-8;  // a = c2 - 2 c7 = 0 exactly
        const LowOrderFigures f = ComputeLowOrderFigures(ws);
        EXPECT_DOUBLE_EQ(f.tiltAngle, c.angle) << c.c1 << "," << c.c2;
        NullProgress progress;
        CalcAberrations(ws, progress);
        // The shown tilt row holds the angle text after five spaces, followed by "  (degree)".
        EXPECT_NE(
            ws.shown.waves[FigureRow::Tilt].find(std::string("     ") + c.text + "  (degree)"),
            std::string::npos)
            << ws.shown.waves[FigureRow::Tilt];
    }
    Workspace ws = WithCoefficients({{1, 1}, {2, 1}});
    // The tilt magnitude comes from tilt terms reduced by twice the 1e-8 coma fillers: sqrt(2) *
    // (1 - 2e-8).
    EXPECT_DOUBLE_EQ(ComputeLowOrderFigures(ws).tilt, std::sqrt(2.0) * (1 - 2e-8));
}

TEST(Aberrations, AstigmatismComaAndDefocusRules) {
    Workspace ws = WithCoefficients({{4, -1}, {5, 1e-8}});
    // c4 = -1 with c5 near zero gives a direction of 90 degrees, and the shown magnitude is 2 *
    // |c4| = 2.000.
    EXPECT_NEAR(ComputeLowOrderFigures(ws).astigmatismAngle, 90, 1e-6);
    NullProgress progress;
    CalcAberrations(ws, progress);
    EXPECT_EQ(ws.shown.waves[FigureRow::Astigmatism], "2.000     90.00  (degree)");

    Workspace coma = WithCoefficients({{6, -1}, {7, -1}});
    // Coma of (-1, -1) points at -135 degrees, with magnitude 3 * hypot(1, 1) = 3 sqrt(2).
    EXPECT_NEAR(ComputeLowOrderFigures(coma).comaAngle, -135, 1e-9);
    EXPECT_NEAR(ComputeLowOrderFigures(coma).coma, 3 * std::sqrt(2.0), 1e-12);

    // c3 = 1, c8 = 0, A = 0.5: d1 = 2.5, d2 = 1.5, the smaller in magnitude wins.
    Workspace defocus = WithCoefficients({{3, 1}, {8, 0}, {4, 0.3}, {5, 0.4}});
    EXPECT_NEAR(ComputeLowOrderFigures(defocus).defocus, 1.5, 1e-12);
}

TEST(Aberrations, ShownTextsOfBothColumns) {
    Workspace ws = WithCoefficients({{3, 0.1}, {8, 0.05}});
    ws.outputWavelengthText = "632.8";
    NullProgress progress;
    CalcAberrations(ws, progress);
    const std::string& pv = ws.shown.waves[FigureRow::PeakToValley];
    EXPECT_NE(pv.find("     [1/"), std::string::npos) << pv;
    EXPECT_EQ(pv.substr(pv.size() - 7), " waves]");
    // Spherical is 6 * c8 = 6 * 0.05 = 0.300 waves, and 0.3 * 632.8 nm gives the 189.8 nm text.
    EXPECT_EQ(ws.shown.waves[FigureRow::Spherical], "0.300");
    EXPECT_EQ(ws.shown.nanometers[FigureRow::Spherical], " 189.8  nm.");
    // The third summary line mirrors the Strehl row.
    EXPECT_EQ(ws.shown.zernikeSummary[2], ws.shown.waves[FigureRow::Strehl]);
    EXPECT_EQ(ws.SphericalMagnitude, "0.300");
    // With nanometres as the report unit, the stored spherical magnitude takes the nanometre text
    // instead.
    ws.preferences.reportUnit = ReportUnit::Nanometers;
    CalcAberrations(ws, progress);
    EXPECT_EQ(ws.SphericalMagnitude, " 189.8  nm.");
}

TEST(Aberrations, EverythingRemovedGivesTheFloorsAndRemovedLabels) {
    Workspace ws =
        WithCoefficients({{1, 0.3}, {3, 0.2}, {4, 0.1}, {6, 0.1}, {8, 0.1}, {15, 0.1}}, 24);
    // With every group removed, P-V and RMS drop to the 1e-9 floor and Strehl reads 1.000.
    ws.removeGroups.fill(true);
    ws.preferences.reportUnit = ReportUnit::Nanometers;
    NullProgress progress;
    CalcAberrations(ws, progress);
    EXPECT_EQ(ws.PeakToValley, 1e-9);
    EXPECT_EQ(ws.RmsError, 1e-9);
    EXPECT_EQ(ws.shown.waves[FigureRow::Strehl], "1.000");
    for (FigureRow row : {FigureRow::Tilt, FigureRow::Defocus, FigureRow::Astigmatism,
                          FigureRow::Coma, FigureRow::Spherical}) {
        EXPECT_EQ(ws.shown.waves[row], " Removed") << static_cast<int>(row);
        EXPECT_EQ(ws.shown.nanometers[row], "") << static_cast<int>(row);
    }
    // The P-V row keeps its nanometre text, unlike the blanked rows.
    EXPECT_NE(ws.shown.nanometers[FigureRow::PeakToValley], "");
    // The stored figure texts were taken before the labels were blanked.
    EXPECT_NE(ws.TiltMagnitude, "");
    EXPECT_NE(ws.TiltMagnitude, " Removed");
}

TEST(Aberrations, EachRemoveBoxBlanksItsOwnRowOnly) {
    using R = FigureRow;
    struct Case {
        RemoveGroup group;
        std::optional<R> row;
    };
    // Only the five low groups map to a shown row; each high group blanks none.
    const Case cases[] = {{RemoveGroup::Tilt, R::Tilt},
                          {RemoveGroup::Power, R::Defocus},
                          {RemoveGroup::LowAstigmatism, R::Astigmatism},
                          {RemoveGroup::LowComa, R::Coma},
                          {RemoveGroup::LowSpherical, R::Spherical},
                          {RemoveGroup::HighAstigmatism, std::nullopt},
                          {RemoveGroup::HighComa, std::nullopt},
                          {RemoveGroup::HighSpherical, std::nullopt}};
    NullProgress progress;
    for (const Case& c : cases) {
        Workspace ws = WithCoefficients({{1, 0.3}, {3, 0.2}, {4, 0.1}, {6, 0.1}, {8, 0.1}}, 24);
        ws.removeGroups[static_cast<std::size_t>(c.group)] = true;
        CalcAberrations(ws, progress);
        for (R row : kFigureRows) {
            // For the high groups c.row is nullopt, which equals no row, so no row is expected to
            // read " Removed".
            const bool removed = row == c.row;
            EXPECT_EQ(ws.shown.waves[row] == " Removed", removed)
                << static_cast<int>(c.group) << "," << static_cast<int>(row);
            EXPECT_EQ(IsFigureRemoved(ws.removeGroups, row), removed)
                << static_cast<int>(c.group) << "," << static_cast<int>(row);
        }
    }
}

TEST(Aberrations, PeakToValleyRmsAndStrehlOfPowerAlone) {
    // 0.1 wave of power: W = 0.1 (2 r^2 - 1), P-V 0.2; RMS over the disc 0.1/sqrt(3).
    Workspace ws = WithCoefficients({{3, 0.1}});
    // The 1e-8 fillers of the other low terms are zeroed so they add nothing to P-V and RMS.
    for (int t : {1, 2, 4, 5, 6, 7, 8}) ws.ZernikeCoef[static_cast<std::size_t>(t)] = 0;
    // A 128-interval grid brings the sampled P-V and RMS close to the analytic values.
    ws.GridSize = 128;
    NullProgress progress;
    CalcAberrations(ws, progress);
    EXPECT_NEAR(ws.PeakToValley, 0.2, 1e-3);
    EXPECT_NEAR(ws.RmsError, 0.1 / std::sqrt(3.0), 2e-3);
    // Strehl follows exp(-(2 pi RMS)²) to rounding, from the RMS actually computed.
    EXPECT_NEAR(ws.StrehlRatio, std::exp(-std::pow(2 * std::numbers::pi * ws.RmsError, 2)), 1e-9);
}

TEST(Aberrations, WavelengthRatioScalesTheFigures) {
    Workspace ws = WithCoefficients({{8, 0.1}});
    ws.WavelengthRatio = 632.8f / 543.5f;
    NullProgress progress;
    CalcAberrations(ws, progress);
    // Spherical is 6 * c8 = 0.6 times the ratio, so the figures scale with the wavelength ratio.
    EXPECT_NEAR(ComputeLowOrderFigures(ws).spherical, 0.6 * static_cast<double>(ws.WavelengthRatio),
                1e-12);
}

TEST(Aberrations, AsphericAnalysisJudgesSphericalAgainstTheIdeal) {
    Workspace ws = WithCoefficients({{8, 0.3}});
    ws.analysisMode = AnalysisMode::Aspheric;
    // The ideal c8 equals the measured one, so spherical judged against the ideal is zero.
    ws.IdealConicCoef.assign(49, 0.0);
    ws.IdealConicCoef[8] = 0.3;
    EXPECT_NEAR(ComputeLowOrderFigures(ws).spherical, 0, 1e-15);
}

TEST(Aberrations, TermsAboveTheTopIndexCountForNothing) {
    // A 37-term fit left its values; the current result has terms 0..4 only.
    Workspace stale = WithCoefficients({{3, 0.5}, {6, 0.7}, {8, 0.9}, {20, 2.0}}, 36);
    // Only the top index is lowered, so terms 5..36 still hold values, which must change nothing.
    stale.ZernikeTopIndex = 4;
    Workspace clean = WithCoefficients({{3, 0.5}}, 4);
    NullProgress none;
    CalcAberrations(stale, none);
    CalcAberrations(clean, none);
    EXPECT_EQ(stale.shown, clean.shown);
    EXPECT_EQ(stale.ComaMagnitude, clean.ComaMagnitude);
    EXPECT_EQ(stale.SphericalMagnitude, clean.SphericalMagnitude);
    EXPECT_DOUBLE_EQ(stale.PeakToValley, clean.PeakToValley);
    // The test expects CalcAberrations to zero every slot above the top index.
    for (int t = 5; t < kZernikeSlots; ++t)
        EXPECT_EQ(stale.ZernikeCoef[static_cast<std::size_t>(t)], 0.0) << t;  // nor any file
}

// A figure that would be infinite, or a pupil wholly covered (whose extremes are still the
// placeholders), is refused and the workspace keeps its previous figures.
TEST(Aberrations, NonFiniteOrEmptyPupilIsRefusedAndChangesNothing) {
    struct Case {
        const char* what;
        Workspace ws;
    };
    Case cases[] = {
        {"huge coefficients", WithCoefficients({{3, 1e200}, {8, -1e200}})},
        {"infinite ratio", WithCoefficients({{3, 0.5}})},
        {"obstruction over the whole pupil", WithCoefficients({{3, 0.5}})},
    };
    // Each case is made to fail a different way: huge terms with a near-maximal float ratio, an
    // infinite ratio, and an obstruction of radius 300 over an aperture of 250.
    cases[0].ws.WavelengthRatio = 3e38f;
    cases[1].ws.WavelengthRatio = std::numeric_limits<float>::infinity();
    cases[2].ws.ApertureCircle = {400, 300, 250};
    cases[2].ws.ObstructionCircle = {400, 300, 300};
    for (Case& c : cases) {
        // A marker P-V set before the call shows that a refused call leaves it untouched.
        c.ws.PeakToValley = 0.25;
        const ResultTexts before = c.ws.shown;
        NullProgress progress;
        EXPECT_THROW(CalcAberrations(c.ws, progress), dirov::Error) << c.what;
        EXPECT_EQ(c.ws.PeakToValley, 0.25) << c.what;
        EXPECT_EQ(c.ws.shown, before) << c.what;
    }
}
