#pragma once
// The built-in help: each page is an ordered list of lines with a style. Colours are the
// 16-colour console palette: 9 light blue for titles and section titles, 12 light red for
// menu titles, 0 black for body text.
#include <string>
#include <vector>

namespace dirov::app {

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

// "Introduction", "MainWindow" or "Analysis"; any other topic gives an empty page.
HelpPage HelpPageFor(const std::string& topic);
// The page of the averaging window.
HelpPage AveragingHelpPage();

}  // namespace dirov::app
