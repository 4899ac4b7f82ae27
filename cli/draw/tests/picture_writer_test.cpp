// The command line's pictures are the windows' drawings: each PNG equals, pixel for pixel, what
// the tab (or the report window) draws for the same workspace, options and size.
#include "cli/draw/picture_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSlider>
#include <QSvgRenderer>
#include <QTabWidget>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "cli/cli.h"
#include "core/progress.h"
#include "core/testing/synthetic.h"
#include "core/workspace.h"
#include "core/zernike_fit.h"
#include "files/fringe_file.h"
#include "optics/ui/mtf_tab.h"
#include "optics/ui/psf_tab.h"
#include "optics/ui/synthetic_tab.h"
#include "optics/ui/wavefront_tab.h"
#include "platform/canvas.h"
#include "platform/scripted_dialogs.h"
#include "platform/window_capture.h"
#include "report/ui/report_window.h"
#include "session/session.h"

namespace dirov::cli::draw {
namespace {

// Fixture shared by the tests below: one QApplication for the whole suite, a fresh per-process
// directory with the fringe file m.frg for each test, and helpers that run the command line on
// that file and rebuild the same workspace for the windows to draw from.
class PictureWriterTest : public ::testing::Test {
  protected:
    // The picture writer is installed before any RunCli call so that plot, report and compare
    // --out draw through it; the QApplication is made once because drawing needs one, and is
    // skipped if another test already made it.
    static void SetUpTestSuite() {
        InstallPictureWriter();
        if (!QCoreApplication::instance()) {
            // These are static because QApplication keeps references to argc and argv, which must
            // stay valid for as long as the application lives.
            static int argc = 1;
            static char name[] = "picture_writer_test";
            static char* argv[] = {name, nullptr};
            static QApplication app(argc, argv);
        }
    }
    void SetUp() override {
        // The process id in the name keeps test processes running at the same time from sharing or
        // removing each other's files; TearDown deletes the whole directory.
        m_dir = std::filesystem::temp_directory_path() /
                ("dirov_cli_draw_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
        core::Workspace ws;
        std::array<double, 51> coef{};
        coef[0] = 25;
        coef[1] = 3;
        coef[3] = 2.5;
        coef[4] = 0.6;
        coef[7] = -0.3;
        coef[8] = -0.45;
        dirov::testing::PlaceFringePoints(ws, coef, 8, 0.5f, 20);
        ws.inputWavelengthText = "632.8";
        ws.outputWavelengthText = "632.8";
        ws.WavesPerFringe = 0.5f;
        // Every command-line run and every window drawing below reads this saved file, so both
        // sides start from the same fringe points.
        files::SaveFringeData(ws, path("m.frg"));
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    std::string path(const std::string& name) const { return (m_dir / name).string(); }

    // Rebuilds the workspace the window side works on: cells set up, m.frg loaded and the fit
    // applied with a progress that reports nothing, so the tab draws from the same fitted data the
    // command line read.
    core::Workspace engine() const {
        core::Workspace ws;
        ws.locale = core::NumberLocale::plain();
        core::InitializeCellsandPoints(ws);
        ws.ImageTitle = "m.frg";
        files::LoadFringeData(ws, path("m.frg"));
        core::NullProgress progress;
        core::ApplyFit(ws, progress);
        return ws;
    }
    // The PNG the command line writes for args (its --out added).
    QImage written(std::vector<std::string> args) {
        // The fringe file goes after the kind for plot and straight after the command otherwise;
        // for example {"plot","mtf","--f-number","6"} becomes
        // {"plot","mtf",<dir>/m.frg,"--f-number","6","--out",<dir>/out.png}.
        args.insert(args.begin() + (args[0] == "plot" ? 2 : 1), path("m.frg"));
        args.push_back("--out");
        args.push_back(path("out.png"));
        std::ostringstream out, err;
        // A failed run leaves no new out.png, so the picture read back is null or stale and the
        // comparisons that follow fail as well.
        EXPECT_EQ(RunCli(args, out, err), kExitOk) << err.str();
        // Converted to RGB32 because QImage equality also compares the format, and the format a
        // PNG loads in can differ from what a canvas holds.
        return QImage(QString::fromStdString(path("out.png")))
            .convertToFormat(QImage::Format_RGB32);
    }
    template <class T>
    static T* child(const QWidget& w, const QString& name) {
        T* c = w.findChild<T*>(name);
        EXPECT_NE(c, nullptr) << name.toStdString();
        return c;
    }
    static QImage rgb(const QImage& image) { return image.convertToFormat(QImage::Format_RGB32); }

    std::filesystem::path m_dir;
    platform::ScriptedDialogs m_dialogs;
    core::NullProgress m_progress;
};

// Each case pairs a set of command-line options with the tab actions that set the same options by
// hand, then requires the two pictures to match pixel for pixel.
TEST_F(PictureWriterTest, PlotPngsAreTheTabsDrawings) {
    struct Case {
        std::vector<std::string> args;
        std::function<QImage(session::Session&, platform::ScriptedDialogs&, core::Progress&)>
            window;
    };
    const Case cases[] = {
        {{"plot", "wavefront-map", "--grid", "32"},
         [](session::Session& s, platform::ScriptedDialogs& d, core::Progress& p) {
             optics::ui::WavefrontTab tab(s, d, p);
             child<QRadioButton>(tab, QStringLiteral("OptWavefrontGrid0"))->setChecked(true);
             tab.pages()->setCurrentIndex(1);
             tab.Command9_Click();
             return rgb(tab.mapCanvas()->picture());
         }},
        {{"plot", "wavefront-surface", "--rotation", "-30,10,5", "--relief", "3", "--back", "black",
          "--size", "300x200"},
         [](session::Session& s, platform::ScriptedDialogs& d, core::Progress& p) {
             optics::ui::WavefrontTab tab(s, d, p);
             child<QScrollBar>(tab, QStringLiteral("HScroll1"))->setValue(-30);
             child<QScrollBar>(tab, QStringLiteral("HScroll2"))->setValue(10);
             child<QScrollBar>(tab, QStringLiteral("HScroll3"))->setValue(5);
             child<QSlider>(tab, QStringLiteral("SliderRelief"))->setValue(3);
             child<QComboBox>(tab, QStringLiteral("Combo1"))->setCurrentIndex(1);
             // --size 300x200 is matched by resizing the surface canvas to 300 by 200 before
             // drawing.
             tab.surfaceCanvas()->resizePicture(300, 200);
             tab.Command9_Click();
             return rgb(tab.surfaceCanvas()->picture());
         }},
        {{"plot", "psf-map", "--psf-style", "grey", "--grid", "32"},
         [](session::Session& s, platform::ScriptedDialogs& d, core::Progress& p) {
             optics::ui::PsfTab tab(s, d, p);
             child<QRadioButton>(tab, QStringLiteral("OptPsfGrid0"))->setChecked(true);
             child<QRadioButton>(tab, QStringLiteral("OptPsfShowAs1"))->setChecked(true);
             tab.UpdatePsf_Click();
             return rgb(tab.mapCanvas()->picture());
         }},
        {{"plot", "psf-surface", "--psf-surface", "unity", "--back", "white"},
         [](session::Session& s, platform::ScriptedDialogs& d, core::Progress& p) {
             optics::ui::PsfTab tab(s, d, p);
             child<QRadioButton>(tab, QStringLiteral("OptPsfNormalize1"))->setChecked(true);
             tab.pages()->setCurrentIndex(optics::ui::PsfTab::SurfacePage);
             child<QComboBox>(tab, QStringLiteral("CmbPsfBackcolor"))->setCurrentIndex(0);
             tab.UpdatePsf_Click();
             return rgb(tab.surfaceCanvas()->picture());
         }},
        {{"plot", "mtf", "--f-number", "6"},
         [](session::Session& s, platform::ScriptedDialogs& d, core::Progress& p) {
             optics::ui::MtfTab tab(s, d, p);
             child<QLineEdit>(tab, QStringLiteral("Text4"))->setText(QStringLiteral("6"));
             tab.Command11_Click();
             return rgb(tab.plotCanvas()->picture());
         }},
        {{"plot", "synthetic", "--remove-synthetic", "tilt", "--colour", "0,128,255"},
         [](session::Session& s, platform::ScriptedDialogs& d, core::Progress& p) {
             optics::ui::SyntheticTab tab(s, d, p);
             child<QWidget>(tab, QStringLiteral("ChkArtRemove0"))->setProperty("checked", true);
             // The scripted dialog's colour answer is queued before the colour button is clicked,
             // so the tab gets 0,128,255 just as --colour gives it.
             d.chooseColorAnswer(QColor(0, 128, 255));
             tab.CmdColor_Click();
             tab.CmdArt_Click();
             return rgb(tab.syntheticCanvas()->picture());
         }},
        {{"plot", "ideal"},
         [](session::Session& s, platform::ScriptedDialogs& d, core::Progress& p) {
             optics::ui::SyntheticTab tab(s, d, p);
             tab.CmdIdeal_Click();
             return rgb(tab.idealCanvas()->picture());
         }},
    };
    // Each case gets its own workspace and session, so no state left by one tab reaches the next.
    for (const Case& c : cases) {
        const QImage cli = written(c.args);
        core::Workspace ws = engine();
        session::Session session(ws);
        const QImage window = c.window(session, m_dialogs, m_progress);
        // A message box during drawing means the tab reported a problem instead of drawing the
        // picture.
        EXPECT_TRUE(m_dialogs.messages().empty()) << c.args[1];
        ASSERT_FALSE(window.isNull()) << c.args[1];
        EXPECT_EQ(cli.size(), window.size()) << c.args[1];
        EXPECT_TRUE(cli == window) << c.args[1];
        // Every second pixel in each direction is sampled; more than two colours rules out two
        // equal blank pictures passing the comparison, such as a plain background with a single
        // frame colour.
        std::set<QRgb> colours;
        for (int y = 0; y < cli.height(); y += 2)
            for (int x = 0; x < cli.width(); x += 2) colours.insert(cli.pixel(x, y));
        EXPECT_GT(colours.size(), 2u) << c.args[1] << " is blank";
    }
}

// The report window is shown and updated, and its client area is captured to compare with the PNG
// the command line wrote for report.
TEST_F(PictureWriterTest, ReportPngIsTheReportWindow) {
    const QImage cli = written({"report"});
    core::Workspace ws = engine();
    session::Session session(ws);
    report::ui::ReportWindow window(session, m_dialogs);
    window.show();
    window.MnuUpdate_Click();
    EXPECT_TRUE(cli == rgb(platform::CaptureClientArea(window)));
}

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string fileText(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The share of pixels that differ clearly (beyond the smoothing of edges) between a and b.
double clearlyDifferent(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return 1;
    long long differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > 96 || std::abs(qGreen(p) - qGreen(q)) > 96 ||
                std::abs(qBlue(p) - qBlue(q)) > 96)
                ++differing;
        }
    return static_cast<double>(differing) / (a.width() * a.height());
}

// SVG pages hold the tab's drawing as shapes and text (cell maps as pictures within them), and
// shown at their size they look like the PNG.
TEST_F(PictureWriterTest, SvgPagesAreTheTabsDrawingsAsVectors) {
    // caption is text that must appear inside an SVG text element; holdsPicture says whether the
    // page embeds an image, as the cell map of psf-map does.
    struct Case {
        std::vector<std::string> args;
        QString caption;  // drawn as text
        bool holdsPicture;
    };
    const Case cases[] = {
        {{"plot", "mtf", "--f-number", "6"}, QStringLiteral("MODULATION"), false},
        {{"plot", "psf-map"}, QStringLiteral("\u03bb"), true},
        {{"plot", "wavefront-surface", "--size", "300x200"}, QStringLiteral("X"), false},
    };
    for (const Case& c : cases) {
        const std::string kind = c.args[1];
        const QImage png = written(c.args);
        // Copies the plot arguments, puts the fringe file after the kind and writes the SVG to
        // out.svg in the test directory instead of the PNG.
        std::vector<std::string> args = c.args;
        args.insert(args.begin() + 2, path("m.frg"));
        for (const char* a : {"--out", "out.svg"}) args.push_back(a);
        args.back() = path("out.svg");
        std::ostringstream out, err;
        ASSERT_EQ(RunCli(args, out, err), kExitOk) << err.str();
        const QString svg = QString::fromStdString(fileText(path("out.svg")));
        EXPECT_TRUE(svg.contains(QStringLiteral("<polyline")) ||
                    svg.contains(QStringLiteral("<path")))
            << kind;
        // Matches a text element whose content, before any nested tag, contains the caption;
        // escape makes characters such as the lambda literal.
        EXPECT_TRUE(svg.contains(QRegularExpression(QStringLiteral("<text[^>]*>[^<]*") +
                                                    QRegularExpression::escape(c.caption))))
            << kind;
        EXPECT_EQ(svg.contains(QStringLiteral("<image")), c.holdsPicture) << kind;

        QSvgRenderer renderer(QString::fromStdString(path("out.svg")));
        ASSERT_TRUE(renderer.isValid()) << kind;
        // Rendered onto a white picture of the PNG's size, so the SVG is scaled to the same pixels
        // and any unpainted area matches the plain background.
        QImage shown(png.size(), QImage::Format_RGB32);
        shown.fill(Qt::white);
        {
            QPainter p(&shown);
            renderer.render(&p);
        }
        // Fewer than 3% of the pixels may differ clearly between the vector rendering and the PNG.
        EXPECT_LT(clearlyDifferent(png, shown), 0.03) << kind;
    }
}

// PDF pages keep their text as text: the MTF page holds fonts and no picture, and the report
// page (its captions and plots) holds fonts too.
TEST_F(PictureWriterTest, PdfPagesAreVectors) {
    // A PDF is recognised by its %PDF- header; an embedded font file shows the text kept as text,
    // and no image object shows the MTF plot drawn as vectors.
    std::ostringstream out, err;
    ASSERT_EQ(RunCli({"plot", "mtf", path("m.frg"), "--out", path("mtf.pdf")}, out, err), kExitOk)
        << err.str();
    const std::string mtf = fileText(path("mtf.pdf"));
    EXPECT_EQ(mtf.substr(0, 5), "%PDF-");
    EXPECT_NE(mtf.find("/FontFile"), std::string::npos);
    EXPECT_EQ(mtf.find("/Subtype /Image"), std::string::npos);

    // The report page is only checked for fonts, since it may also hold pictures.
    ASSERT_EQ(RunCli({"report", path("m.frg"), "--out", path("report.pdf")}, out, err), kExitOk)
        << err.str();
    const std::string report = fileText(path("report.pdf"));
    EXPECT_EQ(report.substr(0, 5), "%PDF-");
    EXPECT_NE(report.find("/FontFile"), std::string::npos);
}

}  // namespace
}  // namespace dirov::cli::draw
