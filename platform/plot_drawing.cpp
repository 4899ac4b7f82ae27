/*
 * Draws the program's plots onto a Canvas: the wavefront and PSF surfaces, the colour legends, the
 * PSF map and the MTF curves. The surface drawers share one order: set the background, set the
 * scale, clear, convert plot-space cells to pixel quads with QuadOf, draw them in one quadsPx
 * call, then refresh. The scale must be set before QuadOf runs because the pixel conversion uses
 * it. The geometry and colours come from the optics functions; these routines only place them on
 * the canvas.
 */
#include "platform/plot_drawing.h"

#include <QImage>
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/axis_scale.h"
#include "core/wavefront_grid.h"
#include "optics/plot_geometry.h"
#include "platform/canvas.h"
#include "platform/palette16.h"
#include "platform/plot_support.h"

namespace dirov::platform {

namespace {
// Each corner is mapped through the canvas's current scale and rounded to the nearest pixel.
Canvas::ShadedQuad QuadOf(const platform::Canvas& canvas,
                          const std::array<optics::PlotPoint, 4>& corners,
                          const optics::SurfacePens& pens) {
    Canvas::ShadedQuad q;
    for (std::size_t k = 0; k < 4; ++k)
        q.points[k] = QPoint(static_cast<int>(std::lround(canvas.toPixelX(corners[k].x))),
                             static_cast<int>(std::lround(canvas.toPixelY(corners[k].y))));
    q.outline = ToQRgb(pens.outline);
    q.fill = ToQRgb(pens.fill);
    return q;
}
}  // namespace

void DrawWavefrontSurface(platform::Canvas& canvas, const core::WavefrontGrid& g,
                          const optics::ViewAngles& view, int relief, bool white) {
    canvas.setBackColor(white ? QColor(255, 255, 255) : QColor(0, 0, 0));
    // The picture's width-to-height ratio is passed in so the drawing matches the canvas shape.
    // The max guards against a zero height.
    const double aspect =
        static_cast<double>(canvas.pictureWidth()) / std::max(1, canvas.pictureHeight());
    const optics::SurfaceDrawing drawing = optics::WavefrontSurfaceDrawing(g, view, relief, aspect);
    SetScale(canvas, drawing.scale);
    canvas.clear();
    std::vector<Canvas::ShadedQuad> quads;
    quads.reserve(drawing.quads.size());
    for (const optics::SurfaceQuad& cell : drawing.quads)
        quads.push_back(
            QuadOf(canvas, cell.corners, optics::WavefrontSurfacePens(white, cell.colour)));
    canvas.quadsPx(quads);
    canvas.setForeColor(QColor(130, 130, 130));
    canvas.setBold(true);
    canvas.drawText(drawing.xLabel.x, drawing.xLabel.y, QStringLiteral("X"));
    canvas.drawText(drawing.yLabel.x, drawing.yLabel.y, QStringLiteral("Y"));
    canvas.setBold(false);
    canvas.refresh();
}

void DrawWavefrontLegend(platform::Canvas& canvas) {
    // A one-column bar of 1280 rows that is stretched to the target. Row 0 gets legend value 1280
    // and the last row value 1, so the top of the bar has the highest values.
    QImage bar(1, 1280, QImage::Format_RGB32);
    for (int row = 0; row < 1280; ++row)
        bar.setPixel(0, row, ToQRgb(optics::WavefrontLegendColor(1280 - row)));
    canvas.setScale(0, 1280, 100, 0);
    canvas.drawCells(bar, 0, 1280, 100, -1280);
    canvas.refresh();
}

void DrawWavefrontLegendWithValues(platform::Canvas& canvas,
                                   const std::array<std::string, 4>& labels, int barWidth) {
    // After resetScale the coordinates below are used as picture pixels, with text sizes taken
    // from the current font.
    canvas.resetScale();
    canvas.clear();
    const double text = canvas.textHeight();
    // The bar leaves half a line above and below, so the end values can stand level with its ends.
    const double top = text / 2, bottom = canvas.pictureHeight() - text / 2;
    QImage bar(1, 1280, QImage::Format_RGB32);
    for (int row = 0; row < 1280; ++row)
        bar.setPixel(0, row, ToQRgb(optics::WavefrontLegendColor(1280 - row)));
    canvas.drawCells(bar, 0, top, barWidth, bottom - top);
    canvas.setForeColor(Qt::black);
    // Fractions of the bar from its top. labels[0] sits at the top edge and labels[3] at the
    // bottom. With 200 px of height and 16 px text, the bar spans 8..192 and the second label lies
    // at 8 + 0.334 × 184 ≈ 69.5.
    const double at[4] = {0, 1 - 0.666, 1 - 0.333, 1};  // where the labels' values lie
    for (std::size_t k = 0; k < 4; ++k) {
        const double y = top + at[k] * (bottom - top);
        // A 3-pixel tick at the bar's right edge. The text starts 5 pixels right of the edge and
        // is centred on the tick's height.
        canvas.line(barWidth, y, barWidth + 3, y, Qt::black);
        canvas.drawText(barWidth + 5, y - text / 2, QString::fromStdString(labels[k]));
    }
    canvas.refresh();
}

void DrawPsfSurface(platform::Canvas& canvas, const optics::PsfResult& psf,
                    const PsfSurfaceStyle& style, double strehlRatio) {
    constexpr int NS = optics::PsfResult::NS;
    canvas.setBackColor(style.whiteBack ? QColor(250, 250, 250) : QColor(0, 0, 0));
    SetScale(canvas, optics::PsfSurfaceScale());
    canvas.clear();
    const optics::ViewAngles view = optics::PsfViewAngles();
    const double h = optics::PsfSurfaceHeightFactor(style.normalize, strehlRatio);
    std::vector<Canvas::ShadedQuad> quads;
    // Only the central half of the grid is drawn in each direction, which is exactly (NS / 2)² =
    // NS × NS / 4 quads.
    quads.reserve(NS * NS / 4);
    for (int i = NS / 4; i < 3 * NS / 4; ++i) {
        for (int j = NS / 4; j < 3 * NS / 4; ++j) {
            const auto corners = optics::PsfSurfaceCell(psf, view, h, i, j);
            const auto pens = optics::PsfSurfacePens(
                style.whiteBack, style.solid, style.shading,
                optics::PsfSurfaceColor(psf.at(i, j), psf.PsfRange, style.shading));
            quads.push_back(QuadOf(canvas, corners, pens));
        }
    }
    canvas.quadsPx(quads);
    canvas.refresh();
}

// Copies the four PSF display switches from the plot controls.
PsfSurfaceStyle PsfStyleOf(const core::PlotControls& controls) {
    PsfSurfaceStyle style;
    style.shading = controls.psfShading;
    style.normalize = controls.psfNormalize;
    style.whiteBack = controls.psfWhiteBack;
    style.solid = controls.psfSolid;
    return style;
}

void DrawPsfMap(platform::Canvas& canvas, const optics::PsfResult& psf, optics::PsfShading shading,
                int zoom) {
    constexpr int NS = optics::PsfResult::NS;
    // Shows the central NS / zoom cells in each direction, with zoom clamped to 1..NS / 8. A zoom
    // of 4 shows NS / 4 cells starting at cell 3NS / 8.
    const int shown = NS / std::clamp(zoom, 1, NS / 8);
    const int first = (NS - shown) / 2;
    QImage cells(shown, shown, QImage::Format_RGB32);
    for (int a = 0; a < shown; ++a) {
        auto* line = reinterpret_cast<QRgb*>(cells.scanLine(a));
        // a is the image row and b the column, read as psf.at(first + a, first + b).
        for (int b = 0; b < shown; ++b)
            line[b] = ToQRgb(optics::PsfMapColor(psf.at(first + a, first + b), psf.PsfMin,
                                                 psf.PsfRange, shading));
    }
    canvas.setScale(0, 0, shown, shown);
    canvas.drawCells(cells, 0, 0, shown, shown);

    // A round length near a quarter of the field, white on the dark surround.
    const double cell = optics::PsfCellWidth(psf.gridSize);
    // Stops with no scale bar when no positive round length results.
    const double length = core::NiceLength(shown * cell / 4);
    if (length > 0) {
        // The bar starts 4 % in from the left at 95 % of the height, in cell units, so a length in
        // λ·F spans length / cell cells.
        const double x0 = shown * 0.04, y = shown * 0.95, x1 = x0 + length / cell;
        const QColor white(255, 255, 255);
        canvas.setDrawWidth(2);
        canvas.line(x0, y, x1, y, white);
        const double tick = shown * 0.015;
        canvas.line(x0, y - tick, x0, y + tick, white);
        canvas.line(x1, y - tick, x1, y + tick, white);
        canvas.setDrawWidth(1);
        canvas.setForeColor(white);
        const QString text = QString::number(length) + QStringLiteral(" \u03bb\u00b7F");
        // The label sits just above the end ticks.
        canvas.drawText(x0, y - tick - canvas.textHeight(), text);
    }
    canvas.refresh();
}

void DrawMtfCurves(platform::Canvas& canvas, const optics::MtfResult& mtf, int idealWidth) {
    const auto at = [](const std::vector<double>& v, int n) {
        return v[static_cast<std::size_t>(n)];
    };
    canvas.setDrawWidth(2);
    // Tangential in light red (12) and sagittal in light blue (9). Segment k reads entry k + 1, so
    // both vectors need at least NS / 2 + 1 values. Nothing is cleared, scaled or refreshed here:
    // the curves go over whatever the canvas already holds, in its current scale.
    for (int k = 0; k < mtf.NS / 2; ++k) {
        canvas.line(k, at(mtf.tangential, k), k + 1, at(mtf.tangential, k + 1), ConsoleColor(12));
        canvas.line(k, at(mtf.sagittal, k), k + 1, at(mtf.sagittal, k + 1), ConsoleColor(9));
    }
    canvas.setDrawWidth(idealWidth);
    // A polyline through the ideal curve's points. Fewer than two points draw nothing.
    for (std::size_t k = 1; k < mtf.idealCurve.size(); ++k)
        canvas.line(mtf.idealCurve[k - 1].x, mtf.idealCurve[k - 1].y, mtf.idealCurve[k].x,
                    mtf.idealCurve[k].y, Qt::black);
    canvas.setDrawWidth(1);
}

}  // namespace dirov::platform
