#pragma once
// File > Recent Files: the last eight images and fringe files opened or saved, newest first,
// remembered between runs. Choosing one asks the frame to open it.
#include <QObject>
#include <QStringList>

class QMenu;

namespace dirov::app {

class RecentFiles : public QObject {
    Q_OBJECT
  public:
    static constexpr int kMaxFiles = 8;
    // Fills `menu` with the remembered files.
    explicit RecentFiles(QMenu* menu, QObject* parent = nullptr);
    QStringList paths() const { return m_paths; }
    QMenu* menu() const { return m_menu; }

  public slots:
    void add(const QString& path);  // moves it to the top, drops the oldest beyond eight

  signals:
    void openRequested(const QString& path);

  private:
    void rebuild();
    QMenu* m_menu;
    QStringList m_paths;
};

}  // namespace dirov::app
