#pragma once
// "Average Zernikes": averages the coefficients of several .zrk files term by term and loads
// the result as the working coefficients, as if it were a fit.
#include <string>
#include <vector>

#include "core/error.h"
#include "core/workspace.h"

namespace dirov::core {
class Progress;
}

namespace dirov::files {

// The listed files were fitted with different numbers of terms.
class TermCountMismatchError : public InputError {
  public:
    TermCountMismatchError(const std::string& message, std::string files)
        : InputError(message), m_files(std::move(files)) {}
    const char* title() const noexcept override { return "File error"; }
    // The two files that differ ("b.zrk: 16 terms, a.zrk: 25"), for a batch run's message.
    const std::string& files() const { return m_files; }

  private:
    std::string m_files;
};

// The term count of one file's values: the first t >= 1 with values t and t - 1 both 0 gives
// t - 1 (a fit of k terms, k < 50, gives k); none gives 0.
int InferTermCount(const std::vector<double>& values);

// The averaging "APPLY". InputError "Error: Missing Aperture!" without an aperture and
// TermCountMismatchError "Error: not all files have the same number of Zernike coeff.!"
// (its files() name the two that differ); FileError for a file that cannot be read, holds
// fewer than 51 records or no two consecutive zeros to end its terms. On any failure the workspace
// is unchanged. Uses the stored WavelengthRatio, like "Update/Subtract  Ref. Zernike". The window
// finishes a pending reference edit before calling.
void AverageZernikes(core::Workspace& ws, const std::vector<std::string>& paths,
                     core::Progress& progress);

}  // namespace dirov::files
