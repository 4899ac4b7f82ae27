#pragma once
// The fringe data file (.frg): circles, fringe points, wavelengths and the aspheric analysis
// parameters. Two layouts: the current one in image pixels and an older one in twips, told
// apart only by the menu item the user picks. Loading reads into a FringeFileData first and
// commits to the workspace only when the whole file has been read.
#include <optional>
#include <string>

#include "core/workspace.h"

namespace dirov::files {

// Divisors of the older layout: twips per pixel of the display (15 at 96 dots per inch).
struct TwipsPerPixel {
    double x = 15;
    double y = 15;
};

struct AnalysisLines {
    double diameter = 0;  // 0 selects "Standard  Analysis"
    double curvature = 0;
    double targetConic = -1;
};

struct FringeFileData {
    core::Circle aperture;
    core::Circle obstruction;
    core::FringeTables fringes;
    int lastFringe = 0;  // fringe of the last point record (0 without any), becomes active
    float inputWavelength = 0, outputWavelength = 0, wavesPerFringe = 0;
    std::optional<AnalysisLines> analysis;  // absent when the file ends after the wavelengths
};

// Reads a file of the current layout, or of the older one when twips is given. Throws
// FileError naming the file and line for a missing or unreadable file, a truncated file, an
// item that is not a number, a fringe outside 0 to 100 or a fringe of more than 400 points.
FringeFileData ReadFringeFile(const std::string& path,
                              const std::optional<TwipsPerPixel>& twips = std::nullopt);

// Puts a read file into the workspace as loading it does: fringes replaced, the last record's
// fringe active, the wavelength and analysis boxes filled, the analysis type chosen by the
// diameter (Standard when the file had no analysis lines).
void ApplyFringeFile(core::Workspace& ws, const FringeFileData& data);
// The same, taking the point tables over instead of copying them.
void ApplyFringeFile(core::Workspace& ws, FringeFileData&& data);

// InputError "You must first load an Interferogram image !" without an image: a fringe file
// is loaded on top of the image its coordinates belong to. Checked before the file is asked for.
void CheckImageLoaded(const core::Workspace& ws);

// "From  Recent versions --> After 2_4 " (twips absent) and "From  Older versions   -->
// Before 2_5 ": InputError "You must first load an Interferogram image !" without an image;
// on any failure the workspace is unchanged.
void LoadFringeData(core::Workspace& ws, const std::string& path,
                    const std::optional<TwipsPerPixel>& twips = std::nullopt);

// The text of the current layout for the workspace; FileError for more than 32767 points.
std::string FringeFileText(const core::Workspace& ws);
// "Save Fringe Data": writes the current layout, all or nothing.
void SaveFringeData(const core::Workspace& ws, const std::string& path);

// A 32-bit value as a box shows it: shortest form, a leading space when not negative.
std::string BoxText(float value, const core::NumberLocale& locale);

}  // namespace dirov::files
