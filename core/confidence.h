#pragma once
// How far to trust the figures of the last fit: the residual of every point, fringes and points
// that look misnumbered or misplaced, the standard error of every coefficient, the 1-sigma spread
// of every figure, and warnings about how the points sample the pupil.
//
// Computed from a workspace after "APPLY" (the fit itself is not touched); the points are read
// as they are now, so points edited since are judged against the last fit. Residuals are in
// waves at the input wavelength, positive when the point's fringe level lies above the surface.
// Fringes are identified by their index f (0..100, the level f * WavesPerFringe); the reason
// texts name them as the user sees them, f + 1 ("Active Fringe Number").
//
// How the judgements are made:
// - A fringe is compared with the surface fitted to the other fringes (a misnumbered fringe
//   pulls a fit that includes it); the clearest offender is set aside from the fits that judge
//   the rest until none sits off, and a fringe is a suspect when its level sits a whole number
//   of fringes off that surface, consistently along the fringe and with a well-determined
//   prediction.
// - A point is a suspect when, against the surface of the renumbered fringes, its distance
//   across the fringes (residual / local slope, in pixels) lies beyond pointThreshold robust
//   standard deviations and its residual exceeds the floor; suspects are set aside and the rest
//   judged again until the set settles.
// - Coefficient uncertainties come from the least-squares covariance in its form that lets
//   each point carry its own scatter, G^-1 (sum e_k^2 z_k z_k^T / (1 - h_kk)) G^-1: points are
//   placed with an error in position, so their error in waves grows with the local density of
//   fringes. It equals sigma^2 G^-1 when the scatter is the same everywhere.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/number_format.h"
#include "core/zernike_fit.h"

namespace dirov::core {

class Progress;
struct Workspace;

struct ConfidenceOptions {
    double pointThreshold = 3.5;  // times the robust scatter (1.4826 x median absolute deviation)
    double thresholdFloorFringes = 0.02;  // no residual below this many fringes is suspect
    int draws = 300;                // coefficient samples for the figure spreads; 0 skips them
    std::uint64_t seed = 20261212;  // fixed, so the spreads repeat exactly
    int pointsPerTerm = 5;          // fewer points than this per term draws a warning
    double edgeRadius = 0.9;        // a side of the pupil needs a point beyond this radius
    int pointsPerFringe = 3;        // fewer points than this on a fringe draws a warning
    // A numbering mistake is found when fixing it lowers the sum of squared residuals by more
    // than this many residual variances (set from simulated clean measurements).
    double numberingThreshold = 60;
};

struct PointResidual {
    int fringe = 0;  // index 0..100
    int point = 0;   // 1..count
    double x = 0;    // normalised pupil coordinates (y down the image)
    double y = 0;
    double imageX = 0;  // the point as marked, image pixels
    double imageY = 0;
    double residualWaves = 0;  // e_k of the RMS fit error: level minus ZernikeCoef surface
};

// Fringe: one fringe numbered off; Step: every fringe from one place on numbered one off (a
// number skipped or repeated); Swap: two neighbouring fringes' numbers exchanged; TwoFringes:
// one number holding points of two fringes; Point: a point on the wrong fringe or off it.
enum class SuspectKind { Fringe, Point, Step, Swap, TwoFringes };

// One point given a new fringe (toFringe -1: deleted). Points are named as the user numbered
// them; the moves of one fix apply together.
struct PointMove {
    int fringe = 0;
    int point = 0;
    int toFringe = 0;
    bool operator==(const PointMove&) const = default;
};

struct SuspectFix {
    std::string text;  // what the fix does, for the user ("renumber fringes 7 to 12 one lower")
    std::vector<PointMove> moves;
};

struct Suspect {
    SuspectKind kind = SuspectKind::Point;
    int fringe = 0;          // index 0..100
    int point = 0;           // 1..count; 0 for a whole fringe
    double offsetWaves = 0;  // level minus the surface it is judged against
    double offsetPixels =
        0;  // point: how far off its fitted fringe, by the local slope (image pixels)
    std::optional<int> likelyFringe;  // index the offset points to, when it is near whole fringes
    std::string reason;               // one line for the user
    int lastFringe = 0;  // Step and Swap: the last fringe of the range (index); else = fringe
    SuspectFix fix;      // empty moves: nothing the program can apply
};

struct FigureSpread {
    double value = 0;  // the figure of the reported coefficients
    double sigma = 0;  // 1-sigma spread over the coefficient samples
};

// Units as the figures are shown: waves at the output wavelength (defocus included), degrees.
struct FigureSigmas {
    FigureSpread peakToValley, rms, strehl;
    FigureSpread tilt, tiltAngle, defocus, astigmatism, astigmatismAngle, coma, comaAngle,
        spherical;
    std::optional<FigureSpread> bestFitConic;  // aspheric analysis only
};

enum class SamplingIssue { TooFewPoints, EdgeGap, SparseFringe, Undetermined, OutsidePupil };

struct SamplingWarning {
    SamplingIssue issue = SamplingIssue::TooFewPoints;
    std::string text;
};

struct FitConfidence {
    int pointCount = 0;
    int termCount = 0;
    double rmsFitError = 0;    // RMS of the residuals below, waves
    double residualSigma = 0;  // sqrt(SSR / (M - n)) of the least-squares surface, waves
    double robustSigma = 0;    // robust scatter of the residuals after fringe corrections, waves
    double robustSigmaPixels =
        0;  // the same scatter as a distance across the fringes, image pixels
    std::vector<PointResidual> residuals;  // fit order: fringe 0..100, point 1..count
    std::vector<Suspect> suspects;         // fringes first, then points by size of residual
    bool uncertaintiesAvailable =
        false;  // false when M <= n or the points leave a term undetermined
    std::vector<double> coefficientSigma;  // terms 0..n-1, waves at the input wavelength
    int draws = 0;                         // samples behind `figures` (0: not computed)
    FigureSigmas figures;
    std::vector<SamplingWarning> warnings;
};

// Throws InputError when there is no valid fit to judge.
FitConfidence ComputeFitConfidence(const Workspace& ws, Progress& progress,
                                   const ConfidenceOptions& options = {});

// The "Confidence" section of the text report: a heading line and short lines after it.
std::vector<std::string> ConfidenceSectionLines(const FitConfidence& confidence,
                                                const NumberLocale& locale);

// ---- The steps, for callers that need only some of them ----

// The points and coefficients of the last fit with their Zernike values, gathered once.
struct FitSample {
    std::vector<FitPoint> points;
    int terms = 0;
    float wavesPerFringe = 0;
    std::vector<double> z;       // points x terms, row by row
    std::vector<double> coef;    // ZernikeCoef(0..terms-1)
    NumberLocale locale;         // for the numbers in the reason texts
    double apertureCenterX = 0;  // image pixels
    double apertureCenterY = 0;
    double apertureRadiusPx = 0;
    // A^T A as the fit summed it (terms x terms, upper triangle); empty when not at hand.
    std::vector<double> normalMatrix;
};
FitSample GatherFitSample(const Workspace& ws);
// The sample of the workspace's fit with the points, values and normal matrix the fit made:
// what "APPLY" keeps in ws.fitSample.
FitSample FitSampleOf(const Workspace& ws, std::vector<FitPoint> points, std::vector<double> z,
                      std::vector<double> normalMatrix);
// ws.fitSample when it is exactly what GatherFitSample(ws) would give (the points, terms,
// coefficients, aperture and locale unchanged since the fit); else a newly gathered one.
std::shared_ptr<const FitSample> CurrentFitSample(const Workspace& ws);
// Point k of the sample with its residual e (level minus the reported coefficients), placed
// back on the image.
PointResidual ReportedResidual(const FitSample& s, std::size_t k, double e);

struct ResidualAnalysis {
    std::vector<PointResidual> residuals;
    std::vector<Suspect> suspects;
    double rmsFitError = 0;
    double residualSigma = 0;
    double robustSigma = 0;
    double robustSigmaPixels = 0;
    bool determined = false;  // the points determine every term (the normal matrix factors)
};
ResidualAnalysis AnalyseResiduals(const FitSample& sample, const ConfidenceOptions& options = {});
// The same with the sample's BuildFringeNormalSums made by the caller, who needs them too.
struct FringeNormalSums;
ResidualAnalysis AnalyseResiduals(const FitSample& sample, const ConfidenceOptions& options,
                                  const FringeNormalSums& sums);

// The numbering mistakes first (core/numbering_check.h), then AnalyseResiduals on the points as
// those fixes would number them; every suspect carries its fix. Residuals are those of the
// points as they are.
ResidualAnalysis FindSuspects(const FitSample& sample, const ConfidenceOptions& options = {});

std::vector<SamplingWarning> CheckSampling(const FitSample& sample,
                                           const ConfidenceOptions& options = {});

struct Uncertainties {
    bool available = false;
    std::vector<double> coefficientSigma;
    int draws = 0;
    FigureSigmas figures;
};
// The coefficient covariance is the least-squares one that lets each point carry its own
// scatter (see covarianceFactor); the figures are sampled through CalcAberrations on a copy.
Uncertainties EstimateUncertainties(const Workspace& ws, const FitSample& sample,
                                    Progress& progress, const ConfidenceOptions& options = {});

}  // namespace dirov::core
