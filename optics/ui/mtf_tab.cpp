/*
 * Builds the MTF tab: a plot canvas, an F-number field and an "Update MTF" button. A click runs
 * UpdateMtf inside the session's plot command, draws the result and keeps it, so the plot frame
 * can draw it again at a new size. The cutoff frequency and NS saved at draw time drive the mouse
 * read-out through the event filter. A workspace reset clears the plot, the read-out and the
 * stored result, and the session's busy signal disables the button.
 */
#include "optics/ui/mtf_tab.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/workspace.h"
#include "optics/mtf.h"
#include "platform/canvas.h"
#include "platform/palette16.h"
#include "platform/plot_drawing.h"
#include "platform/plot_frame.h"
#include "platform/plot_support.h"
#include "session/session.h"

namespace dirov::optics::ui {

using platform::ConsoleColor;
using platform::NewPlotCanvas;
using session::RunPlotCommand;

MtfTab::MtfTab(Session& session, platform::Dialogs& dialogs, core::Progress& progress,
               QWidget* parent)
    : QWidget(parent), m_session(session), m_dialogs(dialogs), m_progress(progress) {
    Label42 = new QLabel(this);
    Label42->setObjectName(QStringLiteral("Label42"));
    PictureMTF = NewPlotCanvas("PictureMTF", 680, 470, this);
    // Mouse tracking delivers move events even with no button held, and the filter installed on
    // this widget turns them into the read-out.
    PictureMTF->setMouseTracking(true);
    PictureMTF->installEventFilter(this);
    Text4 = new QLineEdit(QStringLiteral("0"), this);
    Text4->setObjectName(QStringLiteral("Text4"));
    Text4->setMaximumWidth(80);
    Command11 = new QPushButton(QStringLiteral("Update MTF"), this);
    Command11->setObjectName(QStringLiteral("Command11"));
    connect(Command11, &QPushButton::clicked, this, &MtfTab::Command11_Click);

    auto* controls = new QVBoxLayout;
    controls->addWidget(new QLabel(QStringLiteral("Enter Apert.Ratio (F-number)"), this));
    controls->addWidget(Text4);
    controls->addSpacing(12);
    controls->addWidget(Command11);
    controls->addStretch();
    auto* plot = new QVBoxLayout;
    plot->addWidget(Label42);
    auto* frame = new platform::PlotFrame(PictureMTF, this);
    // Runs when the frame is resized: draws the stored result again if there is one and reports
    // whether there was anything to draw.
    frame->setRedraw([this] {
        if (m_mtf) drawPlot(*m_mtf);
        return m_mtf.has_value();
    });
    plot->addWidget(frame, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(plot, 1);
    layout->addLayout(controls);
    // A reset workspace makes the plotted result stale, so it is dropped rather than drawn again.
    connect(&m_session, &Session::workspaceReset, this, &MtfTab::clearPlots);
    connect(&m_session, &Session::busyChanged, this, &MtfTab::setBusy);
}

QString MtfTab::readout() const { return Label42->text(); }

void MtfTab::Command11_Click() {
    core::Workspace& ws = m_session.workspace();
    const std::string ratio = Text4->text().toStdString();
    optics::MtfResult mtf;
    // RunPlotCommand reports whether the lambda ran to its end; stale coefficients stop it before
    // UpdateMtf, and on any failure the earlier plot and m_mtf stay as they were.
    const bool ran = RunPlotCommand(m_session, m_dialogs, [&] {
        core::RequireCurrentCoefficients(ws);
        mtf = optics::UpdateMtf(ws, ratio, m_progress);
    });
    if (!ran) return;
    // Drawn from the local copy before that copy is moved into m_mtf.
    drawPlot(mtf);
    m_mtf = std::move(mtf);
}

void MtfTab::drawPlot(const optics::MtfResult& mtf) {
    // The box spans 0 to NS/2 frequency samples across and 0 to 1 modulation up; the scale adds
    // margins around it for the labels and titles drawn outside the box.
    const double half = mtf.NS / 2.0;
    PictureMTF->setBackColor(Qt::white);
    PictureMTF->setScale(-0.07 * half, 1.1, 1.07 * half, -0.15);
    PictureMTF->clear();
    drawFrame(half, mtf);
    platform::DrawMtfCurves(*PictureMTF, mtf, 2);
    PictureMTF->refresh();
    // Kept for the read-out, which only runs while m_ns is non-zero.
    CutoffFrequency = mtf.CutoffFrequency;
    m_ns = mtf.NS;
}

void MtfTab::drawFrame(double half, const optics::MtfResult& mtf) {
    const QColor grid(200, 200, 200);
    // Four grey lines at each fifth of both axes, e.g. modulation 0.2 to 0.8.
    for (int k = 1; k <= 4; ++k) {
        PictureMTF->line(0, 0.2 * k, half, 0.2 * k, grid);
        PictureMTF->line(half * 0.2 * k, 0, half * 0.2 * k, 1, grid);
    }
    PictureMTF->box(0, 1, half, 0, Qt::black, false);
    PictureMTF->setForeColor(Qt::black);
    const double lineHeight = PictureMTF->textHeight();
    const auto& modulation = optics::MtfModulationLabels();
    for (std::size_t k = 0; k < modulation.size(); ++k) {
        const QString text = QString::fromStdString(modulation[k]);
        // Each modulation label is right-aligned just left of the axis at its fifth, offset by
        // half a line height.
        PictureMTF->drawText(-PictureMTF->textWidth(text) - 0.01 * half,
                             0.2 * static_cast<double>(k) + lineHeight / 2, text);
    }
    const auto frequencies =
        optics::MtfFrequencyLabels(mtf.CutoffFrequency, m_session.workspace().locale);
    // Frequency labels start at the first fifth (k + 1), centred under each grid line just below
    // the axis.
    for (std::size_t k = 0; k < frequencies.size(); ++k) {
        const QString text = QString::fromStdString(frequencies[k]);
        PictureMTF->drawText(
            half * 0.2 * static_cast<double>(k + 1) - PictureMTF->textWidth(text) / 2, -0.01, text);
    }
    const QString modulationTitle = QStringLiteral("MODULATION ");
    PictureMTF->drawText(0.01 * half, 1.1 - 0.005, modulationTitle);
    const QString frequencyTitle =
        QString::fromStdString(optics::MtfFrequencyTitle(mtf.CutoffFrequency));
    PictureMTF->drawText(half / 2 - PictureMTF->textWidth(frequencyTitle) / 2, -0.01 - lineHeight,
                         frequencyTitle);
    const std::pair<const char*, QColor> legend[] = {{"BLACK=IDEAL  ", Qt::black},
                                                     {"BLUE  =SAG. ", ConsoleColor(9)},
                                                     {"RED    =TANG ", ConsoleColor(12)}};
    // Legend entries stack downwards from near the top, one line height apart, each ending at 0.98
    // of the axis width.
    double y = 0.98;
    for (const auto& [text, colour] : legend) {
        PictureMTF->setForeColor(colour);
        const QString caption = QString::fromUtf8(text);
        PictureMTF->drawText(half * 0.98 - PictureMTF->textWidth(caption), y, caption);
        y -= lineHeight;
    }
    // Restores black so text drawn later does not take the last legend colour.
    PictureMTF->setForeColor(Qt::black);
}

bool MtfTab::eventFilter(QObject* watched, QEvent* event) {
    // Only moves over the canvas count, and only while a plot is shown.
    if (watched == PictureMTF && event->type() == QEvent::MouseMove && m_ns > 0) {
        const QPointF p = static_cast<QMouseEvent*>(event)->position();
        const double X = PictureMTF->toUserX(p.x());
        const double Y = PictureMTF->toUserY(p.y());
        Label42->setText(QString::fromStdString(
            optics::MtfReadout(X, Y, CutoffFrequency, m_ns, m_session.workspace().locale)));
    }
    // The event is always passed on, so the canvas still receives it.
    return QWidget::eventFilter(watched, event);
}

void MtfTab::clearPlots() {
    PictureMTF->clear();
    Label42->clear();
    // A zero m_ns stops the read-out, and an empty m_mtf makes the frame's redraw report nothing
    // to draw.
    m_ns = 0;
    m_mtf.reset();
}

// Disabling the button while the session is busy keeps it from being clicked during a run.
void MtfTab::setBusy(bool busy) { Command11->setEnabled(!busy); }

}  // namespace dirov::optics::ui
