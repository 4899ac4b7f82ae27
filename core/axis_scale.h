#pragma once
// Round axis divisions for plots whose range follows the data.

namespace dirov::core {

struct AxisScale {
    double top = 1;    // the axis runs 0..top
    double step = 1;   // between ticks; top is a whole number of steps (at most six)
    int decimals = 0;  // enough to tell the ticks apart
};

// The shortest axis from 0 of 1, 2, 2.5 or 5 times a power of ten per step that reaches
// `largest` (at least a little above it, so the tallest bar never touches the frame). A
// largest value of 0 or below, or one that is not finite, gives the axis 0..1.
AxisScale NiceAxis(double largest);

// The largest of 1, 2 and 5 times a power of ten not above `length` (a scale bar's length);
// 0 for a length of 0 or below.
double NiceLength(double length);

}  // namespace dirov::core
