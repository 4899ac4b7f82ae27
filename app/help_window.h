#pragma once
// The help window: one page of fixed text printed into a picture inside a scrolled viewport.
// Modal; 11000 x 7500 twips, placed at a third of the free screen space.
#include <QDialog>

#include "app/help_pages.h"

namespace dirov::platform {
class PictureView;
}

namespace dirov::app {

class HelpWindow : public QDialog {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);
    // Prints the page of a topic ("Introduction", "MainWindow", "Analysis") and shows the window.
    void showTopic(const QString& topic);
    void showPage(const HelpPage& page);
    const HelpPage& page() const { return m_page; }
    platform::PictureView* view() const { return picOuter; }

private:
    void printPage();
    void placeOnScreen();
    HelpPage m_page;
    platform::PictureView* picOuter;
};

}  // namespace dirov::app
