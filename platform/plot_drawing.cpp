#include "platform/plot_drawing.h"

#include <QImage>

#include "core/wavefront_grid.h"
#include "optics/plot_geometry.h"
#include "platform/canvas.h"
#include "platform/palette16.h"
#include "platform/plot_support.h"

namespace dirov::platform {

void DrawWavefrontSurface(platform::Canvas& canvas, const core::WavefrontGrid& g,
                          const optics::ViewAngles& view, int relief, bool white) {
    const int N = g.GridSize;
    canvas.setBackColor(white ? QColor(255, 255, 255) : QColor(0, 0, 0));
    SetScale(canvas, optics::WavefrontSurfaceScale(N));
    canvas.clear();
    const double h = optics::WavefrontSurfaceHeightFactor(N, relief);
    canvas.setForeColor(QColor(130, 130, 130));
    for (int i = 0; i <= N; ++i) {
        for (int j = 0; j <= N; ++j) {
            const auto corners = optics::WavefrontSurfaceCell(g, view, h, i, j);
            const optics::SurfacePens pens =
                optics::WavefrontSurfacePens(white, optics::WavefrontSurfaceColor(g, i, j));
            canvas.polygonPx(CellPolygon(canvas, corners), ToQColor(pens.outline),
                             ToQColor(pens.fill));
            const optics::PlotPoint& c = corners[3];
            if ((i == N && j == N / 2) || (j == N && i == N / 2)) {
                canvas.setBold(true);
                if (i == N && j == N / 2)
                    canvas.drawText(c.x, c.y + 2, QStringLiteral("X"));
                else
                    canvas.drawText(c.x + 3, c.y, QStringLiteral("Y"));
                canvas.setBold(false);
            }
        }
    }
    canvas.refresh();
}

void DrawWavefrontLegend(platform::Canvas& canvas) {
    QImage bar(1, 1280, QImage::Format_RGB32);
    for (int row = 0; row < 1280; ++row)
        bar.setPixel(0, row, ToQRgb(optics::WavefrontLegendColor(1280 - row)));
    canvas.setScale(0, 1280, 100, 0);
    canvas.drawCells(bar, 0, 1280, 100, -1280);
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
    for (int i = NS / 4; i < 3 * NS / 4; ++i) {
        for (int j = NS / 4; j < 3 * NS / 4; ++j) {
            const auto corners = optics::PsfSurfaceCell(psf, view, h, i, j);
            const auto pens = optics::PsfSurfacePens(
                style.whiteBack, style.solid, style.shading,
                optics::PsfSurfaceColor(psf.at(i, j), psf.PsfRange, style.shading));
            canvas.polygonPx(CellPolygon(canvas, corners), ToQColor(pens.outline),
                             ToQColor(pens.fill));
        }
    }
    canvas.refresh();
}

PsfSurfaceStyle PsfStyleOf(const core::PlotControls& controls) {
    PsfSurfaceStyle style;
    style.shading = controls.psfShading;
    style.normalize = controls.psfNormalize;
    style.whiteBack = controls.psfWhiteBack;
    style.solid = controls.psfSolid;
    return style;
}

void DrawPsfMap(platform::Canvas& canvas, const optics::PsfResult& psf,
                optics::PsfShading shading) {
    constexpr int NS = optics::PsfResult::NS;
    QImage cells(NS, NS, QImage::Format_RGB32);
    for (int a = 0; a < NS; ++a) {
        auto* line = reinterpret_cast<QRgb*>(cells.scanLine(a));
        for (int b = 0; b < NS; ++b)
            line[b] = ToQRgb(optics::PsfMapColor(psf.at(a, b), psf.PsfMin, psf.PsfRange, shading));
    }
    canvas.setScale(0, 0, NS, NS);
    canvas.drawCells(cells, 0, 0, NS, NS);
    canvas.refresh();
}

void DrawMtfCurves(platform::Canvas& canvas, const optics::MtfResult& mtf, int idealWidth) {
    const auto at = [](const std::vector<double>& v, int n) {
        return v[static_cast<std::size_t>(n)];
    };
    canvas.setDrawWidth(2);
    for (int k = 0; k < mtf.NS / 2; ++k) {
        canvas.line(k, at(mtf.tangential, k), k + 1, at(mtf.tangential, k + 1), ConsoleColor(12));
        canvas.line(k, at(mtf.sagittal, k), k + 1, at(mtf.sagittal, k + 1), ConsoleColor(9));
    }
    canvas.setDrawWidth(idealWidth);
    for (std::size_t k = 1; k < mtf.idealCurve.size(); ++k)
        canvas.line(mtf.idealCurve[k - 1].x, mtf.idealCurve[k - 1].y, mtf.idealCurve[k].x,
                    mtf.idealCurve[k].y, Qt::black);
    canvas.setDrawWidth(1);
}

}  // namespace dirov::platform
