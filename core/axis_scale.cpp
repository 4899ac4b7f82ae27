#include "core/axis_scale.h"

#include <algorithm>
#include <cmath>

namespace dirov::core {

AxisScale NiceAxis(double largest) {
    if (!(largest > 0) || !std::isfinite(largest)) return {1, 0.25, 2};
    const double target = largest * 1.05;
    // Aim at about five divisions: the step is the first round number giving at most ten.
    const double power = std::pow(10.0, std::floor(std::log10(target / 5)));
    for (const double m : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        const double step = m * power;
        const double count = std::ceil(target / step - 1e-9);
        if (count <= 6) {
            AxisScale a;
            a.step = step;
            a.top = count * step;
            // 2.5 x 10^k needs one decimal more than 10^k does.
            const int digits = static_cast<int>(-std::floor(std::log10(step) + 1e-9));
            a.decimals = std::max(0, digits + (m == 2.5 ? 1 : 0));
            return a;
        }
    }
    return {10 * power * 5, 10 * power, 0};  // not reached: ten steps of 10^k always do
}

double NiceLength(double length) {
    if (!(length > 0) || !std::isfinite(length)) return 0;
    const double power = std::pow(10.0, std::floor(std::log10(length)));
    for (const double m : {5.0, 2.0, 1.0})
        if (m * power <= length * (1 + 1e-12)) return m * power;
    return power;
}

}  // namespace dirov::core
