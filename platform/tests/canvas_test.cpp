/*
 * Tests Canvas's mapping from user coordinates to pixels, its drawing primitives, picture
 * handling, text printing and recorded replay, and also PictureView's scroll bars. Each test draws
 * on a new canvas and reads back pixels.
 */
#include "platform/canvas.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QScrollBar>

#include "platform/picture_view.h"

namespace dirov::platform {
namespace {

// These are 24-bit values, matching what pixel() returns, as the masked comparison further down
// shows.
constexpr QRgb kWhite = 0xFFFFFF, kRed = 0xFF0000, kBlue = 0x0000FF, kGreen = 0x00FF00;

TEST(Canvas, UserScaleMapsCornersAndLengths) {
    Canvas c;
    c.resizePicture(200, 100);
    c.setScale(-1, 1, 1, -1);  // y up, like the plots
    // On 200 x 100, x maps as (u + 1) * 100 and y as (1 - v) * 50, so a length of 0.5 is 50 pixels
    // across and 25 pixels down.
    EXPECT_DOUBLE_EQ(c.toPixelX(-1), 0);
    EXPECT_DOUBLE_EQ(c.toPixelX(1), 200);
    EXPECT_DOUBLE_EQ(c.toPixelY(1), 0);
    EXPECT_DOUBLE_EQ(c.toPixelY(-1), 100);
    EXPECT_DOUBLE_EQ(c.toUserX(c.toPixelX(0.3)), 0.3);
    EXPECT_DOUBLE_EQ(c.toUserY(c.toPixelY(-0.7)), -0.7);
    EXPECT_DOUBLE_EQ(c.lengthToPixelsX(0.5), 50);
    EXPECT_DOUBLE_EQ(c.lengthToPixelsY(0.5), 25);
    EXPECT_DOUBLE_EQ(c.pixelsToLengthY(25), 0.5);
    c.setScale(0, 0, 0, 10);  // degenerate: ignored, no division by zero
    // The earlier mapping still holds: x = 1 gives 100 + 100 * 1 = 200.
    EXPECT_DOUBLE_EQ(c.toPixelX(1), 100 + 100 * 1.0);
}

TEST(Canvas, DrawingPersistsAndClearRestoresTheBackColour) {
    Canvas c;
    c.resizePicture(50, 50);
    c.setScale(0, 0, 5, 5);  // 10 pixels per unit
    // At 10 pixels per unit, the box from 1 to 2 covers pixels 10..20, so (15, 15) is inside it.
    c.box(1, 1, 2, 2, QColor(kRed), true);
    // y = 4.05 falls on pixel row 40.5, which is the row checked below.
    c.line(0, 4.05, 5, 4.05, QColor(kBlue));
    c.point(4.5, 0.5, QColor(kGreen));
    EXPECT_EQ(c.pixel(15, 15), kRed);
    EXPECT_EQ(c.pixel(25, 40), kBlue);
    EXPECT_EQ(c.pixel(45, 5), kGreen);
    EXPECT_EQ(c.pixel(35, 15), kWhite);
    EXPECT_EQ(c.pixel(-1, 500), 0u);  // outside: no read out of bounds
    c.clear();
    EXPECT_EQ(c.pixel(15, 15), kWhite);
    // Clearing also puts the current position back at 0.
    EXPECT_DOUBLE_EQ(c.currentX(), 0);
}

// Marks drawn over a 24-bit picture shown as is land on the same RGB32 pixels as over the
// picture set the usual way, and the picture under the view is left as it was.
TEST(Canvas, DrawingOnAPictureShownAsIsMatchesSetPicture) {
    // A gradient makes every pixel distinct, so any shifted mark would show.
    QImage rgb(31, 23, QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            rgb.setPixel(x, y, qRgb(x * 8, y * 11, (x * y) % 256));
    const QImage bgr = rgb.convertToFormat(QImage::Format_BGR888);
    auto draw = [](Canvas& c) {
        c.circle(15, 11, 9, QColor(kRed));
        c.line(0, 0, 30, 22, QColor(kBlue));
        c.point(3, 19, QColor(kGreen));
    };
    Canvas usual, asIs;
    usual.setPicture(rgb);
    draw(usual);
    asIs.showPictureAsIs(bgr);
    // Before anything is drawn, the picture shown as is reads back as the source colours.
    EXPECT_EQ(asIs.pixel(4, 5), rgb.pixel(4, 5) & 0xFFFFFF);
    draw(asIs);
    EXPECT_EQ(asIs.picture().format(), QImage::Format_RGB32);
    EXPECT_EQ(asIs.picture(), usual.picture());
    // The BGR source stays as it was after the drawing.
    EXPECT_EQ(bgr, rgb.convertToFormat(QImage::Format_BGR888));
}

TEST(Canvas, PolygonHasSeparateOutlineAndFill) {
    Canvas c;
    c.resizePicture(40, 40);
    c.polygonPx(QPolygon({QPoint(5, 5), QPoint(35, 5), QPoint(35, 35), QPoint(5, 35)}),
                QColor(kBlue), QColor(kRed));
    // The edge pixel takes the outline colour and the interior takes the fill.
    EXPECT_EQ(c.pixel(5, 20), kBlue);
    EXPECT_EQ(c.pixel(20, 20), kRed);
    EXPECT_EQ(c.pixel(2, 2), kWhite);
}

TEST(Canvas, PictureIsStretchedAndMirrored) {
    QImage src(2, 1, QImage::Format_RGB32);
    src.setPixel(0, 0, kRed);
    src.setPixel(1, 0, kBlue);
    Canvas c;
    c.resizePicture(40, 20);
    // Each of the 2 source pixels stretches over 20 of the 40 columns. Further down, the first
    // flag mirrors the picture left to right.
    c.drawPicture(src, 0, 0, 40, 20);
    EXPECT_EQ(c.pixel(5, 10), kRed);
    EXPECT_EQ(c.pixel(35, 10), kBlue);
    c.drawPicture(src, 0, 0, 40, 20, true, false);
    EXPECT_EQ(c.pixel(5, 10), kBlue);
    EXPECT_EQ(c.pixel(35, 10), kRed);
}

TEST(Canvas, PrintWritesAtTheCurrentPositionAndMovesDownOneLine) {
    Canvas c;
    c.resizePicture(200, 80);
    c.setForeColor(Qt::black);
    c.setCurrentPosition(10, 5);
    c.print(QStringLiteral("MMMM"));
    // print sends x back to 0 and moves y down by one text height.
    EXPECT_DOUBLE_EQ(c.currentX(), 0);
    EXPECT_NEAR(c.currentY(), 5 + c.textHeight(), 1e-9);
    bool inked = false;
    // Searches the text's box to the right of and below the start point for any pixel that is not
    // white.
    for (int x = 10; x < 60 && !inked; ++x)
        for (int y = 5; y < 5 + static_cast<int>(c.textHeight()); ++y)
            if (c.pixel(x, y) != kWhite) {
                inked = true;
                break;
            }
    EXPECT_TRUE(inked);
    EXPECT_EQ(c.pixel(5, 5), kWhite);  // nothing left of the position
}

// The recorded steps are the drawing itself: replayed onto a blank picture they give the
// canvas's picture pixel for pixel, and a clear drops what it covers.
TEST(Canvas, RecordedStepsReplayTheDrawing) {
    Canvas c;
    c.resizePicture(120, 90);
    c.setRecording(true);
    c.setBackColor(Qt::yellow);
    c.clear();
    c.box(0, 0, 200, 200, QColor(kRed), true);
    c.clear();  // covers the box: it is not kept
    // Only the yellow clear is left.
    EXPECT_EQ(c.recorded().size(), 1u);
    // top 10 and bottom 1 make y point upward.
    c.setScale(0, 10, 12, 1);
    c.setDrawWidth(2);
    c.line(1, 2, 11, 9, QColor(kBlue));
    c.setDrawWidth(1);
    c.box(2, 3, 5, 6, QColor(kGreen), false);
    c.circle(6, 5, 2, QColor(kRed));
    c.point(10, 2, QColor(kBlue));
    c.setForeColor(Qt::black);
    c.drawText(1, 9, QStringLiteral("Wq 0.25"));
    QImage cells(3, 2, QImage::Format_RGB32);
    cells.fill(kGreen);
    cells.setPixel(1, 1, kBlue);
    c.drawCells(cells, 7, 9, 4, -3);
    c.polygonPx(QPolygon({QPoint(5, 80), QPoint(40, 70), QPoint(30, 88)}), QColor(kBlue),
                QColor(kRed));
    c.line(-5, 20, 20, -5, QColor(kGreen));  // partly outside: the replay is clipped too

    // The white base does not matter, because the first replayed step is the yellow clear.
    QImage replayed(c.picture().size(), QImage::Format_RGB32);
    replayed.fill(Qt::white);
    {
        QPainter p(&replayed);
        c.replay(p);
    }
    EXPECT_TRUE(replayed == c.picture());

    // Turning recording off drops the stored steps, and later drawing is not recorded.
    c.setRecording(false);
    c.line(0, 0, 12, 10);
    EXPECT_EQ(c.recorded().size(), 0u);
}

TEST(PictureView, ScrollBarsAppearOnlyForALargerPicture) {
    PictureView view;
    view.resize(300, 200);
    view.show();
    QImage small(100, 100, QImage::Format_RGB32);
    small.fill(Qt::gray);
    view.showPicture(small);
    // In the 300 x 200 view the 100 x 100 picture fits, so neither bar has any range. The 1000 x
    // 120 picture is too large only across.
    EXPECT_EQ(view.horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(view.verticalScrollBar()->maximum(), 0);
    QImage wide(1000, 120, QImage::Format_RGB32);
    wide.fill(Qt::gray);
    view.showPicture(wide);
    EXPECT_GT(view.horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(view.verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(view.canvas()->pictureWidth(), 1000);
}

}  // namespace
}  // namespace dirov::platform
