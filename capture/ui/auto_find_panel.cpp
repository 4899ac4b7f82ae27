/*
 * Wires four buttons to the automatic finders. Each handler fetches the clean picture through the
 * callback and refuses a null one with an InputError. It then wraps the picture for the finders
 * and changes the workspace through the session, all inside platform::RunCommand, which is handed
 * the dialogs. Find Aperture and Find Obstruction search first, then store the circle in one marks
 * edit and tell the session which circle was found. Auto Start Points places the found points
 * inside a marks group. Trace All runs TraceAll inside a single marks edit, using the progress
 * object from the callback.
 */
#include "capture/ui/auto_find_panel.h"

#include <QGridLayout>
#include <QPushButton>

#include "capture/aperture_finder.h"
#include "capture/circle_marking.h"
#include "capture/fringe_finder.h"
#include "capture/trace_all.h"
#include "core/error.h"
#include "platform/command_runner.h"
#include "session/session.h"

namespace dirov::capture::ui {

namespace {

// The picture as the finders read it; white off the picture. The copy shares its pixels.
Picture PictureOf(const QImage& picture) {
    // Converting to RGB32 first lets the lambda read each pixel as one QRgb per scan-line entry,
    // whatever format the loaded picture had; the lambda holds this converted image by value.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    return {[rgb](int x, int y) -> std::uint32_t {
                if (x < 0 || y < 0 || x >= rgb.width() || y >= rgb.height()) return 0xFFFFFF;
                const QRgb c = reinterpret_cast<const QRgb*>(rgb.constScanLine(y))[x];
                // Repacks the colour with red in the low byte, green next and blue in bits 16 to
                // 23, so red 10, green 20, blue 30 becomes 0x1E140A.
                return static_cast<std::uint32_t>(qRed(c)) |
                       static_cast<std::uint32_t>(qGreen(c)) << 8 |
                       static_cast<std::uint32_t>(qBlue(c)) << 16;
            },
            rgb.width(), rgb.height()};
}

// Every command calls this before any finder runs, so a missing picture becomes an InputError
// thrown inside RunCommand rather than a search over an empty image.
void CheckPicture(const QImage& picture) {
    if (picture.isNull()) throw InputError("You must first load an Interferogram image !");
}

}  // namespace

AutoFindPanel::AutoFindPanel(Session& session, platform::Dialogs& dialogs,
                             std::function<QImage()> cleanPicture,
                             std::function<core::Progress&()> progress, QWidget* parent)
    : QWidget(parent),
      m_session(session),
      m_dialogs(dialogs),
      m_cleanPicture(std::move(cleanPicture)),
      m_progress(std::move(progress)) {
    setObjectName(QStringLiteral("AutoFindPanel"));
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Creates one push button parented to the panel, puts it in the given grid cell and connects
    // its click to the given member slot.
    auto add = [&](const char* name, const QString& caption, const QString& tip, int row, int col,
                   void (AutoFindPanel::*slot)()) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromUtf8(name));
        b->setToolTip(tip);
        layout->addWidget(b, row, col);
        connect(b, &QPushButton::clicked, this, slot);
    };
    add("CmdFindAperture", QStringLiteral("Find Aperture"),
        tr("Finds the bright disc in the picture and sets the aperture circle"), 0, 0,
        &AutoFindPanel::findAperture);
    add("CmdFindObstruction", QStringLiteral("Find Obstruction"),
        tr("Finds the dark central obstruction inside the aperture"), 0, 1,
        &AutoFindPanel::findObstruction);
    add("CmdAutoStartPoints", QStringLiteral("Auto Start Points"),
        tr("Places one starting point on each dark fringe, ready for autotracing"), 1, 0,
        &AutoFindPanel::autoStartPoints);
    add("CmdTraceAll", QStringLiteral("Trace All"),
        tr("Finds the aperture if none, the fringes and their order, and traces them all"), 1, 1,
        &AutoFindPanel::traceAll);
}

void AutoFindPanel::findAperture() {
    platform::RunCommand(m_dialogs, [&] {
        const QImage picture = m_cleanPicture();
        CheckPicture(picture);
        // The search runs before the edit, so a finder that throws leaves the marks untouched.
        const core::Circle c = FindAperture(PictureOf(picture));
        m_session.editMarks("Find Aperture", [&](core::Workspace& ws) {
            StoreFoundCircle(ws, CircleKind::Aperture, c);
        });
        // Reached only when the edit returned without throwing.
        m_session.circleFound(CircleKind::Aperture);
    });
}

void AutoFindPanel::findObstruction() {
    platform::RunCommand(m_dialogs, [&] {
        const QImage picture = m_cleanPicture();
        CheckPicture(picture);
        // The obstruction search is given the aperture circle as it currently stands in the
        // workspace.
        const core::Circle c =
            FindObstruction(PictureOf(picture), m_session.workspace().ApertureCircle);
        m_session.editMarks("Find Obstruction", [&](core::Workspace& ws) {
            StoreFoundCircle(ws, CircleKind::Obstruction, c);
        });
        m_session.circleFound(CircleKind::Obstruction);
    });
}

void AutoFindPanel::autoStartPoints() {
    platform::RunCommand(m_dialogs, [&] {
        const QImage picture = m_cleanPicture();
        CheckPicture(picture);
        const FringeSearch found =
            FindFringeStarts(m_session.workspace(), PictureOf(picture).pixel);
        // Placed as if clicked, so that "Perform  AUTOTRACING" numbers and traces them; the
        // whole placing is one step of the history.
        m_session.beginMarksGroup("Auto Start Points");
        // If beginning autotracing or any placement throws, the group is still closed before the
        // error propagates, so begin and end stay paired.
        try {
            m_session.beginAutoTracing();
            for (const core::ImagePoint& p : found.starts) m_session.placeStartPoint(p.x, p.y);
        } catch (...) {
            m_session.endMarksGroup();
            throw;
        }
        m_session.endMarksGroup();
    });
}

void AutoFindPanel::traceAll() {
    // A busy session ignores the click outright, without RunCommand and without any message.
    if (m_session.busy()) return;
    platform::RunCommand(m_dialogs, [&] {
        const QImage picture = m_cleanPicture();
        CheckPicture(picture);
        const Picture pic = PictureOf(picture);
        // The whole trace is one marks edit; the progress object is fetched from the callback at
        // this moment.
        m_session.editMarks("Trace All",
                            [&](core::Workspace& ws) { TraceAll(ws, pic, m_progress()); });
    });
}

}  // namespace dirov::capture::ui
