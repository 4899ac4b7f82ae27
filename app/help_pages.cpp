/*
 * Builds the three fixed pages of the help menu and picks one by topic name. Each page function
 * starts a PageBuilder with two title strings, chains section or menu headings each followed by a
 * body of text, and ends with done(), which yields the HelpPage value. The page functions sit in
 * an unnamed namespace, so HelpPageFor is the only way in from other files. Nothing is cached:
 * each call builds its page afresh from the literals.
 */
#include "app/help_pages.h"

#include <initializer_list>

namespace dirov::app {

using platform::HelpPage;
using platform::PageBuilder;

namespace {

// The opening page: the program's purpose and workflow, then a FEATURES list. Each entry of a body
// list stands for one line of the page, so lines are wrapped by hand here. A sentence runs on from
// one entry to the next. An entry too long for one source line is split into adjacent literals
// that the compiler joins, as "...laser " and "interferometer." make one entry. When editing,
// break new text the same way and keep the space at the end of the first literal, or the joined
// words run together.
HelpPage Introduction() {
    // The empty entry in the first body stands between the paragraph on marking and fitting and
    // the paragraph on the results; the feature list follows under its own section heading.
    return PageBuilder("INTRODUCTION", "--  INTRODUCTION  --")
        .body({"DirovAzider analyses interferograms of mirrors and lenses tested on a laser "
               "interferometer.",
               "You load a photograph of the interferogram (a BMP or JPEG file), mark the circular "
               "aperture",
               "and an optional central obstruction with three clicks on each rim, and place "
               "points along",
               "the centres of the dark fringes. APPLY then fits Zernike polynomials (up to 37 "
               "terms) to the",
               "points by least squares, every fringe standing for a known optical path "
               "difference: its",
               "fringe number times the waves per fringe.", "",
               "From the fitted coefficients the program reports the wavefront's figures, draws "
               "it, computes",
               "the point spread function and the modulation transfer function, and prints test "
               "reports.",
               "Nothing is saved automatically: save fringes, coefficients and notes with the File "
               "menu."})
        .section("FEATURES")
        .body({"- Circular apertures and central obstructions, each defined by three points on its "
               "rim.",
               "- 2D, 3D and contour plots: wavefront, PSF, MTF and the synthetic interferogram.",
               "- Zernike polynomials: 37 terms, piston to term 36, in fringe order.",
               "- Manual fringe editing: add, spray and delete points, reverse the fringe order.",
               "- Automatic fringe tracing from a few starting points, and fringe point "
               "optimisation.",
               "- Subtracting aberrations: REMOVE groups and a reference set of Zernike "
               "coefficients.",
               "- Zernike averaging of the coefficient files of several tests.",
               "- Numerical output of tilt, power, spherical, astigmatism, coma, P-V, RMS and "
               "Strehl ratio.",
               "- Numerical and graphical test reports, printed or saved.",
               "- Aspheric analysis of conic mirrors with the best-fit conic constant."})
        .done();
}

// The main window page, in two parts: menu() headings for the File, Edit, View and Report menus
// and the Print submenu, then section() headings for the toolboxes, the Automatic and Suspects
// pages and the analysis settings. Within a body, an item starts at the left edge with its name in
// capitals. A line that carries an item on starts with two spaces, as under LOAD IMAGE; keep that
// indent on added lines so the items stay apart.
HelpPage MainWindowPage() {
    // Figures in this text are written here as literals: eight recent files, fringes 1 to 101, 9,
    // 16, 25 or 37 Zernike terms, and 632.8 nm. Nothing ties them to the values the program uses,
    // so a change there needs the same change here.
    return PageBuilder("Main Window Help", "--  MAIN WINDOW Menu' and Tools  --")
        .menu("FILE menu")
        .body(
            {"LOAD IMAGE: opens a BMP or JPEG interferogram and shows it in the Image tab at one "
             "image",
             "  pixel per screen pixel. All points, both circles and the user notes are cleared, "
             "and only",
             "  the Aperture toolbox is enabled.",
             "LOAD FRINGE DATA: restores the circles, the fringe points and the waves per fringe "
             "from a",
             "  .frg file, in the current layout or the layout of older versions. Load an image "
             "first.",
             "LOAD USER DATA: fills the five boxes of the Notes tab from a user data file (.txt).",
             "SAVE FRINGE DATA: writes the circles and all fringe points to a .frg file.",
             "SAVE ZERNIKE DATA: writes the working Zernike coefficients to a .zrk file; it needs "
             "an",
             "  analysis first.",
             "SAVE USER DATA: stores the Notes boxes and writes them as five quoted lines to a "
             ".txt file.",
             "SAVE SCREEN as bitmap file: saves the main window, as it looks, as a BMP picture.",
             "AVERAGE ZERNIKES: averages the coefficients of several .zrk files into the working "
             "set.",
             "PREFERENCES: colours of circles and points, cross size, point spacing and the report "
             "unit",
             "  (waves or nanometres).",
             "RECENT FILES: the last eight images and fringe files opened or saved; choose one to "
             "open it.",
             "IMAGE PROCESSING/FILTERING: adjusts and filters a copy of the picture before it is "
             "analysed.",
             "EXIT: closes the program. When circles or points changed since they were last "
             "saved, you are",
             "  asked first: Yes saves the fringe data (and closes once saved), No closes without "
             "saving,",
             "  Cancel keeps the program open."})
        .menu("EDIT menu")
        .body({"UNDO (Ctrl+Z) and REDO (Ctrl+Shift+Z): take back and repeat a change to the "
               "circles or the",
               "  fringe points, one command at a time; the item names the step. A new image "
               "starts a new",
               "  history; results of APPLY are not undone.",
               "FIND APERTURE, FIND OBSTRUCTION, AUTO START POINTS, TRACE ALL: the automatic "
               "marking, as on",
               "  the Automatic page."})
        .menu("VIEW menu")
        .body({"FIT TO WINDOW (Ctrl+0), 100 % (Ctrl+1), ZOOM IN (Ctrl++), ZOOM OUT (Ctrl+-): the "
               "Image tab's",
               "  zoom. Ctrl with the mouse wheel zooms about the cursor; the middle button, or "
               "Space with",
               "  the left one, moves the picture. Marking works at any zoom."})
        .menu("REPORT menu")
        .body({"Opening the menu shows the one-page graphical report with the figures, the notes "
               "and five",
               "plots, composed afresh. Printing is in its Print submenu."})
        .menu("REPORT > PRINT submenu")
        .body({"PRINT SCREEN: prints the main window fitted to the page.",
               "PRINT TEXT REPORT: prints the numerical test report with the notes and the "
               "coefficients.",
               "PRINT FULL REPORT: opens and refreshes the graphical report, ready to be printed "
               "from its",
               "  own Print buttons."})
        .section("APERTURE TOOLBOX")
        .body({"Add Circle, then click three points on the rim of the pupil in the image: the "
               "circle through",
               "them becomes the aperture. The labels show the three points. Clear removes the "
               "circle from",
               "the view so that it can be defined again."})
        .section("OBSTRUCTION TOOLBOX")
        .body({"Enabled once an aperture exists. Add Circle and three clicks on the rim of the "
               "central",
               "obstruction define it; Clear removes it (its radius becomes 0, no obstruction)."})
        .section("FRINGE TRACING TOOLBOX")
        .body({"Active Fringe Number selects the fringe (1 to 101) that clicks add points to; "
               "Points on",
               "Fringe shows how many it holds. A right click deletes a point. Delete Active "
               "Fringe and",
               "Delete All Points remove points; Reverse Fringe Order renumbers the fringes the "
               "other way.",
               "With Fringe AutoTracing ticked, Perform AUTOTRACING follows each fringe from your "
               "starting",
               "points; Optimize Fringe Points moves the points of the active fringe onto its dark "
               "centre."})
        .section("AUTOMATIC PAGE")
        .body({"Find Aperture sets the aperture on the bright disc of the picture; Find "
               "Obstruction the",
               "obstruction on a dark disc about its centre. Auto Start Points places one "
               "starting point on",
               "every dark fringe along a line across them; Trace All does everything from the "
               "aperture to",
               "the optimised points in one step. Check the points before APPLY."})
        .section("SUSPECTS PAGE")
        .body({"After APPLY, fringes that look wrongly numbered and points that look placed on "
               "the wrong",
               "fringe are listed with their reason and ringed on the image. Fix applies one "
               "finding and fits",
               "again; Fix all applies every finding that does not conflict with another."})
        .section("ANALISYS  TOOLBOX")
        .body({"WaveL. [nm]: the Input wavelength is that of the test; figures are shown at the "
               "Output",
               "  wavelength (both 632.8 nm at start).",
               "WAVES per FRINGE: the optical path difference between neighbouring fringes, 0.5 "
               "for a",
               "  double-pass test of a mirror.",
               "ZERNIKE NUMBER: how many terms are fitted: 9, 16, 25 or 37; Auto fits 25.",
               "REMOVE ABERRATIONS: each ticked box takes its group of terms out of the wavefront "
               "before",
               "  P-V, RMS, Strehl ratio and the plots are computed: Tilt, Power, low-order "
               "Astigmatism,",
               "  Coma and Spherical, and the high-order groups. Piston never counts. The change "
               "takes",
               "  effect at the next APPLY or Update/Subtract."})
        .section("ANALISYS  TYPE")
        .body({"STANDARD ANALYSIS: the wavefront is judged against a flat reference.",
               "ASPHERIC ANALYSIS: for a conic mirror, enter the Surface Diameter, the Curvature "
               "Radius",
               "  and the Target Conic Constant [ K ]. The ideal surface's spherical term is "
               "subtracted",
               "  before the figures, and the Best Fit Conic Constant is shown on the Aberration "
               "tab.",
               "APPLY Button: fits the Zernike terms to the fringe points, subtracts the reference "
               "grid,",
               "  and fills the Aberration and Zernike tabs; the progress bar shows long work."})
        .done();
}

// The page for the result tabs has one section per tab, in the order MainWindow::buildTabs adds
// them: Image, Aberration, Zernike, WaveFront, PSF, MTF, Synthetic and Notes. A tab added, removed
// or moved there needs its section here, so that the page keeps matching the tab row. Section
// headings here begin with a dash, unlike those of the other pages.
HelpPage AnalysisPage() {
    // Unlike the main window page, each body here runs a tab's text as one paragraph with no
    // indented follow-on lines.
    return PageBuilder("ANALYSIS Help", "--  ANALYSIS HELP (Tabbed Dialog Windows) --")
        .section("-IMAGE tab")
        .body({"The interferogram, scrolled with the bars when it is larger than the view. Circles "
               "and",
               "fringe points are drawn on it; the caption shows the image coordinates under the "
               "mouse."})
        .section("-ABERRATION tab")
        .body({"Peak to valley, RMS and Strehl ratio of the wavefront, and tilt, defocus and the "
               "low-order",
               "astigmatism, coma and spherical, in waves (with the angle in degrees where it has "
               "one) and",
               "in nanometres at the Output wavelength. A removed group shows  Removed. Below: the "
               "number",
               "of fringes, the total of points, the RMS of the fit residuals (the quality of the "
               "fit, in",
               "waves at the Input wavelength) and, in aspheric analysis, the best-fit conic "
               "constant with",
               "its ranges: K > 0 oblate ellipsoid, K = 0 sphere, -1 < K < 0 prolate ellipsoid, K "
               "= -1",
               "parabola, K < -1 hyperbola. The bars compare P-to-V, RMS and Strehl ratio."})
        .section("-ZERNIKE tab")
        .body(
            {"Left: the fitted coefficients in fringes, before the reference is subtracted, with "
             "the",
             "name of each term. Right: the reference grid, in fringes, subtracted from every fit.",
             "Click a reference cell to type a value (digits, point, minus). COPY Coeff. copies "
             "the",
             "selected fitted coefficient into the reference grid, CLEAR Ref. Grid sets it to 0 "
             "and",
             "Load Refer.Zernike reads it from a .zrk file. Update/Subtract Ref. Zernike applies "
             "the",
             "grid to the present fit without fitting again; use it, not APPLY, with averaged "
             "data."})
        .section("-WAVEFRONT tab")
        .body({"The wavefront as a colour map (black valley through blue, cyan, green and yellow "
               "to a red",
               "peak) with its legend, as a rotatable 3D surface, and as two profiles chosen with "
               "sliders."})
        .section("-PSF (Point Spread Function)  tab.")
        .body({"The diffraction image of a point source formed by the tested wavefront, computed "
               "by FFT,",
               "drawn as a map with its intensity legend or as a shaded 3D surface."})
        .section("-MTF (Modulation Transfer Function) tab.")
        .body({"The contrast transferred at each spatial frequency: the ideal curve in black, the "
               "sagittal",
               "in blue and the tangential in red. Enter the aperture ratio (F-number) and Update "
               "MTF."})
        .section("-SYNTHETIC INTERFEROGRAM tab")
        .body({"SYNTHETIC draws the interferogram back from the coefficients, to compare with the "
               "photograph;",
               "IDEAL draws the interferogram a perfect surface would give and can overlay it on "
               "the image."})
        .section("-NOTES tab")
        .body({"Date, operator, instrument, optic description and free notes for the reports. The "
               "reports",
               "print what was stored: press STORE user data (or save or load user data) after "
               "editing.",
               "Clear all Fields empties the boxes only. File Name shows the loaded image."})
        .done();
}

}  // namespace

// Returns the page for a topic by exact, case-sensitive comparison with the three names the Help
// menu passes through MainWindow::showHelp: "Introduction", "MainWindow" and "Analysis". A name
// that differs in any character falls through all three tests, for example "Main Window" with a
// space or "analysis" in lower case. A new page needs both a branch here and a row in the help
// table of BuildMainMenu.
HelpPage HelpPageFor(const std::string& topic) {
    if (topic == "Introduction") return Introduction();
    if (topic == "MainWindow") return MainWindowPage();
    if (topic == "Analysis") return AnalysisPage();
    // Any other topic, the empty string included, gets a default-constructed HelpPage, which the
    // header describes as an empty page; no error is raised.
    return HelpPage{};
}

}  // namespace dirov::app
