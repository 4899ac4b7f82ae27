#pragma once
// The one record of the test under analysis. Coordinates are image pixels, origin top left,
// y downwards. Coefficients are in waves at the input wavelength unless a name says
// "fringes". Values that the user types into the main window's boxes are held here as the
// typed text and read as numbers when a command needs them.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/number_format.h"
#include "core/text_grid.h"
#include "core/wavefront_grid.h"

namespace dirov::core {

inline constexpr int kMaxFringeIndex = 100;  // fringes 0..100
inline constexpr int kMaxPointNumber = 400;  // points 1..400 (slot 0 unused)
inline constexpr int kMaxFitPoints = 32767;  // the fit's point count limit
inline constexpr int kZernikeSlots = 51;     // ZernikeCoef 0..50

struct Circle {
    double CenterX = 0;
    double CenterY = 0;
    double Radius = 0;  // 0: the circle is not defined
    bool operator==(const Circle&) const = default;
};

struct ImagePoint {
    double x = 0;
    double y = 0;
    bool operator==(const ImagePoint&) const = default;
};

// FringePointX / FringePointY / FringePointCount: fringe f 0..100, point p 1..400.
// Every access is range-checked; an index from a file never reaches storage unchecked.
class FringeTables {
  public:
    FringeTables();
    double& FringePointX(int f, int p) { return m_x[slot(f, p)]; }
    double& FringePointY(int f, int p) { return m_y[slot(f, p)]; }
    double FringePointX(int f, int p) const { return m_x[slot(f, p)]; }
    double FringePointY(int f, int p) const { return m_y[slot(f, p)]; }
    int FringePointCount(int f) const { return m_count[fringe(f)]; }
    void setFringePointCount(int f, int count);
    void clear();
    bool operator==(const FringeTables&) const = default;

    int numberOfFringes() const;  // fringes with a non-zero count
    int totalPoints() const;      // sum of the counts

  private:
    static std::size_t fringe(int f);
    static std::size_t slot(int f, int p);
    std::vector<double> m_x, m_y;
    std::array<int, kMaxFringeIndex + 1> m_count{};
};

enum class AnalysisMode { Standard, Aspheric };
enum class ReportUnit { Waves, Nanometers };

// The main window's tabs in the order of its tab bar; Workspace::currentTab holds the index
// of one of them, as the tab bar counts.
enum class MainTab { Image, Aberration, Zernike, WaveFront, Psf, Mtf, Synthetic, Notes };
constexpr int TabIndex(MainTab tab) { return static_cast<int>(tab); }

// The eight REMOVE boxes, in the order they are shown.
enum class RemoveGroup {
    Tilt,
    Power,
    LowAstigmatism,
    LowComa,
    LowSpherical,
    HighAstigmatism,
    HighComa,
    HighSpherical
};
inline constexpr int kRemoveGroupCount = 8;
const std::vector<int>& RemoveGroupTerms(RemoveGroup group);
const std::string& RemoveGroupCaption(RemoveGroup group);
// True when term t belongs to a ticked group.
bool IsTermRemoved(const std::array<bool, kRemoveGroupCount>& removed, int t);

// The " Zernike number" list and what each entry means.
inline const std::array<std::string, 5> kZernikeNumberChoices = {"Auto", "9", "16", "25", "37"};
// ZernikeTopIndex for a list text: "Auto" gives 24, a number n gives n - 1 (rounded).
int ZernikeTopIndexFromChoice(const std::string& choice);

struct RgbColor {
    int r = 0, g = 0, b = 0;
    bool operator==(const RgbColor&) const = default;
};

struct Preferences {
    RgbColor circleColor{255, 255, 0};
    RgbColor activeFringeColor{0, 200, 255};
    RgbColor otherFringeColor{255, 255, 255};
    int crossSize = 3;
    int pointSpacing = 20;
    ReportUnit reportUnit = ReportUnit::Waves;
    bool operator==(const Preferences&) const = default;
};

// How the PSF is shaded and how high its surface stands.
enum class PsfShading { FalseColor, GreyScale };
enum class PsfNormalize { UnaberratedPsf, Unity };

// The controls of the Synthetic tab.
struct SyntheticOptions {
    int ArtGridSize = 128;  // "Grid Size": 64, 128 or 256
    // The SYNTHETIC page's "Remove" boxes, in the order of RemoveGroup ("Tilt", "Power",
    // "Low-Ord Astig.", "Low-Ord. Coma", "Low-Ord.Spher", "High-Ord. Astig", "High-Ord. Coma",
    // "High-Ord.Spher"), with the same term sets as the Analysis Toolbox.
    std::array<bool, kRemoveGroupCount> remove{};
    bool nullTest = false;  // "Null Test" (counts in aspheric analysis only); false: "Real Igram"
    RgbColor drawingColor{255, 0, 0};  // the "Drawing Color" swatch
    bool operator==(const SyntheticOptions&) const = default;
};

// The plot tabs' options that other windows draw with too (the graphical report), kept as
// the user sets them, like the main window's boxes.
struct PlotControls {
    // The WaveFront tab's "Relief", 1..10 (larger is flatter). It starts part-way: at 1 the
    // surface stands as tall as it is wide and hides most of itself.
    int wavefrontRelief = 4;
    PsfShading psfShading = PsfShading::FalseColor;
    PsfNormalize psfNormalize = PsfNormalize::UnaberratedPsf;
    bool psfWhiteBack = false;  // the PSF surface's "Backcolor"
    bool psfSolid = false;      // the PSF surface's "Plot": solid or transparent
    SyntheticOptions synthetic;
    bool operator==(const PlotControls&) const = default;
};

// The rows of the aberration figures, top to bottom as the main window and the reports list them.
enum class FigureRow { PeakToValley, Rms, Strehl, Tilt, Defocus, Astigmatism, Coma, Spherical };
inline constexpr std::array<FigureRow, 8> kFigureRows = {
    FigureRow::PeakToValley, FigureRow::Rms,         FigureRow::Strehl, FigureRow::Tilt,
    FigureRow::Defocus,      FigureRow::Astigmatism, FigureRow::Coma,   FigureRow::Spherical};
// True when a ticked REMOVE box blanks the row: tilt, power (the defocus row) and the three
// low-order groups; peak to valley, RMS and Strehl are never removed.
bool IsFigureRemoved(const std::array<bool, kRemoveGroupCount>& removed, FigureRow row);

// One text per figure row, read and written by row so no reader counts positions.
class FigureTexts {
  public:
    std::string& operator[](FigureRow row) { return m_texts[static_cast<std::size_t>(row)]; }
    const std::string& operator[](FigureRow row) const {
        return m_texts[static_cast<std::size_t>(row)];
    }
    bool operator==(const FigureTexts&) const = default;

  private:
    std::array<std::string, kFigureRows.size()> m_texts;
};

// The texts the main window shows for the last analysis. Empty means cleared.
struct ResultTexts {
    FigureTexts waves;  // "Waves" column
    FigureTexts
        nanometers;  // "NanoMeters" column; a ratio has no length, so its Strehl row stays empty
    std::string numberOfFringes;
    std::string totalPoints;
    std::string rmsFitError;
    std::array<std::string, 3>
        zernikeSummary;        // "P-to-V", "RMS", "Strehl Ratio" on the Zernike page
    std::string bestFitConic;  // beside "Best Fit Conic Constant"
    bool operator==(const ResultTexts&) const = default;
};

struct FitSample;

struct Workspace {
    Workspace();

    // Image identity
    std::string ImagePath;
    std::string ImageTitle;
    bool ImageLoaded = false;

    // Circles and the three-point construction of Part "apertures"
    Circle ApertureCircle;
    Circle ObstructionCircle;
    std::vector<ImagePoint> circlePoints;  // clicked rim points of the circle being built
    std::array<std::string, 3> aperturePointLabels{"Point1", "Point2", "Point3"};
    std::array<std::string, 3> obstructionPointLabels{"Point1", "Point2", "Point3"};

    FringeTables fringes;
    int activeFringe = 0;  // index of the active fringe (shown as index + 1)

    // Main-window boxes, as typed
    std::string inputWavelengthText = "632.8";
    std::string outputWavelengthText = "632.8";
    std::string wavesPerFringeText = "0.5";
    std::string zernikeNumberChoice = "Auto";
    std::array<bool, kRemoveGroupCount> removeGroups{};
    AnalysisMode analysisMode = AnalysisMode::Standard;
    std::string surfaceDiameterText = "0";
    std::string curvatureRadiusText = "0";
    std::string targetConicText = "-1";

    // Stored by the analysis
    float WavesPerFringe = 0.5f;
    float WavelengthRatio = 1.0f;
    int ZernikeTopIndex = 0;  // 0: no analysis yet
    std::array<double, kZernikeSlots> ZernikeCoef{};
    std::vector<double> IdealConicCoef;  // empty in standard analysis
    std::optional<float> BestFitConic;
    bool CoefficientsValid = false;
    // Averaging fills ZernikeCoef without setting CoefficientsValid (saving still needs a fit);
    // the averaged set is nonetheless the current test's result for the plots and reports.
    bool CoefficientsAveraged = false;
    double RmsFitError =
        0;  // of the last fit, waves at the input wavelength (shown.rmsFitError is its text)
    // The last fit's points, term values and normal matrix (core/confidence.h), kept so that
    // judging the fit need not compute them again; CurrentFitSample checks they still match.
    std::shared_ptr<const FitSample> fitSample;

    // Coefficient tables: MSFlexGrid1 (results, fringes) and MSFlexGrid2 (reference, fringes)
    TextGrid resultsTable{50, 3};
    TextGrid referenceTable{51, 2};

    // Result figures of the last CalcAberrations
    double PeakToValley = 0;
    double RmsError = 0;
    double StrehlRatio = 0;
    std::string TiltMagnitude, DefocusMagnitude, AstigmatismMagnitude, ComaMagnitude,
        SphericalMagnitude;
    ResultTexts shown;

    int GridSize = 32;   // intervals per side of the next grid computation ("APPLY" sets 32)
    WavefrontGrid grid;  // the shared wavefront grid of the last computation

    // Notes: "File Name", "DATE", "OPERATOR", "INSTRUMENT", "OPTIC Description" / "NOTES"
    std::array<std::string, 5> userData;
    // The Notes tab's five boxes as typed; "STORE  user data" copies them into userData.
    std::array<std::string, 5> userDataBoxes;
    PlotControls plots;

    Preferences preferences;
    bool autoTracingChecked = false;
    bool autoTracePlacement = false;

    // Panel states set by the reset (the windows mirror them)
    bool apertureFrameEnabled = true;
    bool obstructionFrameEnabled = false;
    bool fringeTracingFrameEnabled = false;
    bool analysisToolboxEnabled = true;
    int currentTab = TabIndex(MainTab::Image);

    NumberLocale locale;  // the user's number format for everything shown
};

// Resets the marking part of the workspace after a new image is loaded.
void InitializeCellsandPoints(Workspace& ws);

// True when ZernikeCoef belongs to the image on screen: fitted or averaged since it was loaded.
// Loading an image keeps the previous coefficients and figures but they are no longer current.
bool HasCurrentCoefficients(const Workspace& ws);
// The one guard of every plot command and both reports: InputError saying to press "APPLY".
void RequireCurrentCoefficients(const Workspace& ws);

// Sets the ZernikeCoef slots above ZernikeTopIndex to 0: a fit or an average with fewer terms
// than the one before leaves the older values there, which no figure, plot or file may read.
void ClearTermsAboveTop(Workspace& ws);

// Strictly inside the aperture and strictly outside the obstruction.
bool IsInsideAperture(const Workspace& ws, double x, double y);

// Header rows, term indices, names and "0" values of the two coefficient tables.
void ResetCoefficientTables(Workspace& ws);

// Ends a command that computed into a copy: the copy becomes the workspace, except for what
// the windows keep there while the command runs (the plot controls and the notes as typed),
// which a command never computes and the user may change meanwhile.
void CommitCommand(Workspace& ws, Workspace&& next);

}  // namespace dirov::core
