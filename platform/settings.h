#pragma once
// What the program remembers between runs (preferences, window geometry, recent files, last
// folders, the operator and instrument of the notes), in the user's configuration folder.
// Tests point it at a scratch file first, so that no test reads or writes the user's settings.
#include <QSettings>
#include <QString>
#include <memory>

namespace dirov::platform {

std::unique_ptr<QSettings> OpenSettings();
// Every later OpenSettings reads and writes this INI file instead (tests).
void UseSettingsFile(const QString& path);

// The folder of the last file of a kind ("images", "data") that was opened or saved; empty
// before the first.
QString LastFolder(const QString& kind);
void RememberFolder(const QString& kind, const QString& filePath);

}  // namespace dirov::platform
