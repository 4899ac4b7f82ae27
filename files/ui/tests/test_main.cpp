// One QApplication for the whole test program; Qt allows only one per process.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include "platform/settings.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The windows remember things between runs: never in the user's own settings.
    QTemporaryDir settings;
    dirov::platform::UseSettingsFile(settings.filePath(QStringLiteral("settings.ini")));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
