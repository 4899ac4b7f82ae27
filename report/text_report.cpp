/*
 * Builds the printed analysis report as ReportLine values, each holding text items placed at
 * 1-based columns, and renders them as plain text. TextReportLines lays out a fixed sequence:
 * title, file name, user data, test settings, fringe counts and the main window's "Waves" column
 * texts. Aspheric mode then adds a conic line, and one line follows for each Zernike term up to
 * ZernikeTopIndex. RenderLine pads with spaces up to each item's column, and RenderReport joins
 * the rendered lines.
 */
#include "report/text_report.h"

#include "core/number_format.h"
#include "core/workspace.h"

namespace dirov::report {

std::string ReportNumber(double value) {
    const std::string s = core::formatRoundTrip(value);
    // The space before a non-negative number lines it up with a negative one: 0 gives " 0 " and
    // -0.25 gives "-0.25 ".
    return (value < 0 ? s : " " + s) + " ";
}

std::vector<ReportLine> TextReportLines(const core::Workspace& ws) {
    std::vector<ReportLine> lines;
    // An empty ReportLine renders as a blank line.
    auto empty = [&](int count = 1) {
        for (int k = 0; k < count; ++k) lines.push_back({});
    };
    auto heading = [&](Emphasis e, int column, const std::string& text) {
        lines.push_back({e, {{column, text}}});
    };
    // Labels start at column 20 and values at column 50.
    auto row = [&](const std::string& label, const std::string& value) {
        lines.push_back({Emphasis::None, {{20, label}, {50, value}}});
    };

    // Only fringes that hold at least one point are counted, and their points are summed; empty
    // fringe slots add nothing.
    int fringes = 0, points = 0;
    for (int f = 0; f <= core::kMaxFringeIndex; ++f)
        if (ws.fringes.FringePointCount(f) > 0) {
            ++fringes;
            points += ws.fringes.FringePointCount(f);
        }

    empty(3);
    heading(
        Emphasis::Title, 30,
        "----------------------- DIROVAZIDER -- INTERFEROGRAM ANALYSIS REPORT ---------------- ");
    empty(2);
    lines.push_back({Emphasis::None, {{10, "File Name     :"}, {30, ws.ImageTitle}}});
    empty();
    heading(Emphasis::Heading, 50, "USER DATA");
    empty();
    row("DATE", ws.userData[0]);
    row("OPERATOR", ws.userData[1]);
    row("INSTRUMENT", ws.userData[2]);
    row("OPTIC DESCRIPTION", ws.userData[3]);
    row("NOTES", ws.userData[4]);
    empty();
    heading(Emphasis::Heading, 50, "TEST REPORT :");
    empty();
    row("Input  WaveLength [nm]   ", ws.inputWavelengthText);
    row("Output WaveLength [nm]   ", ws.outputWavelengthText);
    row("Waves  per Fringe        ", ws.wavesPerFringeText);
    row("Zernike  number          ", ReportNumber(ws.ZernikeTopIndex));
    empty();
    row("Number of Fringes        ", ReportNumber(fringes));
    row("Total Points on fringes  ", ReportNumber(points));
    empty(2);
    heading(Emphasis::Heading, 50, "ABERRATION Magnitude");
    empty();
    // The main window's "Waves" column as the last analysis left it.
    const core::FigureTexts& w = ws.shown.waves;
    using R = core::FigureRow;
    row("PEAK to VALLEY           ", w[R::PeakToValley]);
    row("RMS                      ", w[R::Rms]);
    row("STREHL Ratio             ", w[R::Strehl]);
    empty();
    row("Tilt                     ", w[R::Tilt]);
    row("Defocus                  ", w[R::Defocus]);
    row("Astigmatism (low-order)  ", w[R::Astigmatism]);
    row("Coma        (low-order)  ", w[R::Coma]);
    row("Spherical   (low-order)  ", w[R::Spherical]);
    empty();
    // The empty line after the conic line is always added, so a standard report has two blank
    // lines in a row there.
    if (ws.analysisMode == core::AnalysisMode::Aspheric)
        row("Best Conic Constant Fit  ", ws.shown.bestFitConic);
    empty();
    heading(Emphasis::Heading, 50, " ZERNIKE coefficients ");
    empty();
    // Each coefficient is divided by WavesPerFringe before it is printed.
    const double wpf = static_cast<double>(ws.WavesPerFringe);
    // The loop stops at whichever comes first, ZernikeTopIndex or the last coefficient slot; a
    // negative top index prints no coefficient lines.
    for (int i = 0; i <= ws.ZernikeTopIndex && i < core::kZernikeSlots; ++i)
        lines.push_back({Emphasis::None,
                         {{15, ReportNumber(i)},
                          {29, ReportNumber(ws.ZernikeCoef[static_cast<std::size_t>(i)] / wpf)}}});
    return lines;
}

std::string RenderLine(const ReportLine& line) {
    std::string out;
    for (const ReportItem& item : line.items) {
        // Columns are 1-based, and a column of 0 or less is treated as the first.
        const std::size_t column = static_cast<std::size_t>(item.column > 0 ? item.column - 1 : 0);
        // Padding only ever adds spaces: an item whose column has already been passed follows
        // directly, and earlier text is never cut.
        if (out.size() < column) out.append(column - out.size(), ' ');
        out += item.text;
    }
    return out;
}

std::string RenderReport(const std::vector<ReportLine>& lines) {
    std::string out;
    // Every line ends with a newline, the last one included.
    for (const ReportLine& line : lines) out += RenderLine(line) + "\n";
    return out;
}

}  // namespace dirov::report
