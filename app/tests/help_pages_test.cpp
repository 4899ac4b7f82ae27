/*
 * Checks the help pages returned by HelpPageFor and AveragingHelpPage. Section headings are taken
 * to be the bold lines of colour 9 and are compared in order. Lines of colour 12 are counted as
 * menus, and plain lines must be colour 0. An unknown or empty topic must give an empty page, and
 * the averaging page must carry the warning about Apply.
 */
#include "app/help_pages.h"

#include <gtest/gtest.h>

#include "files/ui/average_window.h"

namespace dirov::app {
namespace {

using files::ui::AveragingHelpPage;
using platform::HelpLine;
using platform::HelpPage;

// Keeps page order and takes only lines that are both bold and colour 9, so bold lines of other
// colours are not counted as sections.
std::vector<std::string> SectionTitles(const HelpPage& page) {
    std::vector<std::string> titles;
    for (const HelpLine& line : page.lines)
        if (line.bold && line.color == 9) titles.push_back(line.text);
    return titles;
}

// The vectors are compared as wholes, so the count, order, spacing and punctuation of every title
// must match.
TEST(HelpPages, AnalysisPageHasOneSectionPerTabInOrder) {
    EXPECT_EQ(SectionTitles(HelpPageFor("Analysis")),
              (std::vector<std::string>{"-IMAGE tab", "-ABERRATION tab", "-ZERNIKE tab",
                                        "-WAVEFRONT tab", "-PSF (Point Spread Function)  tab.",
                                        "-MTF (Modulation Transfer Function) tab.",
                                        "-SYNTHETIC INTERFEROGRAM tab", "-NOTES tab"}));
}

TEST(HelpPages, MainWindowPageHasItsMenusAndToolboxes) {
    const HelpPage page = HelpPageFor("MainWindow");
    EXPECT_EQ(SectionTitles(page),
              (std::vector<std::string>{"APERTURE TOOLBOX", "OBSTRUCTION TOOLBOX",
                                        "FRINGE TRACING TOOLBOX", "AUTOMATIC PAGE", "SUSPECTS PAGE",
                                        "ANALISYS  TOOLBOX", "ANALISYS  TYPE"}));
    int menus = 0;
    // Any line of colour 12 counts, bold or not.
    for (const HelpLine& line : page.lines) menus += line.color == 12 ? 1 : 0;
    EXPECT_EQ(menus, 5);
    // A non-bold line of any colour other than 0 fails, and the streamed text names the line.
    for (const HelpLine& line : page.lines)
        if (!line.bold) {
            EXPECT_EQ(line.color, 0) << line.text;
        }
}

TEST(HelpPages, UnknownTopicGivesAnEmptyPage) {
    EXPECT_TRUE(HelpPageFor("Preferences").lines.empty());
    EXPECT_TRUE(HelpPageFor("").title.empty());
    EXPECT_EQ(HelpPageFor("Introduction").caption, "INTRODUCTION");
}

TEST(HelpPages, AveragingPageTellsNotToApplyAfterAveraging) {
    const HelpPage page = AveragingHelpPage();
    EXPECT_EQ(page.title, "  AVERAGE ZERNIKES");
    EXPECT_EQ(page.titleColor, 0);
    bool warns = false;
    for (const HelpLine& line : page.lines)
        warns = warns || line.text.find("do not click the <Apply>") != std::string::npos;
    EXPECT_TRUE(warns);
}

}  // namespace
}  // namespace dirov::app
