#pragma once
// The Zernike coefficient file (.zrk): 51 records "t,c", t = 0..50, c the working coefficient
// of term t in fringes. No wavelength, waves per fringe or term count: readers infer them.
#include <array>
#include <string>
#include <vector>

#include "core/reference.h"
#include "core/workspace.h"

namespace dirov::files {

inline constexpr int kZernikeFileRecords = 51;

struct ZernikeRecord {
    std::string termText;  // the first item as written (the readers do not rely on it)
    double value = 0;      // fringes
    int line = 0;
};

// Reads up to maxRecords records; a file may hold fewer (the callers decide whether that is
// enough). FileError naming the file and line for an unreadable file or a bad item.
std::vector<ZernikeRecord> ReadZernikeRecords(const std::string& path,
                                              int maxRecords = kZernikeFileRecords);

// The text of a file for coefficients in waves: record t holds coef[t] / wavesPerFringe.
std::string ZernikeFileText(const std::array<double, core::kZernikeSlots>& coef,
                            float wavesPerFringe);
void WriteZernikeFile(const std::string& path, const std::array<double, core::kZernikeSlots>& coef,
                      float wavesPerFringe);

// InputError "No Zernike coefficients to Save !" when no fit has been made since the last
// reset (averaged coefficients alone do not count). Checked before the file is asked for.
void CheckCoefficientsValid(const core::Workspace& ws);
// "Save Zernike Data": InputError "No Zernike coefficients to Save !" when no fit has been made
// since the last reset; writes ZernikeCoef / WavesPerFringe, all or nothing.
void SaveZernikeData(const core::Workspace& ws, const std::string& path);

// "Load Refer.Zernike": records 0..49 fill reference rows 1..50. A file of fewer than 50
// records is a FileError and the table is unchanged.
void LoadReferenceZernike(core::Workspace& ws, const std::string& path);

}  // namespace dirov::files
