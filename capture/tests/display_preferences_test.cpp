/*
 * Tests the parsing of the point spacing text and the all-or-nothing storing of display
 * preferences. ChoicesFrom turns stored Preferences into editable choices. StorePreferences checks
 * the whole set before writing any of it back to the workspace.
 */
#include "capture/display_preferences.h"

#include <gtest/gtest.h>

#include "core/error.h"

namespace dirov::capture {
namespace {

TEST(DisplayPreferences, PointSpacingAcceptsWholeNumbersInRangeOnly) {
    const struct {
        const char* text;
        int expected;
    } good[] = {{"5", 5}, {"100", 100}, {" 20 ", 20}, {"050", 50}};
    for (const auto& c : good) EXPECT_EQ(ParsePointSpacing(c.text), c.expected) << c.text;
    // Signs, decimals, exponents, hex and trailing text are refused, and so are 4 and 101, just
    // outside the range.
    for (const char* bad :
         {"", "  ", "4", "0", "101", "1000", "-5", "+5", "2.5", "abc", "1e2", "20x", "0x10"})
        EXPECT_THROW(ParsePointSpacing(bad), InputError) << bad;
}

TEST(DisplayPreferences, StoresEveryChoiceOrNothing) {
    core::Workspace ws;
    PreferenceChoices c = ChoicesFrom(ws.preferences);
    EXPECT_EQ(c.crossSize, 3);
    // pointSpacing is text among the choices and becomes an int once stored.
    EXPECT_EQ(c.pointSpacing, "20");
    EXPECT_EQ(c.reportUnit, core::ReportUnit::Waves);

    c.circleColor = {1, 2, 3};
    c.crossSize = 5;
    c.pointSpacing = "100";
    c.reportUnit = core::ReportUnit::Nanometers;
    StorePreferences(ws, c);
    EXPECT_EQ(ws.preferences.circleColor, (core::RgbColor{1, 2, 3}));
    EXPECT_EQ(ws.preferences.crossSize, 5);
    EXPECT_EQ(ws.preferences.pointSpacing, 100);
    EXPECT_EQ(ws.preferences.reportUnit, core::ReportUnit::Nanometers);

    // One bad choice among good ones: nothing at all is stored.
    const core::Preferences before = ws.preferences;
    PreferenceChoices bad = ChoicesFrom(before);
    // A valid change is made first, so a partial store would show up in the comparison with
    // before.
    bad.activeFringeColor = {9, 9, 9};
    // The unary + turns each captureless lambda into a function pointer, so all three share one
    // type in the initializer list.
    for (auto spoil : {+[](PreferenceChoices& b) { b.pointSpacing = "fine"; },
                       +[](PreferenceChoices& b) { b.crossSize = 4; },
                       +[](PreferenceChoices& b) {
                           // 256 is refused as a colour component, and cross size 4 is refused
                           // while 5 is accepted above.
                           b.otherFringeColor = {0, 256, 0};
                       }}) {
        PreferenceChoices b = bad;
        spoil(b);
        EXPECT_THROW(StorePreferences(ws, b), InputError);
        EXPECT_EQ(ws.preferences, before);
    }
}

TEST(DisplayPreferences, NoCrossSizeSelectedKeepsTheStoredOne) {
    core::Workspace ws;
    ws.preferences.crossSize = 7;  // not one of the offered sizes
    PreferenceChoices c = ChoicesFrom(ws.preferences);
    EXPECT_FALSE(c.crossSize.has_value());
    StorePreferences(ws, c);
    EXPECT_EQ(ws.preferences.crossSize, 7);
}

}  // namespace
}  // namespace dirov::capture
