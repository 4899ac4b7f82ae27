#pragma once
// The image processing window: its own copy of the picture, the "&Image Processing" menu that
// sets up the tool panel, opening and saving pictures, and the transfer of the result to the
// main window. The pictures and the tools are plain (ProcessingImages, RunTool); this window
// converts them to and from QImage and shows the result.
#include <QImage>
#include <QMainWindow>
#include <QTimer>
#include <functional>

#include "imaging/processing.h"

namespace dirov::platform {
class Dialogs;
class PictureView;
}  // namespace dirov::platform

namespace dirov::imaging::ui {

class ProcessingToolPanel;

class ImageProcessingWindow : public QMainWindow {
    Q_OBJECT
  public:
    // transfer receives the picture for analysis; it may throw dirov::Error to refuse it.
    using TransferHandler = std::function<void(const QImage&)>;
    ImageProcessingWindow(platform::Dialogs& dialogs, TransferHandler transfer,
                          QWidget* parent = nullptr);

    // Shows the window with a copy of picture (none: empty views).
    void openWith(const QImage& picture);
    // The same with a picture the caller keeps too: the window starts from it where it is.
    void openWith(std::shared_ptr<const PixelGrid> picture);

    ProcessingToolPanel* toolPanel() const { return m_panel; }
    platform::PictureView* resultView() const { return picResult; }
    const ProcessingImages& images() const { return m_images; }
    QImage resultPicture() const;
    int previewRuns() const { return m_previewRuns; }  // transforms run, for the slider tests

  public slots:
    void mnuOpen_Click();
    void mnuSaveAs_Click();
    void mnuTransfer_Click();
    void showTool(dirov::imaging::Tool tool);  // an item of the "&Image Processing" menu

  protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void buildMenus();
    void requestPreview(Tool tool);  // slider: coalesced to the latest position
    void runTool(Tool tool);
    void Command2_Click();  // "APPLY"
    void mnuUndo_Click();
    void showResult(bool keepScroll);
    void detachDisplay();
    void fitWindow();
    // The one command runner, with this window's wording for a picture too large for memory.
    bool runCommand(const std::function<void()>& work);  // false when work threw
    void open(const std::function<void()>& load);

    platform::Dialogs& m_dialogs;
    TransferHandler m_transfer;
    ProcessingImages m_images;
    ProcessingToolPanel* m_panel = nullptr;
    platform::PictureView* picResult = nullptr;
    QTimer m_previewTimer;
    Tool m_pendingTool = Tool::Brightness;
    int m_previewRuns = 0;
    QString m_folder;
};

}  // namespace dirov::imaging::ui
