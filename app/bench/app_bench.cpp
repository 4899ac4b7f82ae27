// Start-up to a usable main window, "APPLY" on 5,000 points up to the repainted results, and
// each plot tab's update at its largest grid up to the repainted plot.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/frame_window.h"
#include "app/main_window.h"
#include "core/testing/synthetic.h"
#include "imaging/ui/image_processing_window.h"
#include "imaging/ui/processing_tool_panel.h"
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
    while (dirov::testing::PlaceFringePoints(main->workspace(), coef, 8, 0.5f, spokes) < 5000 &&
           spokes < 4096)
        spokes *= 2;
    main->tabs()->setCurrentIndex(dirov::core::TabIndex(dirov::core::MainTab::Aberration));
    auto* apply = frame.findChild<QPushButton*>(QStringLiteral("CmdApply"));
    for (auto _ : state) {
        apply->click();
        frame.repaint();
    }
    state.counters["points"] = main->workspace().fringes.totalPoints();
    dialogs.answer(dirov::platform::Answer::No);
}
BENCHMARK(ApplyAndRepaint)->Unit(benchmark::kMillisecond);

// The working coefficients of a fitted mirror, set directly: the plots read nothing else.
void PlotUpdate(benchmark::State& state, dirov::core::MainTab tab, const char* option,
                const char* button, int page) {
    dirov::platform::ScriptedDialogs dialogs;
    FrameWindow frame(dialogs);
    frame.resize(1366, 768);
    frame.show();
    MainWindow* main = frame.mainWindow();
    dirov::core::Workspace& ws = main->workspace();
    ws.ApertureCircle = {400, 300, 250};
    ws.ZernikeTopIndex = 24;
    const double coef[] = {0, 2.0, -1.0, 4.0, -1.5, 0.8, 0.6, -0.4, 1.2, 0.2, 0.1, -0.1, 0.05};
    for (std::size_t k = 0; k < std::size(coef); ++k) ws.ZernikeCoef[k] = coef[k];
    ws.StrehlRatio = 0.5;
    ws.GridSize = 128;  // the MTF transforms twice the last grid size
    main->tabs()->setCurrentIndex(dirov::core::TabIndex(tab));
    if (page >= 0) {
        for (QTabWidget* inner : main->tabs()->currentWidget()->findChildren<QTabWidget*>())
            inner->setCurrentIndex(page);
    }
    if (option) frame.findChild<QRadioButton*>(QString::fromUtf8(option))->click();
    auto* update = frame.findChild<QPushButton*>(QString::fromUtf8(button));
    for (auto _ : state) {
        update->click();
        frame.repaint();
    }
    if (!dialogs.messages().empty())
        state.SkipWithError(qPrintable(dialogs.messages().front().text));
    dialogs.answer(dirov::platform::Answer::No);
}
BENCHMARK_CAPTURE(PlotUpdate, WavefrontSurface128, dirov::core::MainTab::WaveFront,
                  "OptWavefrontGrid2", "Command9", 0)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlotUpdate, WavefrontMap128, dirov::core::MainTab::WaveFront, "OptWavefrontGrid2",
                  "Command9A", 1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlotUpdate, PsfMap256, dirov::core::MainTab::Psf, "OptPsfGrid2",
                  "CmdUpdatePsfMap", 0)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlotUpdate, PsfSurface256, dirov::core::MainTab::Psf, "OptPsfGrid2",
                  "CmdUpdatePsfSurface", 1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlotUpdate, Mtf256, dirov::core::MainTab::Mtf, nullptr, "Command11", -1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlotUpdate, Synthetic256, dirov::core::MainTab::Synthetic, "OptArtGrid2",
                  "CmdArt", 0)
    ->Unit(benchmark::kMillisecond);

// One brightness slider step on a 12-megapixel picture in the image processing window, up to
// the repainted result: the transform, the conversion for display and the repaint.
void ImageProcessingSliderStep12MP(benchmark::State& state) {
    dirov::platform::ScriptedDialogs dialogs;
    FrameWindow frame(dialogs);
    frame.resize(1366, 768);
    frame.show();
    QImage picture(4000, 3000, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) line[x] = qRgb(x % 256, y % 256, (x + y) % 256);
    }
    MainWindow* main = frame.mainWindow();
    main->transferImage(picture);
    main->showImageProcessing();
    auto* window = main->imageProcessingWindow();
    window->showTool(dirov::imaging::Tool::Brightness);
    QSlider* slider = window->toolPanel()->SliderBrightness;
    int position = 0;
    for (auto _ : state) {
        position = position == 40 ? -40 : 40;
        slider->setValue(position);
        QApplication::processEvents();  // the coalesced rerun
        window->repaint();
    }
    state.counters["runs"] = window->previewRuns();
    dialogs.answer(dirov::platform::Answer::No);
}
BENCHMARK(ImageProcessingSliderStep12MP)->Unit(benchmark::kMillisecond);

// Keeps each plot update's time (the median when repeated) to print it against its goal after
// the table, in wall-clock and CPU time (on a shared machine the wall clock also counts the
// time others' work holds the processor).
class PlotGoalReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const std::string name = run.run_name.str();
            if (run.error_occurred || name.rfind("PlotUpdate/", 0) != 0) continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (median || (run.run_type == Run::RT_Iteration && !m_times.contains(name)))
                m_times[name] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void printGoals() const {
        if (m_times.empty()) return;
        std::printf("\nPlot updates with their repaint (goal under 16 ms each):\n");
        for (const auto& [name, t] : m_times)
            std::printf("%-36s %6.1f ms wall  %6.1f ms CPU  %s\n", name.c_str(), t.first, t.second,
                        t.first < 16 ? "met" : (t.second < 16 ? "met in CPU time" : "NOT MET"));
    }

  private:
    std::map<std::string, std::pair<double, double>> m_times;  // milliseconds
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    PlotGoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printGoals();
    benchmark::Shutdown();
    return 0;
}
