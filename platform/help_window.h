#pragma once
// The help window: one page of fixed text printed into a picture inside a scrolled viewport.
// Modal; 11000 x 7500 twips, placed at a third of the free screen space. Each page is an
// ordered list of lines with a style. Colours are the 16-colour console palette: 9 light blue
// for titles and section titles, 12 light red for menu titles, 0 black for body text.
#include <QDialog>
#include <initializer_list>
#include <string>
#include <vector>

namespace dirov::platform {

class PictureView;

struct HelpLine {
    std::string text;
    bool bold = false;
    int color = 0;
};

struct HelpPage {
    std::string caption;  // the help window's caption
    std::string title;    // printed first, bold
    int titleColor = 9;
    std::vector<HelpLine> lines;
};

// Writes a page: sections and menu titles are set off by a blank line.
class PageBuilder {
  public:
    static constexpr int kTitleColor = 9;
    static constexpr int kMenuColor = 12;
    PageBuilder(std::string caption, std::string title);
    PageBuilder& section(const std::string& title);
    PageBuilder& menu(const std::string& title);
    PageBuilder& body(std::initializer_list<const char*> lines);
    HelpPage done() { return std::move(m_page); }

  private:
    void blank();
    HelpPage m_page;
};

class HelpWindow : public QDialog {
    Q_OBJECT
  public:
    explicit HelpWindow(QWidget* parent = nullptr);
    void showPage(const HelpPage& page);  // prints the page and shows the window
    const HelpPage& page() const { return m_page; }
    platform::PictureView* view() const { return picOuter; }

  private:
    void printPage();
    void placeOnScreen();
    HelpPage m_page;
    platform::PictureView* picOuter;
};

}  // namespace dirov::platform
