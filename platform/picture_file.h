#pragma once
// Picture files: BMP and JPEG in (PNG and TIFF too, where the toolkit's plugins are present)
// and BMP out.
#include <QImage>
#include <QString>
#include <optional>

namespace dirov::platform {

class PictureFile {
  public:
    // The picture in 32-bit RGB, or nothing when the file cannot be read as a picture.
    static std::optional<QImage> load(const QString& path);
    // Writes a 24-bit BMP; throws dirov::FileError naming the file when it cannot be written.
    static void saveBmp(const QImage& picture, const QString& path);
};

}  // namespace dirov::platform
