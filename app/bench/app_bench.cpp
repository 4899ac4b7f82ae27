// Start-up to a usable main window, and "APPLY" on 5,000 points up to the repainted results.
#include <QApplication>
#include <QPushButton>
#include <QTabWidget>
#include <benchmark/benchmark.h>
#include <memory>

#include "app/frame_window.h"
#include "app/main_window.h"
#include "core/testing/synthetic.h"
#include "platform/scripted_dialogs.h"

namespace {

using dirov::app::FrameWindow;
using dirov::app::MainWindow;

void StartupToUsableMainWindow(benchmark::State& state) {
    dirov::platform::ScriptedDialogs dialogs;
    for (auto _ : state) {
        auto frame = std::make_unique<FrameWindow>(dialogs);
        frame->resize(1366, 768);
        frame->show();
        frame->repaint();
        QApplication::processEvents();
        state.PauseTiming();
        dialogs.answer(dirov::platform::Answer::No);
        frame.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(StartupToUsableMainWindow)->Unit(benchmark::kMillisecond);

void ApplyAndRepaint(benchmark::State& state) {
    dirov::platform::ScriptedDialogs dialogs;
    FrameWindow frame(dialogs);
    frame.resize(1366, 768);
    frame.show();
    MainWindow* main = frame.mainWindow();
    std::array<double, 51> coef{};
    coef[0] = 6.0;  // every fringe index non-negative
    coef[1] = 2.0;
    coef[3] = 4.0;
    coef[4] = -1.5;
    coef[6] = 0.6;
    coef[8] = 1.2;
    // Enough spokes for about 5,000 points across the fringes.
    int spokes = 64;
    while (dirov::testing::PlaceFringePoints(main->workspace(), coef, 8, 0.5f, spokes) < 5000 && spokes < 4096)
        spokes *= 2;
    main->tabs()->setCurrentIndex(MainWindow::TabAberration);
    auto* apply = frame.findChild<QPushButton*>(QStringLiteral("CmdApply"));
    for (auto _ : state) {
        apply->click();
        frame.repaint();
    }
    state.counters["points"] = main->workspace().fringes.totalPoints();
    dialogs.answer(dirov::platform::Answer::No);
}
BENCHMARK(ApplyAndRepaint)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
