#pragma once
// The program's name and version as the splash, the about window and the frame show them.

namespace dirov::core {

inline constexpr const char* kProgramName = "DirovAzider";
inline constexpr const char* kProgramSubtitle = "Interferogram Analysis Software";
inline constexpr const char* kProgramVersion = "3.3 version";
inline constexpr const char* kFrameCaption = "DirovAzider  [Interferogram Analysis Software]";

}  // namespace dirov::core
