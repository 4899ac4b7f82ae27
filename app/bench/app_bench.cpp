// Start-up to a usable main window, "APPLY" on 5,000 points up to the repainted results, and
// each plot tab's update at its largest grid up to the repainted plot, and each plot drawn
// again as a large window is resized.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/frame_window.h"
#include "app/main_window.h"
#include "core/testing/synthetic.h"
#include "imaging/ui/image_processing_window.h"
#include "imaging/ui/processing_tool_panel.h"
#include "platform/picture_file.h"
#include "platform/picture_view.h"
#include "platform/plot_frame.h"
#include "platform/scripted_dialogs.h"
#include "platform/settings.h"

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
// Large: the plot grown in a 1920 x 1080 screen's window. Resizing: each step is that window
// resized by 40 pixels both ways (its whole layout and repaint) and the shown plot drawn again
// at its new size once the resize settles. Redrawing: the plot alone, its frame resized by 40
// pixels both ways, drawn again and repainted (what a settled resize costs the plot itself).
enum class Window { Laptop, Large, Resizing, Redrawing };

void PlotUpdate(benchmark::State& state, dirov::core::MainTab tab, const char* option,
                const char* button, int page, Window window = Window::Laptop) {
    dirov::platform::ScriptedDialogs dialogs;
    FrameWindow frame(dialogs);
    const bool resizing = window == Window::Resizing || window == Window::Redrawing;
    const QSize sizes[2] = {QSize(1880, 1010), QSize(1920, 1050)};
    frame.resize(window == Window::Laptop ? QSize(1366, 768) : sizes[1]);
    frame.show();
    MainWindow* main = frame.mainWindow();
    dirov::core::Workspace& ws = main->workspace();
    ws.ApertureCircle = {400, 300, 250};
    ws.ZernikeTopIndex = 24;
    ws.CoefficientsValid = true;  // as a fit of this image leaves them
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
    const auto plotFrames = frame.findChildren<dirov::platform::PlotFrame*>();
    const auto settle = [&] {
        QApplication::processEvents();  // the new layout
        for (dirov::platform::PlotFrame* f : plotFrames) f->applyPendingSize();
    };
    if (window != Window::Laptop) settle();
    if (resizing) update->click();
    std::vector<std::pair<dirov::platform::PlotFrame*, QSize>> shown;
    for (dirov::platform::PlotFrame* f : plotFrames)
        if (f->isVisible()) shown.emplace_back(f, f->size());
    int step = 0;
    for (auto _ : state) {
        if (window == Window::Redrawing) {
            const int less = ++step % 2 ? 40 : 0;
            for (auto& [f, size] : shown) {
                f->resize(size - QSize(less, less));
                f->applyPendingSize();
                f->repaint();
            }
            continue;
        }
        if (resizing) {
            frame.resize(sizes[++step % 2]);
            settle();
        } else {
            update->click();
        }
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
BENCHMARK_CAPTURE(PlotUpdate, LargeWavefrontSurface128, dirov::core::MainTab::WaveFront,
                  "OptWavefrontGrid2", "Command9", 0, Window::Large)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlotUpdate, LargeWavefrontMap128, dirov::core::MainTab::WaveFront,
                  "OptWavefrontGrid2", "Command9A", 1, Window::Large)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlotUpdate, LargePsfMap256, dirov::core::MainTab::Psf, "OptPsfGrid2",
                  "CmdUpdatePsfMap", 0, Window::Large)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlotUpdate, LargePsfSurface256, dirov::core::MainTab::Psf, "OptPsfGrid2",
                  "CmdUpdatePsfSurface", 1, Window::Large)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlotUpdate, LargeMtf256, dirov::core::MainTab::Mtf, nullptr, "Command11", -1,
                  Window::Large)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlotUpdate, LargeSynthetic256, dirov::core::MainTab::Synthetic, "OptArtGrid2",
                  "CmdArt", 0, Window::Large)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlotUpdate, ResizingWavefrontSurface128, dirov::core::MainTab::WaveFront,
                  "OptWavefrontGrid2", "Command9", 0, Window::Resizing)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlotUpdate, ResizingWavefrontMap128, dirov::core::MainTab::WaveFront,
                  "OptWavefrontGrid2", "Command9A", 1, Window::Resizing)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlotUpdate, ResizingPsfMap256, dirov::core::MainTab::Psf, "OptPsfGrid2",
                  "CmdUpdatePsfMap", 0, Window::Resizing)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlotUpdate, ResizingPsfSurface256, dirov::core::MainTab::Psf, "OptPsfGrid2",
                  "CmdUpdatePsfSurface", 1, Window::Resizing)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlotUpdate, ResizingMtf256, dirov::core::MainTab::Mtf, nullptr, "Command11", -1,
                  Window::Resizing)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlotUpdate, ResizingSynthetic256, dirov::core::MainTab::Synthetic, "OptArtGrid2",
                  "CmdArt", 0, Window::Resizing)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(PlotUpdate, RedrawingWavefrontSurface128, dirov::core::MainTab::WaveFront,
                  "OptWavefrontGrid2", "Command9", 0, Window::Redrawing)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlotUpdate, RedrawingWavefrontMap128, dirov::core::MainTab::WaveFront,
                  "OptWavefrontGrid2", "Command9A", 1, Window::Redrawing)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlotUpdate, RedrawingPsfMap256, dirov::core::MainTab::Psf, "OptPsfGrid2",
                  "CmdUpdatePsfMap", 0, Window::Redrawing)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlotUpdate, RedrawingPsfSurface256, dirov::core::MainTab::Psf, "OptPsfGrid2",
                  "CmdUpdatePsfSurface", 1, Window::Redrawing)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlotUpdate, RedrawingMtf256, dirov::core::MainTab::Mtf, nullptr, "Command11", -1,
                  Window::Redrawing)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlotUpdate, RedrawingSynthetic256, dirov::core::MainTab::Synthetic, "OptArtGrid2",
                  "CmdArt", 0, Window::Redrawing)
    ->Unit(benchmark::kMillisecond);

double residentMegabytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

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
    picture = QImage();  // the main window holds its own
    const double before = peakMegabytes();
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
    // Goals: under 20 ms per step (CPU time; wall time too on an idle machine), and the whole
    // program's peak memory under 150 MB.
    state.counters["peak_MB"] = peakMegabytes();
    // What the processing window added to the peak, and what the program holds after the steps.
    state.counters["window_MB"] = peakMegabytes() - before;
    state.counters["resident_MB"] = residentMegabytes();
    state.counters["goal_ms"] = 20;
    state.counters["goal_peak_MB"] = 150;
    dialogs.answer(dirov::platform::Answer::No);
}
BENCHMARK(ImageProcessingSliderStep12MP)->Unit(benchmark::kMillisecond);

// Redrawing the main window's 12-megapixel picture with its marks, up to the repaint: what
// each placed point costs.
void MarkedPictureRedraw12MP(benchmark::State& state) {
    dirov::platform::ScriptedDialogs dialogs;
    FrameWindow frame(dialogs);
    frame.resize(1366, 768);
    frame.show();
    MainWindow* main = frame.mainWindow();
    {
        QImage picture(4000, 3000, QImage::Format_RGB32);
        picture.fill(qRgb(90, 120, 150));
        main->transferImage(picture);
    }
    main->workspace().ApertureCircle = {2000, 1500, 1400};
    main->workspace().ObstructionCircle = {2000, 1500, 300};
    for (auto _ : state) {
        main->redrawImage();
        main->imageView()->canvas()->repaint();
    }
    state.counters["peak_MB"] = peakMegabytes();
    dialogs.answer(dirov::platform::Answer::No);
}
BENCHMARK(MarkedPictureRedraw12MP)->Unit(benchmark::kMillisecond);

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Loading a 12-megapixel BMP or JPEG, against PIL loading the same file in the same run
// (bench/pil_load.py): x_pil is the processor time of one load over PIL's, goal 1.1.
void PictureLoad12MP(benchmark::State& state, const char* format) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mirror.") + QString::fromUtf8(format));
    {
        QImage picture(4000, 3000, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = 0; x < picture.width(); ++x)
                line[x] = qRgb((x / 7 + y / 5) % 256, (x * y) % 251, (x + 3 * y) % 256);
        }
        if (std::strcmp(format, "bmp") == 0) {
            dirov::platform::PictureFile::saveBmp(picture, path);
        } else if (!picture.save(path, "JPEG", 90)) {
            state.SkipWithError("cannot write the JPEG file");
            return;
        }
    }
    const double start = cpuSeconds();
    for (auto _ : state) {
        std::optional<QImage> loaded = dirov::platform::PictureFile::load(path);
        benchmark::DoNotOptimize(loaded);
    }
    const double perLoad = (cpuSeconds() - start) / static_cast<double>(state.iterations());

    // The system's python3 first: python3-pil installs PIL for it.
    QProcess python;
    QString why;
    bool ran = false;
    for (const QString& interpreter :
         {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
        python.start(interpreter, {QStringLiteral(DIROV_SOURCE_DIR "/bench/pil_load.py"), path});
        ran = python.waitForFinished(300000) && python.exitStatus() == QProcess::NormalExit &&
              python.exitCode() == 0;
        if (ran) break;
        why = QString::fromUtf8(python.readAllStandardError()).trimmed();
        if (why.isEmpty()) why = interpreter + QStringLiteral(" did not run");
    }
    if (!ran) {
        state.SetLabel(("no PIL comparison: " + why).toStdString());
        return;
    }
    const double pil = QString::fromUtf8(python.readAllStandardOutput()).trimmed().toDouble();
    state.counters["pil_ms"] = pil * 1000;
    state.counters["x_pil"] = pil > 0 ? perLoad / pil : 0;
    state.counters["goal"] = 1.1;
}
BENCHMARK_CAPTURE(PictureLoad12MP, Bmp, "bmp")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PictureLoad12MP, Jpeg, "jpg")->Unit(benchmark::kMillisecond);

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
    // The windows remember things between runs: never in the user's own settings.
    QTemporaryDir settings;
    dirov::platform::UseSettingsFile(settings.filePath(QStringLiteral("settings.ini")));
    benchmark::Initialize(&argc, argv);
    PlotGoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printGoals();
    benchmark::Shutdown();
    return 0;
}
