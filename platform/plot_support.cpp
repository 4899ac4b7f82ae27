/*
 * Converts the optics engine's colours and rasters into Qt values for the plot windows. It also
 * maps plot-space cell corners to canvas pixels, builds radio-button option groups and makes plot
 * canvases of a given size.
 */
#include "platform/plot_support.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

#include "platform/canvas.h"

namespace dirov::platform {

QImage ToImage(const optics::RgbRaster& raster) {
    // A floor of 1 x 1 keeps the QImage valid for an empty raster, and the white fill is all such
    // an image shows.
    QImage image(std::max(1, raster.width), std::max(1, raster.height), QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < raster.height; ++y) {
        // RGB32 stores one 32-bit word per pixel, so a scan line can be written as an array of
        // QRgb.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < raster.width; ++x) line[x] = ToQRgb(raster.at(x, y));
    }
    return image;
}

void SetScale(platform::Canvas& canvas, const optics::PlotScale& scale) {
    canvas.setScale(scale.left, scale.top, scale.right, scale.bottom);
}

// Each corner goes through the canvas's current user scale, so the scale must be set first. Pixel
// positions are rounded to the nearest integer.
QPolygon CellPolygon(const platform::Canvas& canvas,
                     const std::array<optics::PlotPoint, 4>& corners) {
    QPolygon polygon(4);
    for (int k = 0; k < 4; ++k) {
        const auto& c = corners[static_cast<std::size_t>(k)];
        polygon.setPoint(k, static_cast<int>(std::lround(canvas.toPixelX(c.x))),
                         static_cast<int>(std::lround(canvas.toPixelY(c.y))));
    }
    return polygon;
}

// The QButtonGroup is created as a child of the box and handed back through `group`. Button ids
// equal the caption indexes, and object names are the prefix followed by the index. A `checked`
// value outside 0..size-1 leaves no option selected.
QGroupBox* OptionGroup(const QString& title, const QStringList& captions, int checked,
                       QButtonGroup*& group, const QString& objectPrefix, QWidget* parent) {
    auto* box = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(2);
    group = new QButtonGroup(box);
    for (int k = 0; k < captions.size(); ++k) {
        auto* option = new QRadioButton(captions[k], box);
        option->setObjectName(objectPrefix + QString::number(k));
        option->setChecked(k == checked);
        group->addButton(option, k);
        layout->addWidget(option);
    }
    return box;
}

// The new canvas is parented to `parent`, and its picture takes the requested size at once.
platform::Canvas* NewPlotCanvas(const char* objectName, int width, int height, QWidget* parent) {
    auto* canvas = new platform::Canvas(parent);
    canvas->setObjectName(QString::fromUtf8(objectName));
    canvas->resizePicture(width, height);
    return canvas;
}

}  // namespace dirov::platform
