#pragma once
// A results tab whose plots are not part of this build: its inner pages and commands are
// shown, the commands disabled with a note, so nothing pretends to work.
#include <QStringList>
#include <QWidget>

namespace dirov::app {

class PendingPlotTab : public QWidget {
    Q_OBJECT
public:
    PendingPlotTab(const QString& what, const QStringList& innerPages, const QStringList& commands,
                   QWidget* parent = nullptr);
};

}  // namespace dirov::app
