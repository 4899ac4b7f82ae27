#pragma once
// The JSON form of how far the figures of a fit can be trusted.
#include "cli/json_writer.h"
#include "core/confidence.h"

namespace dirov::cli {

// Writes residuals (when asked for), suspects, coefficient_sigma_waves, sigma and warnings as
// members of the object being written.
void AddConfidence(JsonWriter& w, const core::FitConfidence& confidence, bool residuals);

}  // namespace dirov::cli
