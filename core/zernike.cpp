/*
 * Evaluates the 37 Zernike terms at a normalised pupil point and names them for the results table.
 * ZernikeValue computes one term by a switch over Cartesian formulas, with powers of r² raised by
 * std::pow. ZernikeValues computes terms 0..top in one pass from shared products, so the fit can
 * fill a whole row of term values per point. ZernikeTermName maps a term index to its table
 * caption.
 */
#include "core/zernike.h"

#include <cmath>

namespace dirov::core {

namespace {

// One caption per term 0..36, its size fixed by kZernikeTermCount. Term 36 gets only two spaces,
// so its row in the results table shows no visible name.
const std::array<std::string, kZernikeTermCount> kNames = {
    " Piston (Bias) ",
    " Tilt about X axis ",
    " Tilt about Y axis ",
    " Power ",
    " Astigmatism X axis",
    " Astigmatism Y axis",
    " Primary Coma along X axis",
    " Primary Coma along Y axis",
    " Primary Spherical Aberration",
    " Triangular Astig.( Trefoil X )",
    " Triangular Astig.( Trefoil Y )",
    " Secondary Astig. X",
    " Secondary Astig. Y",
    " Secondary Coma X",
    " Secondary Coma Y",
    " Secondary Spherical",
    " Ashtray Astig.( Tetrafoil X )",
    " Ashtray Astig.( Tetrafoil Y )",
    " Secondary Trefoil X",
    " Secondary Trefoil Y",
    " Tertiary Astig.X",
    " Tertiary Astig.Y",
    " Tertiary Coma X",
    " Tertiary Coma Y",
    " Tertiary Spherical",
    " Pentafoil X",
    " Pentafoil Y",
    " Secondary Tetrafoil X",
    " Secondary Tetrafoil Y",
    " Tertiary Trefoil X ",
    " Tertiary Trefoil Y",
    " Quaternary Astig.X",
    " Quaternary Astig.Y",
    " Quaternary Coma X",
    " Quaternary Coma Y",
    " Quaternary Spherical",
    "  ",
};

// Returned by reference for an out-of-range index, so it must outlive every caller; a
// namespace-scope object does.
const std::string kNoName;

}  // namespace

// r2 is rho²; p(k) is rho^(2k). Each radial part equals 1 at the rim: at (1, 0), term 3 gives 2·1
// − 1 = 1 and term 8 gives 6 − 6 + 1 = 1.
double ZernikeValue(int n, double x, double y) {
    const double r2 = x * x + y * y;
    auto p = [r2](int k) { return std::pow(r2, k); };
    switch (n) {
        case 0:
            return 1.0;
        case 1:
            return x;
        case 2:
            return y;
        case 3:
            return 2 * r2 - 1;
        case 4:
            return x * x - y * y;
        case 5:
            return 2 * x * y;
        case 6:
            return 3 * x * r2 - 2 * x;
        case 7:
            return 3 * y * r2 - 2 * y;
        case 8:
            return 6 * p(2) - 6 * r2 + 1;
        case 9:
            return x * x * x - 3 * x * y * y;
        case 10:
            return 3 * x * x * y - y * y * y;
        case 11:
            return (4 * x * x - 4 * y * y) * r2 - 3 * x * x + 3 * y * y;
        case 12:
            return 8 * x * y * r2 - 6 * x * y;
        case 13:
            return 10 * x * p(2) - 12 * x * r2 + 3 * x;
        case 14:
            return 10 * y * p(2) - 12 * y * r2 + 3 * y;
        case 15:
            return 20 * p(3) - 30 * p(2) + 12 * r2 - 1;
        case 16:
            return std::pow(x, 4) - 6 * x * x * y * y + std::pow(y, 4);
        case 17:
            return 4 * std::pow(x, 3) * y - 4 * x * std::pow(y, 3);
        case 18:
            return 12 * x * y * y - 4 * std::pow(x, 3) + 5 * std::pow(x, 3) * r2 -
                   15 * x * y * y * r2;
        case 19:
            return -12 * x * x * y + 4 * std::pow(y, 3) + 15 * x * x * y * r2 -
                   5 * std::pow(y, 3) * r2;
        case 20:
            return (x * x - y * y) * (15 * p(2) - 20 * r2 + 6);
        case 21:
            return 30 * x * y * p(2) - 40 * x * y * r2 + 12 * x * y;
        case 22:
            return 35 * x * p(3) - 60 * x * p(2) + 30 * x * r2 - 4 * x;
        case 23:
            return 35 * y * p(3) - 60 * y * p(2) + 30 * y * r2 - 4 * y;
        case 24:
            return 70 * p(4) - 140 * p(3) + 90 * p(2) - 20 * r2 + 1;
        case 25:
            return std::pow(x, 5) - 10 * std::pow(x, 3) * y * y + 5 * x * std::pow(y, 4);
        case 26:
            return 5 * std::pow(x, 4) * y - 10 * x * x * std::pow(y, 3) + std::pow(y, 5);
        case 27:
            return (6 * r2 - 5) * (std::pow(x, 4) - 6 * x * x * y * y + std::pow(y, 4));
        case 28:
            return (6 * r2 - 5) * (4 * std::pow(x, 3) * y - 4 * x * std::pow(y, 3));
        case 29:
            return (21 * p(2) - 30 * r2 + 10) * (std::pow(x, 3) - 3 * x * y * y);
        case 30:
            return (21 * p(2) - 30 * r2 + 10) * (3 * x * x * y - std::pow(y, 3));
        case 31:
            return (x * x - y * y) * (56 * p(3) - 105 * p(2) + 60 * r2 - 10);
        case 32:
            return 112 * x * y * p(3) - 210 * x * y * p(2) + 120 * x * y * r2 - 20 * x * y;
        case 33:
            return x * (126 * p(4) - 280 * p(3) + 210 * p(2) - 60 * r2 + 5);
        case 34:
            return y * (126 * p(4) - 280 * p(3) + 210 * p(2) - 60 * r2 + 5);
        case 35:
            return 252 * p(5) - 630 * p(4) + 560 * p(3) - 210 * p(2) + 30 * r2 - 1;
        case 36:
            return 924 * p(6) - 2772 * p(5) + 3150 * p(4) - 1680 * p(3) + 420 * p(2) - 42 * r2 + 1;
        default:
            return 0.0;
    }
}

// The caller must provide out with room for top + 1 doubles. A negative top writes nothing.
void ZernikeValues(int top, double x, double y, double* out) {
    if (top < 0) return;
    const int last = top < kZernikeTermCount - 1 ? top : kZernikeTermCount - 1;
    // Slots beyond the 37 terms are zeroed rather than left unwritten. For top = 40, out[0..36]
    // receives values and out[37..40] receives 0.
    for (int t = last + 1; t <= top; ++t) out[t] = 0.0;
    // Computed in groups, so a fit of 9, 16 or 25 terms computes no more than it needs.
    double v[kZernikeTermCount];
    // These powers and products are shared by many terms below. That replaces the std::pow calls
    // of ZernikeValue, so the results may differ from it in the last bits.
    const double r2 = x * x + y * y, r4 = r2 * r2;
    const double x2 = x * x, y2 = y * y, xy = x * y;
    // c2 also builds terms 20 and 31, so those terms reuse it instead of recomputing x² − y².
    const double c2 = x2 - y2;  // rho^2 cos 2t
    const double s2 = 2 * xy;   // rho^2 sin 2t
    // Terms 0..8 are always computed, even when top is below 8. Only entries 0..last are copied
    // out, so the extra values are never read.
    v[0] = 1.0;
    v[1] = x;
    v[2] = y;
    v[3] = 2 * r2 - 1;
    v[4] = c2;
    v[5] = s2;
    v[6] = 3 * x * r2 - 2 * x;
    v[7] = 3 * y * r2 - 2 * y;
    v[8] = 6 * r4 - 6 * r2 + 1;
    // The groups end where the list choices end. "9" gives top 8 and stops here. "16" gives top 15
    // and stops after v[15]. "Auto" gives top 24 and stops after v[24]. Only "37" (top 36) reaches
    // the last block.
    if (last > 8) {
        const double r6 = r4 * r2;
        const double x3 = x2 * x, y3 = y2 * y;
        const double c3 = x3 - 3 * x * y2;  // rho^3 cos 3t
        const double s3 = 3 * x2 * y - y3;  // rho^3 sin 3t
        const double c4 = x2 * x2 - 6 * x2 * y2 + y2 * y2;
        const double s4 = 4 * x3 * y - 4 * x * y3;
        v[9] = c3;
        v[10] = s3;
        v[11] = (4 * x2 - 4 * y2) * r2 - 3 * x2 + 3 * y2;
        v[12] = 8 * xy * r2 - 6 * xy;
        v[13] = 10 * x * r4 - 12 * x * r2 + 3 * x;
        v[14] = 10 * y * r4 - 12 * y * r2 + 3 * y;
        v[15] = 20 * r6 - 30 * r4 + 12 * r2 - 1;
        if (last > 15) {
            const double r8 = r4 * r4;
            v[16] = c4;
            v[17] = s4;
            v[18] = 12 * x * y2 - 4 * x3 + 5 * x3 * r2 - 15 * x * y2 * r2;
            v[19] = -12 * x2 * y + 4 * y3 + 15 * x2 * y * r2 - 5 * y3 * r2;
            v[20] = c2 * (15 * r4 - 20 * r2 + 6);
            v[21] = 30 * xy * r4 - 40 * xy * r2 + 12 * xy;
            v[22] = 35 * x * r6 - 60 * x * r4 + 30 * x * r2 - 4 * x;
            v[23] = 35 * y * r6 - 60 * y * r4 + 30 * y * r2 - 4 * y;
            v[24] = 70 * r8 - 140 * r6 + 90 * r4 - 20 * r2 + 1;
            if (last > 24) {
                // r12 is built as r6 · r6, so term 36's rho¹² costs one product.
                const double r10 = r8 * r2, r12 = r6 * r6;
                v[25] = x2 * x3 - 10 * x3 * y2 + 5 * x * y2 * y2;
                v[26] = 5 * x2 * x2 * y - 10 * x2 * y3 + y2 * y3;
                v[27] = (6 * r2 - 5) * c4;
                v[28] = (6 * r2 - 5) * s4;
                v[29] = (21 * r4 - 30 * r2 + 10) * c3;
                v[30] = (21 * r4 - 30 * r2 + 10) * s3;
                v[31] = c2 * (56 * r6 - 105 * r4 + 60 * r2 - 10);
                v[32] = 112 * xy * r6 - 210 * xy * r4 + 120 * xy * r2 - 20 * xy;
                v[33] = x * (126 * r8 - 280 * r6 + 210 * r4 - 60 * r2 + 5);
                v[34] = y * (126 * r8 - 280 * r6 + 210 * r4 - 60 * r2 + 5);
                v[35] = 252 * r10 - 630 * r8 + 560 * r6 - 210 * r4 + 30 * r2 - 1;
                v[36] = 924 * r12 - 2772 * r10 + 3150 * r8 - 1680 * r6 + 420 * r4 - 42 * r2 + 1;
            }
        }
    }
    // Entries of v above last are left uninitialised, so this copy must stop at last.
    for (int t = 0; t <= last; ++t) out[t] = v[t];
}

// The bounds check keeps a bad index from reaching the array; such an index gets the empty
// kNoName.
const std::string& ZernikeTermName(int n) {
    if (n < 0 || n >= kZernikeTermCount) return kNoName;
    return kNames[static_cast<std::size_t>(n)];
}

}  // namespace dirov::core
