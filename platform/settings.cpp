/*
 * Opens QSettings in INI format, either on a file a test has chosen or in the per-user store. It
 * keeps last-used folders under "folders/<kind>", and each call opens a new QSettings object.
 */
#include "platform/settings.h"

#include <QFileInfo>

namespace dirov::platform {

namespace {

// A function-local static is created on first use. While it is empty, OpenSettings uses the
// per-user store.
QString& SettingsFile() {
    static QString path;
    return path;
}

}  // namespace

std::unique_ptr<QSettings> OpenSettings() {
    if (!SettingsFile().isEmpty())
        return std::make_unique<QSettings>(SettingsFile(), QSettings::IniFormat);
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                       QStringLiteral("DirovAzider"),
                                       QStringLiteral("DirovAzider"));
}

void UseSettingsFile(const QString& path) { SettingsFile() = path; }

QString LastFolder(const QString& kind) {
    return OpenSettings()->value(QStringLiteral("folders/") + kind).toString();
}

void RememberFolder(const QString& kind, const QString& filePath) {
    if (filePath.isEmpty()) return;
    // Stores the absolute folder of the file, not the file itself. An empty path is ignored.
    OpenSettings()->setValue(QStringLiteral("folders/") + kind, QFileInfo(filePath).absolutePath());
}

}  // namespace dirov::platform
