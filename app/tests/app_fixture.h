#pragma once
// A frame window over scripted dialogs, and a workspace with fringe points of a known
// wavefront, for the window tests.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "app/frame_window.h"
#include "app/main_window.h"
#include "core/testing/synthetic.h"
#include "core/ui/reference_grid.h"
#include "files/ui/average_window.h"
#include "platform/scripted_dialogs.h"
#include "platform/settings.h"
#include "report/ui/report_window.h"

namespace dirov::app::testing {

// The windows the tests reach, by their short names.
using core::ui::CoefficientGrid;
using core::ui::ReferenceGrid;
using files::ui::AverageWindow;
using report::ui::ReportWindow;

class AppTest : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::OpenSettings()->clear();  // each test starts as a first run
        frame = std::make_unique<FrameWindow>(dialogs);
        frame->resize(1366, 768);
        frame->show();
        main = frame->mainWindow();
        main->workspace().locale = core::NumberLocale::plain();
    }
    void TearDown() override {
        dialogs.answer(platform::Answer::No);  // let the frame close without asking the test
        frame.reset();
    }
    // Points where a wavefront of power, astigmatism and spherical crosses each fringe.
    void placePoints(int spokes = 24) {
        std::array<double, 51> coef{};
        coef[3] = 1.1;
        coef[4] = -0.4;
        coef[6] = 0.15;
        coef[8] = 0.3;
        dirov::testing::PlaceFringePoints(main->workspace(), coef, 8, 0.5f, spokes);
    }
    template <class T>
    T* child(const char* name) const {
        T* w = frame->findChild<T*>(QString::fromUtf8(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void click(const char* buttonName) {
        QTest::mouseClick(child<QPushButton>(buttonName), Qt::LeftButton);
    }

    platform::ScriptedDialogs dialogs;
    std::unique_ptr<FrameWindow> frame;
    MainWindow* main = nullptr;
};

}  // namespace dirov::app::testing
