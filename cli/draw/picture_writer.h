#pragma once
// The drawing part of dirovazider-cli, built only with the windows: every picture is drawn by
// the window's own tabs and report window, offscreen, and saved as PNG, SVG or PDF.
#include <QImage>

#include "cli/plot_request.h"

namespace dirov::cli::draw {

// Makes `plot`, `report` and `compare --out` draw through this part.
void InstallPictureWriter();

// The picture of a request as the window draws it (needs a QApplication).
QImage DrawPicture(const PlotRequest& request, core::Workspace& ws);

// Saves it by the suffix of request.out: PNG the picture; SVG and PDF one page the drawing's
// size with the same drawing replayed as vectors (the report: the window rendered onto it).
void WritePicture(const PlotRequest& request, core::Workspace& ws);

}  // namespace dirov::cli::draw
