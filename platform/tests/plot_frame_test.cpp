#include "platform/plot_frame.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "platform/canvas.h"

namespace dirov::platform {
namespace {

// A window holding one plot frame over a 100 x 50 canvas whose plot is a red box over its
// left half, counted each time it is drawn.
struct PlotWindow {
    QWidget window;
    Canvas* canvas = new Canvas;
    PlotFrame* frame = nullptr;
    int draws = 0;
    bool hasPlot = true;

    PlotWindow() {
        canvas->resizePicture(100, 50);
        frame = new PlotFrame(canvas, &window);
        draw();
        frame->setRedraw([this] {
            if (!hasPlot) return false;
            ++draws;
            draw();
            return true;
        });
    }
    void draw() {
        canvas->box(0, 0, canvas->pictureWidth() / 2.0, canvas->pictureHeight(), Qt::red, true);
    }
    void showAt(int width, int height) {
        window.resize(500, 400);
        frame->resize(width, height);
        window.show();
        QApplication::processEvents();
    }
};

TEST(PlotFrame, PlotIsDrawnAgainAtTheSizeShownKeepingItsProportions) {
    struct Case {
        QSize window, picture;
    };
    const Case cases[] = {
        {{400, 300}, {400, 200}},  // width limits
        {{300, 90}, {180, 90}},    // height limits
        {{130, 50}, {100, 50}},    // first size
        {{60, 30}, {100, 50}},     // never below the first size
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window.width());
        PlotWindow w;
        w.showAt(c.window.width(), c.window.height());
        w.frame->applyPendingSize();
        EXPECT_EQ(w.canvas->picture().size(), c.picture);
        EXPECT_EQ(w.canvas->size(), c.picture);  // one picture pixel per screen pixel
        EXPECT_EQ(w.draws, c.picture == QSize(100, 50) ? 0 : 1);
        // Drawn at that size, not stretched: sharp edge at the middle.
        EXPECT_EQ(w.canvas->pixel(c.picture.width() / 2 - 1, 10), 0xFF0000u);
        if (w.draws > 0) {
            EXPECT_EQ(w.canvas->pixel(c.picture.width() / 2 + 1, 10), 0xFFFFFFu);
        }
    }
}

TEST(PlotFrame, ResizesInQuickSuccessionDrawOnceWhenTheySettle) {
    PlotWindow w;
    w.showAt(100, 50);
    w.frame->applyPendingSize();
    for (int width = 120; width <= 400; width += 40) {
        w.frame->resize(width, 300);
        QApplication::processEvents();
    }
    EXPECT_EQ(w.draws, 0);
    EXPECT_EQ(w.canvas->picture().size(), QSize(100, 50));
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.draws > 0; }, 5000));
    QTest::qWait(PlotFrame::kSettleMs * 2);
    EXPECT_EQ(w.draws, 1);
    EXPECT_EQ(w.canvas->picture().size(), QSize(400, 200));
}

TEST(PlotFrame, WithoutAPlotTheOldPictureIsStretched) {
    PlotWindow w;
    w.hasPlot = false;  // the red half stays as it was drawn, stretched
    w.showAt(200, 100);
    w.frame->applyPendingSize();
    EXPECT_EQ(w.canvas->picture().size(), QSize(200, 100));
    EXPECT_EQ(w.canvas->pixel(40, 50), 0xFF0000u);
    EXPECT_EQ(w.canvas->pixel(160, 50), 0xFFFFFFu);
}

TEST(PlotFrame, AHiddenFrameLeavesAPictureSizedFromOutsideAlone) {
    PlotWindow w;  // never shown: a drawing made for a file
    w.canvas->resizePicture(300, 200);
    w.frame->applyPendingSize();
    EXPECT_EQ(w.canvas->picture().size(), QSize(300, 200));
    EXPECT_EQ(w.draws, 0);
}

}  // namespace
}  // namespace dirov::platform
