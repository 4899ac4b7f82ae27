/*
 * Moves the display preferences between the workspace and the preferences window. ChoicesFrom
 * turns the stored values into window choices. StorePreferences validates every colour, the cross
 * size and the spacing text before it assigns any field, so a failure leaves
 * Workspace::preferences untouched.
 */
#include "capture/display_preferences.h"

#include <cctype>

#include "core/error.h"

namespace dirov::capture {

namespace {

void CheckColor(const core::RgbColor& c, const char* what) {
    // Each component must lie in the range 0 to 255 inclusive.
    auto in = [](int v) { return v >= 0 && v <= 255; };
    if (!in(c.r) || !in(c.g) || !in(c.b))
        throw InputError(std::string("The colour of ") + what +
                         " has a component outside 0 to 255.");
}

}  // namespace

PreferenceChoices ChoicesFrom(const core::Preferences& prefs) {
    PreferenceChoices c;
    c.circleColor = prefs.circleColor;
    c.activeFringeColor = prefs.activeFringeColor;
    c.otherFringeColor = prefs.otherFringeColor;
    // A stored size that is not one of the three offered leaves crossSize empty, which
    // StorePreferences treats as "keep the current size".
    if (IsCrossSize(prefs.crossSize)) c.crossSize = prefs.crossSize;
    // The spacing goes out as text, so storing it again passes it back through ParsePointSpacing.
    c.pointSpacing = std::to_string(prefs.pointSpacing);
    c.reportUnit = prefs.reportUnit;
    return c;
}

int ParsePointSpacing(const std::string& text) {
    const std::string message = "Point centre spacing must be a whole number from " +
                                std::to_string(kMinPointSpacing) + " to " +
                                std::to_string(kMaxPointSpacing) + " (\"" + text + "\").";
    // Surrounding whitespace is trimmed first: " 42 " gives 42, "+7" and "4 2" are rejected, and
    // "007" is accepted as 7.
    std::size_t i = 0, end = text.size();
    while (i < end && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    while (end > i && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    if (i == end || end - i > 3)
        throw InputError(message);  // more than three digits is out of range anyway
    // At most three digits reach this point, so value stays at or below 999 and cannot overflow.
    int value = 0;
    for (; i < end; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) throw InputError(message);
        value = value * 10 + (text[i] - '0');
    }
    if (value < kMinPointSpacing || value > kMaxPointSpacing) throw InputError(message);
    return value;
}

bool IsCrossSize(int size) { return size == 2 || size == 3 || size == 5; }

void StorePreferences(core::Workspace& ws, const PreferenceChoices& choices) {
    CheckColor(choices.circleColor, "the aperture and obstruction");
    CheckColor(choices.activeFringeColor, "the active fringe points");
    CheckColor(choices.otherFringeColor, "the non-active fringe points");
    if (choices.crossSize && !IsCrossSize(*choices.crossSize))
        throw InputError("Cross size must be 2, 3 or 5 pixels (" +
                         std::to_string(*choices.crossSize) + ").");
    // The text is parsed before any assignment, so a bad spacing stores nothing.
    const int spacing = ParsePointSpacing(choices.pointSpacing);

    core::Preferences& p = ws.preferences;
    p.circleColor = choices.circleColor;
    p.activeFringeColor = choices.activeFringeColor;
    p.otherFringeColor = choices.otherFringeColor;
    if (choices.crossSize) p.crossSize = *choices.crossSize;
    p.pointSpacing = spacing;
    p.reportUnit = choices.reportUnit;
}

}  // namespace dirov::capture
