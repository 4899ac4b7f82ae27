/*
 * Keeps a newest-first list of absolute paths under one settings key and mirrors it into a menu.
 * The constructor loads and trims the list. add reorders it, stores it and rebuilds the menu. Each
 * rebuild clears the menu and recreates one action per path, and each action emits openRequested
 * with its own path.
 */
#include "app/recent_files.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

#include "platform/settings.h"

namespace dirov::app {

namespace {
const QString kKey = QStringLiteral("recentFiles");
}

RecentFiles::RecentFiles(QMenu* menu, QObject* parent) : QObject(parent), m_menu(menu) {
    // Stored settings may hold more than kMaxFiles entries. Trimming from the end drops the
    // oldest.
    m_paths = platform::OpenSettings()->value(kKey).toStringList();
    while (m_paths.size() > kMaxFiles) m_paths.removeLast();
    rebuild();
}

void RecentFiles::add(const QString& path) {
    // Using the absolute path makes a relative and a full name for one file count once. For
    // example, adding b to [a, b, c] gives [b, a, c].
    const QString full = QFileInfo(path).absoluteFilePath();
    m_paths.removeAll(full);
    m_paths.prepend(full);
    while (m_paths.size() > kMaxFiles) m_paths.removeLast();
    platform::OpenSettings()->setValue(kKey, m_paths);
    rebuild();
}

void RecentFiles::rebuild() {
    m_menu->clear();
    for (int k = 0; k < m_paths.size(); ++k) {
        // Doubling '&' shows it literally instead of marking a menu shortcut.
        const QString path = m_paths[k];
        // "&1 mirror.bmp": the number is the key; the whole path shows in the status bar.
        QAction* a = m_menu->addAction(QStringLiteral("&%1 %2").arg(k + 1).arg(
            QFileInfo(path).fileName().replace(u'&', QStringLiteral("&&"))));
        a->setObjectName(QStringLiteral("RecentFile%1").arg(k + 1));
        a->setStatusTip(QDir::toNativeSeparators(path));
        a->setToolTip(QDir::toNativeSeparators(path));
        connect(a, &QAction::triggered, this, [this, path] { emit openRequested(path); });
    }
    // An empty list disables the whole menu.
    m_menu->setEnabled(!m_paths.isEmpty());
}

}  // namespace dirov::app
