#include "platform/canvas.h"

#include <gtest/gtest.h>

#include <QScrollBar>

#include "platform/picture_view.h"

namespace dirov::platform {
namespace {

constexpr QRgb kWhite = 0xFFFFFF, kRed = 0xFF0000, kBlue = 0x0000FF, kGreen = 0x00FF00;

TEST(Canvas, UserScaleMapsCornersAndLengths) {
    Canvas c;
    c.resizePicture(200, 100);
    c.setScale(-1, 1, 1, -1);  // y up, like the plots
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
    EXPECT_DOUBLE_EQ(c.toPixelX(1), 100 + 100 * 1.0);
}

TEST(Canvas, DrawingPersistsAndClearRestoresTheBackColour) {
    Canvas c;
    c.resizePicture(50, 50);
    c.setScale(0, 0, 5, 5);  // 10 pixels per unit
    c.box(1, 1, 2, 2, QColor(kRed), true);
    c.line(0, 4.05, 5, 4.05, QColor(kBlue));
    c.point(4.5, 0.5, QColor(kGreen));
    EXPECT_EQ(c.pixel(15, 15), kRed);
    EXPECT_EQ(c.pixel(25, 40), kBlue);
    EXPECT_EQ(c.pixel(45, 5), kGreen);
    EXPECT_EQ(c.pixel(35, 15), kWhite);
    EXPECT_EQ(c.pixel(-1, 500), 0u);  // outside: no read out of bounds
    c.clear();
    EXPECT_EQ(c.pixel(15, 15), kWhite);
    EXPECT_DOUBLE_EQ(c.currentX(), 0);
}

TEST(Canvas, PolygonHasSeparateOutlineAndFill) {
    Canvas c;
    c.resizePicture(40, 40);
    c.polygonPx(QPolygon({QPoint(5, 5), QPoint(35, 5), QPoint(35, 35), QPoint(5, 35)}),
                QColor(kBlue), QColor(kRed));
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
    EXPECT_DOUBLE_EQ(c.currentX(), 0);
    EXPECT_NEAR(c.currentY(), 5 + c.textHeight(), 1e-9);
    bool inked = false;
    for (int x = 10; x < 60 && !inked; ++x)
        for (int y = 5; y < 5 + static_cast<int>(c.textHeight()); ++y)
            if (c.pixel(x, y) != kWhite) {
                inked = true;
                break;
            }
    EXPECT_TRUE(inked);
    EXPECT_EQ(c.pixel(5, 5), kWhite);  // nothing left of the position
}

TEST(PictureView, ScrollBarsAppearOnlyForALargerPicture) {
    PictureView view;
    view.resize(300, 200);
    view.show();
    QImage small(100, 100, QImage::Format_RGB32);
    small.fill(Qt::gray);
    view.showPicture(small);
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
