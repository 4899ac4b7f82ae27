#pragma once
// The user's number format (decimal separator, grouping, minus sign) as the system gives it,
// for every box the user types a number in and every figure shown.
#include "core/number_format.h"

namespace dirov::platform {

core::NumberLocale UserNumberLocale();

}  // namespace dirov::platform
