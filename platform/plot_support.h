#pragma once
// Small pieces shared by the plot windows: colours and pictures of the optics engine as Qt
// ones, surface cells in canvas pixels, option groups, new plot canvases.
#include <QColor>
#include <QImage>
#include <QPolygon>
#include <QStringList>
#include <array>

#include "optics/interferogram.h"
#include "optics/plot_geometry.h"

class QButtonGroup;
class QGroupBox;

namespace dirov::platform {

class Canvas;

inline QColor ToQColor(const core::RgbColor& c) { return QColor(c.r, c.g, c.b); }
inline QRgb ToQRgb(const core::RgbColor& c) { return qRgb(c.r, c.g, c.b); }

QImage ToImage(const optics::RgbRaster& raster);

void SetScale(platform::Canvas& canvas, const optics::PlotScale& scale);

// The four corners in the canvas's device pixels, as the polygon primitive wants them.
QPolygon CellPolygon(const platform::Canvas& canvas,
                     const std::array<optics::PlotPoint, 4>& corners);

// A titled frame of exclusive options, ids 0.. in the order given, `checked` selected.
QGroupBox* OptionGroup(const QString& title, const QStringList& captions, int checked,
                       QButtonGroup*& group, const QString& objectPrefix, QWidget* parent);

// A canvas of the given size, cleared to white.
platform::Canvas* NewPlotCanvas(const char* objectName, int width, int height, QWidget* parent);

}  // namespace dirov::platform
