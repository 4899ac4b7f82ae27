#pragma once
// The display preferences as the preferences window hands them over: checked as a whole, then
// stored in the workspace, so a bad entry stores nothing.
#include <optional>
#include <string>

#include "core/workspace.h"

namespace dirov::capture {

inline constexpr int kMinPointSpacing = 5;
inline constexpr int kMaxPointSpacing = 100;

struct PreferenceChoices {
    core::RgbColor circleColor;
    core::RgbColor activeFringeColor;
    core::RgbColor otherFringeColor;
    std::optional<int> crossSize;  // none of the three sizes selected: the size stays as it is
    std::string pointSpacing;      // as typed beside the slider
    core::ReportUnit reportUnit = core::ReportUnit::Waves;
};

// The choices that show the workspace's current preferences.
PreferenceChoices ChoicesFrom(const core::Preferences& prefs);
// A whole number from 5 to 100 (spaces around it allowed); throws InputError otherwise.
int ParsePointSpacing(const std::string& text);
// The three sizes offered: small 2, medium 3, large 5.
bool IsCrossSize(int size);
// Checks every choice, then stores them all; throws InputError and stores nothing when one is bad.
void StorePreferences(core::Workspace& ws, const PreferenceChoices& choices);

}  // namespace dirov::capture
