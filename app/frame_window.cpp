#include "app/frame_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QStatusBar>

#include "app/main_menu.h"
#include "app/main_window.h"

namespace dirov::app {

FrameWindow::FrameWindow(platform::Dialogs& dialogs, QWidget* parent)
    : QMainWindow(parent), m_main(new MainWindow(dialogs, this)) {
    setObjectName(QStringLiteral("FrameWindow"));
    setWindowTitle(QString::fromUtf8(kFrameCaption));
    setCentralWidget(m_main);
    BuildMainMenu(menuBar(), m_main, this);
    statusBar()->setSizeGripEnabled(true);
    // The main window's own caption (the image's name, the mouse position) shows in ours.
    connect(m_main, &QWidget::windowTitleChanged, this, [this](const QString& caption) {
        setWindowTitle(caption.isEmpty() ? QString::fromUtf8(kFrameCaption)
                                         : QString::fromUtf8(kFrameCaption) + QStringLiteral(" - [") + caption + u']');
    });
    resize(1366, 768);
}

void FrameWindow::closeEvent(QCloseEvent* event) {
    if (!m_main->queryClose()) {
        event->ignore();  // Yes: stay open so that the user can save with the File menu
        return;
    }
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible()) w->close();
    event->accept();
}

}  // namespace dirov::app
