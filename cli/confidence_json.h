#pragma once
// The JSON form of how far the figures of a fit can be trusted.
#include "cli/json_writer.h"
#include "core/confidence.h"

namespace dirov::cli {

// Adds residuals, suspects, coefficient_sigma_waves, sigma and warnings to a JSON object.
void AddConfidence(Json& object, const core::FitConfidence& confidence);

}  // namespace dirov::cli
