#include "app/edit_view_menus.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

#include "app/main_window.h"
#include "capture/ui/image_view_tools.h"
#include "platform/picture_view.h"
#include "session/session.h"

namespace dirov::app {

// Undo and Redo forward to the session. One refresh lambda keeps their enabled state and their
// "Undo <step>" texts current.
void BuildEditMenu(QMenuBar* bar, MainWindow* main) {
    QMenu* edit = bar->addMenu(QObject::tr("&Edit"));
    edit->setObjectName(QStringLiteral("mnuEdit"));
    Session& session = main->session();
    QAction* undo = edit->addAction(QObject::tr("&Undo"));
    undo->setObjectName(QStringLiteral("Undo"));
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    undo->setStatusTip(QObject::tr("Take back the last change to the circles or fringe points"));
    QAction* redo = edit->addAction(QObject::tr("&Redo"));
    redo->setObjectName(QStringLiteral("Redo"));
    redo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    redo->setStatusTip(QObject::tr("Make the change taken back again"));
    QObject::connect(undo, &QAction::triggered, &session, &Session::undo);
    QObject::connect(redo, &QAction::triggered, &session, &Session::redo);
    // The items name the step they act on and wait while a command runs.
    auto update = [undo, redo, &session] {
        const QUndoStack* stack = session.undoStack();
        // Enabled state comes from the session rather than the stack, so the session can hold the
        // items off even while the stack has steps.
        undo->setEnabled(session.canUndo());
        redo->setEnabled(session.canRedo());
        undo->setText(stack->canUndo() ? QObject::tr("&Undo %1").arg(stack->undoText())
                                       : QObject::tr("&Undo"));
        redo->setText(stack->canRedo() ? QObject::tr("&Redo %1").arg(stack->redoText())
                                       : QObject::tr("&Redo"));
    };
    QUndoStack* stack = session.undoStack();
    // The undo action is the context object, so these connections end when it is destroyed. The
    // refresh also runs just before the menu opens, and once at the end for the starting state.
    QObject::connect(stack, &QUndoStack::indexChanged, undo, update);
    QObject::connect(stack, &QUndoStack::cleanChanged, undo, update);
    QObject::connect(&session, &Session::busyChanged, undo, update);
    QObject::connect(edit, &QMenu::aboutToShow, undo, update);
    update();
}

void BuildViewMenu(QMenuBar* bar, MainWindow* main) {
    QMenu* view = bar->addMenu(QObject::tr("&View"));
    view->setObjectName(QStringLiteral("mnuView"));
    platform::PictureView* picture = main->imageView();
    // Each entry gives an item's text, object name, keys and a no-argument zoom slot. The null
    // slot marks "100 %", which needs setZoom(1) and so gets a lambda instead.
    const struct {
        const char* text;
        const char* name;
        QList<QKeySequence> keys;
        void (platform::PictureView::*slot)();
    } items[] = {
        {"&Fit to window",
         "FitToWindow",
         {QKeySequence(Qt::CTRL | Qt::Key_0)},
         &platform::PictureView::fitToWindow},
        {"&100 %", "ActualSize", {QKeySequence(Qt::CTRL | Qt::Key_1)}, nullptr},
        {"Zoom &In",
         "ZoomIn",
         {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)},
         &platform::PictureView::zoomIn},
        {"Zoom &Out",
         "ZoomOut",
         {QKeySequence(Qt::CTRL | Qt::Key_Minus)},
         &platform::PictureView::zoomOut},
    };
    for (const auto& item : items) {
        QAction* a = view->addAction(QObject::tr(item.text));
        a->setObjectName(QString::fromUtf8(item.name));
        a->setShortcuts(item.keys);
        if (item.slot)
            QObject::connect(a, &QAction::triggered, picture, item.slot);
        else
            QObject::connect(a, &QAction::triggered, picture, [picture] { picture->setZoom(1); });
    }
}

// Adds two permanent labels to the status bar. One shows the cursor position in image pixels. The
// other shows the zoom and fringe point counts.
void InstallImageStatus(QStatusBar* bar, MainWindow* main) {
    auto* position = new QLabel(bar);
    position->setObjectName(QStringLiteral("StatusPosition"));
    position->setMinimumWidth(150);
    auto* state = new QLabel(bar);
    state->setObjectName(QStringLiteral("StatusMarks"));
    bar->addPermanentWidget(position);
    bar->addPermanentWidget(state);
    QObject::connect(main->imageInput(), &capture::ui::ImageViewInput::cursorMoved, position,
                     [position](double x, double y, bool onImage) {
                         position->setText(onImage ? QObject::tr("X %1  Y %2 px")
                                                         .arg(static_cast<long>(x))
                                                         .arg(static_cast<long>(y))
                                                   : QString());
                     });
    // With no image the label is cleared. Otherwise, a zoom of 0.5 shows "Zoom 50 %", and
    // activeFringe 0 shows as fringe 1.
    auto update = [state, main] {
        const core::Workspace& ws = main->workspace();
        if (!ws.ImageLoaded) {
            state->clear();
            return;
        }
        state->setText(QObject::tr("Zoom %1 %   Active fringe %2: %3 points   All fringes: %4 "
                                   "points")
                           .arg(std::lround(main->imageView()->zoom() * 100))
                           .arg(ws.activeFringe + 1)
                           .arg(ws.fringes.FringePointCount(ws.activeFringe))
                           .arg(ws.fringes.totalPoints()));
    };
    Session& session = main->session();
    // Refreshed when marks change, when the workspace is reset, when the zoom changes, and once
    // now.
    for (auto changed : {&Session::marksChanged, &Session::workspaceReset})
        QObject::connect(&session, changed, state, update);
    QObject::connect(main->imageView(), &platform::PictureView::zoomChanged, state, update);
    update();
}

}  // namespace dirov::app
