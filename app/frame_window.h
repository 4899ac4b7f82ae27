#pragma once
// The outer window of the program; the main window lives inside it.
#include <QMainWindow>

namespace dirov::app {

inline constexpr const char* kFrameCaption = "DirovAzider  [Interferogram Analysis Software]";

class FrameWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit FrameWindow(QWidget* parent = nullptr);
};

}  // namespace dirov::app
