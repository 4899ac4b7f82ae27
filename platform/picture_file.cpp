#include "platform/picture_file.h"

#include <QImageReader>
#include <QImageWriter>

#include "core/error.h"

namespace dirov::platform {

std::optional<QImage> PictureFile::load(const QString& path) {
    QImageReader reader(path);
    // The extension may lie (a JPEG saved as .bmp); let the reader look at the content.
    reader.setDecideFormatFromContent(true);
    QImage image = reader.read();
    if (image.isNull() || image.width() < 1 || image.height() < 1) return std::nullopt;
    return image.convertToFormat(QImage::Format_RGB32);
}

void PictureFile::saveBmp(const QImage& picture, const QString& path) {
    if (picture.isNull()) throw FileError(path.toStdString() + ": there is no picture to save");
    QImageWriter writer(path, "bmp");
    if (!writer.write(picture.convertToFormat(QImage::Format_RGB888)))
        throw FileError(path.toStdString() + ": cannot be written (" +
                        writer.errorString().toStdString() + ")");
}

}  // namespace dirov::platform
