#pragma once
// Applying the fixes the suspects carry to the fringe points.
#include <vector>

#include "core/confidence.h"
#include "core/workspace.h"

namespace dirov::core {

// The fringe points after the fixes of `suspects`, applied in their order (a later move of a
// point overrides an earlier one: the suspects of one analysis are found one after another).
// Points keep their order; a point moved to a fringe comes after the points already there.
// Throws InputError, naming the fringe, when a fringe would hold more than 400 points, and
// when a fix names a point that does not exist.
FringeTables FixedFringes(const FringeTables& fringes, const std::vector<Suspect>& suspects);

// The suspects of `all` whose fixes can be applied together: those with a fix, less any that
// moves a point an earlier one deletes or that deletes a point an earlier one moves.
std::vector<Suspect> CompatibleFixes(const std::vector<Suspect>& all);

// One line per suspect applied: its reason and what its fix did.
std::vector<std::string> FixSummary(const std::vector<Suspect>& applied);

}  // namespace dirov::core
