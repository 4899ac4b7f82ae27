#include "platform/picture_file.h"

#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/error.h"

namespace dirov::platform {

namespace {

std::uint32_t le32(const uchar* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
           std::uint32_t{p[3]} << 24;
}

// Blue, green, red bytes to 32-bit pixels (blue, green, red, 0xFF in memory), in a form the
// compiler vectorises.
void expandRow(const uchar* src, uchar* dst, int width) {
    for (int x = 0; x < width; ++x) {
        dst[4 * x] = src[3 * x];
        dst[4 * x + 1] = src[3 * x + 1];
        dst[4 * x + 2] = src[3 * x + 2];
        dst[4 * x + 3] = 0xFF;
    }
}

// The common photograph file, an uncompressed 24-bit BMP, mapped and expanded straight into
// the 32-bit picture. Anything else, or anything odd about it, is left to the general reader
// (nullopt), which also reports damaged files.
std::optional<QImage> loadPlainBmp(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    uchar header[54];
    if (file.read(reinterpret_cast<char*>(header), sizeof header) != sizeof header ||
        header[0] != 'B' || header[1] != 'M')
        return std::nullopt;
    const std::uint32_t offset = le32(header + 10);
    const std::uint32_t infoSize = le32(header + 14);
    const auto width = static_cast<std::int32_t>(le32(header + 18));
    const auto height = static_cast<std::int32_t>(le32(header + 22));
    const unsigned planes = header[26] | header[27] << 8;
    const unsigned bits = header[28] | header[29] << 8;
    const std::uint32_t compression = le32(header + 30);
    if (infoSize < 40 || planes != 1 || bits != 24 || compression != 0 || width < 1 ||
        width > 65535 || height == 0 || height < -65535 || height > 65535)
        return std::nullopt;
    const int rows = height < 0 ? -height : height;
    const qint64 stride = (static_cast<qint64>(width) * 3 + 3) / 4 * 4;
    if (offset < sizeof header || file.size() < offset + stride * rows) return std::nullopt;
    QImage image(width, rows, QImage::Format_RGB32);
    if (image.isNull()) return std::nullopt;
    // Mapped rather than read: the rows go from the file cache straight into the picture.
    const uchar* pixels = file.map(offset, stride * rows);
    if (!pixels) return std::nullopt;
    for (int r = 0; r < rows; ++r) {
        // Rows are stored bottom-up unless the height is negative.
        const int y = height > 0 ? rows - 1 - r : r;
        expandRow(pixels + stride * r, image.scanLine(y), width);
    }
    file.unmap(const_cast<uchar*>(pixels));
    return image;
}

}  // namespace

std::optional<QImage> PictureFile::load(const QString& path) {
    if (std::optional<QImage> bmp = loadPlainBmp(path)) return bmp;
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
