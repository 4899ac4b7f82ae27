#pragma once
// The one-page graphical report, "DirovAzider  Report": the test's figures and the user's
// notes on the left, the synthetic interferogram and the MTF in the middle, the wavefront surface
// with its legend, the PSF map and the PSF surface on the right. Every update recomputes the plots
// from the workspace; before any "APPLY" the page says so instead of drawing empty plots. "&Print"
// fits the page to the paper through the printer, "&Save as Bitmap" writes the whole window as a
// BMP.
#include <QWidget>
#include <functional>
#include <map>
#include <memory>

#include "platform/printer.h"
#include "session/forward.h"

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QMenuBar;

namespace dirov::report::ui {

class ReportWindow : public QWidget {
    Q_OBJECT
  public:
    using PrinterSource = platform::PrinterSource;

    ReportWindow(session::Session& session, platform::Dialogs& dialogs, QWidget* parent = nullptr);
    ~ReportWindow() override;
    void setPrinterSource(PrinterSource source) { m_printerSource = std::move(source); }
    const platform::Printer* lastPrinter() const { return m_lastPrinter.get(); }

    // The value shown beside a caption ("Peak to Valley", "DATE", ...); empty when unknown.
    QString field(const QString& caption) const;
    QString notice() const;  // the page's message when there is nothing to plot
    platform::Canvas* syntheticCanvas() const { return Picture7; }
    platform::Canvas* wavefrontCanvas() const { return Picture2; }
    platform::Canvas* psfCanvas() const { return Picture3; }
    platform::Canvas* mtfCanvas() const { return Picture4; }
    platform::Canvas* psfSurfaceCanvas() const { return Picture5; }
    platform::Canvas* legendCanvas() const { return Picture6; }

  public slots:
    void MnuUpdate_Click();
    void PrintFull_Click();
    void PrintPart_Click();
    void SaveBitmap_Click();

  private:
    QMenuBar* buildMenuBar();
    QGridLayout* buildFigureColumn();
    void buildPlotColumns(QHBoxLayout* page);
    void print(bool fullPage);
    void clearPlots();
    void drawPlots();
    QLabel* addField(QGridLayout* grid, int row, const QString& caption);
    session::Session& m_session;
    platform::Dialogs& m_dialogs;
    PrinterSource m_printerSource;
    std::unique_ptr<platform::Printer> m_lastPrinter;
    std::map<QString, QLabel*> m_fields;
    QLabel* m_notice = nullptr;
    platform::Canvas* Picture2 = nullptr;  // wavefront surface
    platform::Canvas* Picture3 = nullptr;  // PSF map
    platform::Canvas* Picture4 = nullptr;  // MTF
    platform::Canvas* Picture5 = nullptr;  // PSF surface
    platform::Canvas* Picture6 = nullptr;  // wavefront legend
    platform::Canvas* Picture7 = nullptr;  // synthetic interferogram
};

}  // namespace dirov::report::ui
