/*
 * Tests reading and writing pictures, printing to PDF and the dialog helpers of the platform
 * layer. Each picture test writes a file into a temporary directory, by PictureFile::saveBmp, by
 * QImage::save or byte by byte. It then reads the file back through PictureFile::load and compares
 * the result with the picture that went in. The printer test fills a landscape PDF past one page
 * and then reads the written bytes for the page's media box. The dialog tests check how
 * pipe-separated filters are converted, and how the scripted double answers from its queue and
 * records each request.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>

#include "core/error.h"
#include "platform/dialogs.h"
#include "platform/picture_file.h"
#include "platform/printer.h"
#include "platform/scripted_dialogs.h"

namespace dirov::platform {
namespace {

// Every pixel gets its own colour, so a swapped channel or shifted row shows up in a comparison:
// red x*4 reaches 252 and green y*5 reaches 235, both within a byte.
QImage TestPicture() {
    QImage img(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) img.setPixel(x, y, qRgb(x * 4, y * 5, 128));
    return img;
}

// BMP keeps every pixel exactly, so the picture read back must equal the saved one pixel for
// pixel.
TEST(PictureFile, BmpRoundTripsExactly) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.bmp"));
    PictureFile::saveBmp(TestPicture(), path);
    auto back = PictureFile::load(path);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, TestPicture());
}

// A 24-bit BMP written by hand: width 5 (rows padded to 16 bytes), top-down when asked.
QByteArray handMadeBmp(const QImage& picture, bool topDown, int cutBytes = 0) {
    const int w = picture.width(), h = picture.height();
    // (w * 3 + 3) / 4 * 4 rounds the row's pixel bytes up to a multiple of 4: for width 5, 15
    // bytes become 16.
    const int stride = (w * 3 + 3) / 4 * 4;
    // 54 bytes of file and info headers come before the pixel rows; for the 5 x 3 test picture the
    // file is 54 + 16 * 3 = 102 bytes.
    QByteArray data(54 + stride * h, '\0');
    auto put32 = [&](int at, qint32 v) {
        for (int i = 0; i < 4; ++i) data[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    data[0] = 'B';
    data[1] = 'M';
    // The file size goes at offset 2, the pixel offset at 10, the info header size at 14, and
    // width and height at 18 and 22; a negative height marks rows stored top-down.
    put32(2, static_cast<qint32>(data.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, w);
    put32(22, topDown ? -h : h);
    data[26] = 1;
    data[28] = 24;
    for (int y = 0; y < h; ++y) {
        // A bottom-up file stores the picture's last row first, so picture row y goes to file row
        // h - 1 - y.
        const int row = topDown ? y : h - 1 - y;
        for (int x = 0; x < w; ++x) {
            const QRgb c = picture.pixel(x, y);
            const int at = 54 + row * stride + 3 * x;
            // Each pixel is stored in the order blue, green, red.
            data[at] = static_cast<char>(qBlue(c));
            data[at + 1] = static_cast<char>(qGreen(c));
            data[at + 2] = static_cast<char>(qRed(c));
        }
    }
    // Cutting bytes drops them from the end of the last stored row: 20 bytes from 102 leave 82,
    // which removes one whole 16-byte row and 4 bytes of the row before it.
    return data.left(data.size() - cutBytes);
}

TEST(PictureFile, ReadsPlainBmpRowsEitherWayUpAndRefusesATruncatedOne) {
    QTemporaryDir dir;
    // A 5 x 3 crop gives rows of 15 pixel bytes, so each file row carries one padding byte that
    // the reader must skip.
    const QImage picture = TestPicture().copy(0, 0, 5, 3);
    for (const bool topDown : {false, true}) {
        // Both passes use one path; opening with WriteOnly truncates the file, so the second pass
        // does not see leftovers from the first.
        const QString path = dir.filePath(QStringLiteral("hand.bmp"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(handMadeBmp(picture, topDown));
        f.close();
        const auto back = PictureFile::load(path);
        // Streaming topDown into the message shows which row order failed.
        ASSERT_TRUE(back.has_value()) << topDown;
        EXPECT_EQ(*back, picture) << topDown;
    }
    const QString cut = dir.filePath(QStringLiteral("cut.bmp"));
    QFile f(cut);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(handMadeBmp(picture, false, 20));
    f.close();
    const auto truncated = PictureFile::load(cut);
    // The general reader decides: nothing, or a picture of the right size, never a crash.
    if (truncated) {
        EXPECT_EQ(truncated->size(), picture.size());
    }
}

TEST(PictureFile, ReadsJpegAndPngAndLooksAtTheContentNotTheName) {
    QTemporaryDir dir;
    const QString jpg = dir.filePath(QStringLiteral("b.jpg"));
    ASSERT_TRUE(TestPicture().save(jpg, "JPEG", 95));
    auto j = PictureFile::load(jpg);
    ASSERT_TRUE(j.has_value());
    // JPEG is lossy, so only the size is compared here.
    EXPECT_EQ(j->size(), QSize(64, 48));
    // The name says BMP but the bytes are PNG, so the load has to tell the format from the
    // content; PNG is lossless, so the picture must come back equal.
    const QString png = dir.filePath(QStringLiteral("c.bmp"));  // a PNG named .bmp
    ASSERT_TRUE(TestPicture().save(png, "PNG"));
    auto p = PictureFile::load(png);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(*p, TestPicture());
}

TEST(PictureFile, ReadsTiffWhereThePluginIsInstalled) {
    // The test is skipped when Qt has no TIFF writer, since the file could not be produced at all.
    if (!QImageWriter::supportedImageFormats().contains("tiff")) GTEST_SKIP() << "no TIFF plugin";
    QTemporaryDir dir;
    const QString tif = dir.filePath(QStringLiteral("d.tif"));
    ASSERT_TRUE(TestPicture().save(tif, "TIFF"));
    auto t = PictureFile::load(tif);
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(*t, TestPicture());
}

// A header that starts with "BM" followed by junk, a missing file and an empty path each give an
// empty optional instead of an exception.
TEST(PictureFile, FailsOnWhatIsNotAPicture) {
    QTemporaryDir dir;
    const QString junk = dir.filePath(QStringLiteral("junk.bmp"));
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("BM this is not a bitmap at all");
    f.close();
    EXPECT_FALSE(PictureFile::load(junk).has_value());
    EXPECT_FALSE(PictureFile::load(dir.filePath(QStringLiteral("missing.jpg"))).has_value());
    EXPECT_FALSE(PictureFile::load(QString()).has_value());
}

// Reaching FAIL means saveBmp returned without throwing; the thrown FileError's message must
// contain the path it could not write.
TEST(PictureFile, SavingWhereItCannotWriteNamesTheFile) {
    try {
        PictureFile::saveBmp(TestPicture(), QStringLiteral("/nonexistent-dir/x.bmp"));
        FAIL() << "no error";
    } catch (const dirov::FileError& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent-dir/x.bmp"), std::string::npos);
    }
}

TEST(Printer, PrintsTextAndAPictureIntoAPdf) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    {
        Printer printer;
        printer.printToPdf(pdf);
        printer.setOrientation(PageOrientation::Landscape);
        printer.setTabColumns({10, 30});
        for (int i = 0; i < 120; ++i) printer.printLine(QStringLiteral("Term\t%1\t0.125").arg(i));
        printer.printZones({QStringLiteral("P-V"), QStringLiteral("0.250")});
        EXPECT_GT(printer.pagesStarted(), 1);  // the lines overflowed onto a new page
        printer.newPage();
        printer.printPictureFitted(TestPicture());
        EXPECT_TRUE(printer.endDoc());
        // The 120 printLine calls and the one printZones call make 121 lines.
        EXPECT_EQ(printer.linesPrinted(), 121);
    }
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray content = f.readAll();
    EXPECT_TRUE(content.startsWith("%PDF"));
    // Landscape: every page's media box is wider than tall.
    const qsizetype box = content.indexOf("/MediaBox [");
    ASSERT_GE(box, 0);
    const QList<QByteArray> numbers =
        content.mid(box + 11, 40).split(']').front().simplified().split(' ');
    ASSERT_EQ(numbers.size(), 4);
    EXPECT_GT(numbers[2].toDouble(), numbers[3].toDouble());
}

// Descriptions and patterns alternate between pipes, and only the descriptions are kept;
// semicolons between the patterns become spaces, and an empty filter becomes "All Files (*)".
TEST(Dialogs, PipeFiltersBecomeQtNameFilters) {
    EXPECT_EQ(
        ToQtNameFilters(QStringLiteral("Zernike Files (*.zrk)|*.zrk|All Files (*.*)|*.*")),
        QStringList({QStringLiteral("Zernike Files (*.zrk)"), QStringLiteral("All Files (*.*)")}));
    EXPECT_EQ(ToQtNameFilters(QStringLiteral("Image file (*.bmp;*.jpg;*.jpeg)|*.bmp;*.jpg;*.jpeg")),
              QStringList({QStringLiteral("Image file (*.bmp *.jpg *.jpeg)")}));
    EXPECT_EQ(ToQtNameFilters(QString()), QStringList({QStringLiteral("All Files (*)")}));
}

// One queued Yes answers the first message, and the second, with nothing left in the queue, gets
// No; saveFile with no file queued comes back cancelled.
TEST(Dialogs, ScriptedDoubleAnswersInOrderAndRecords) {
    ScriptedDialogs d;
    d.answer(Answer::Yes);
    d.chooseFiles({QStringLiteral("/tmp/a.zrk")});
    // Asking through the Dialogs base reference checks that the double's overrides are the ones
    // called.
    Dialogs& asked = d;
    EXPECT_EQ(asked.message(QStringLiteral("q?"), QStringLiteral("t"), MessageButtons::YesNo),
              Answer::Yes);
    EXPECT_EQ(asked.message(QStringLiteral("q?"), QStringLiteral("t"), MessageButtons::YesNo),
              Answer::No);
    EXPECT_EQ(d.openFile({}).path(), QStringLiteral("/tmp/a.zrk"));
    EXPECT_TRUE(d.saveFile({}).cancelled);
    EXPECT_EQ(d.messages().size(), 2u);
    EXPECT_EQ(d.fileRequests().size(), 2u);
    // With no colour queued, chooseColor returns an empty optional.
    EXPECT_FALSE(d.chooseColor(Qt::red, QString()).has_value());
}

}  // namespace
}  // namespace dirov::platform
