/*
 * Builds a placeholder results tab. Each plot is a framed label saying it will be drawn later. The
 * label stands alone, or there is one per named inner page inside an inner tab widget. Below it
 * sits a right-aligned row of disabled command buttons, each with the same tooltip.
 */
#include "app/pending_plot_tab.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/program_texts.h"

namespace dirov::app {

namespace {
// The Base background and PlaceholderText colour make the label read as an empty plot area. The
// background role only paints because auto-fill is turned on.
QWidget* EmptyPlot(const QString& what, QWidget* parent) {
    auto* plot = new QLabel(QObject::tr("%1 will be drawn here in a later version.").arg(what), parent);
    plot->setAlignment(Qt::AlignCenter);
    plot->setFrameShape(QFrame::StyledPanel);
    plot->setFrameShadow(QFrame::Sunken);
    plot->setBackgroundRole(QPalette::Base);
    plot->setAutoFillBackground(true);
    plot->setForegroundRole(QPalette::PlaceholderText);
    return plot;
}
}  // namespace

PendingPlotTab::PendingPlotTab(const QString& what, const QStringList& innerPages, const QStringList& commands,
                               QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    // With no inner pages the single label gets stretch 1, so it fills the space above the button
    // row.
    if (innerPages.isEmpty()) {
        layout->addWidget(EmptyPlot(what, this), 1);
    } else {
        auto* inner = new QTabWidget(this);
        for (const QString& page : innerPages) inner->addTab(EmptyPlot(what, inner), page);
        layout->addWidget(inner, 1);
    }
    auto* row = new QHBoxLayout;
    // The stretch ahead of the buttons pushes them to the right edge. An empty command list leaves
    // the row empty.
    row->addStretch();
    for (const QString& caption : commands) {
        auto* b = new QPushButton(caption, this);
        b->setEnabled(false);
        b->setToolTip(QString::fromUtf8(kLaterVersion));
        row->addWidget(b);
    }
    layout->addLayout(row);
}

}  // namespace dirov::app
