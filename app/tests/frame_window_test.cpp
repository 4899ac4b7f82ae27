#include "app/frame_window.h"

#include <QApplication>
#include <gtest/gtest.h>

TEST(FrameWindow, ShowsTheProgramCaption) {
    int argc = 0;
    QApplication app(argc, nullptr);
    dirov::app::FrameWindow frame;
    EXPECT_EQ(frame.windowTitle().toStdString(), "DirovAzider  [Interferogram Analysis Software]");
}
