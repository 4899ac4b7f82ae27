/*
 * Renders a grey interferogram. Each pixel averages four sub-samples of sin² of the wavefront in
 * fringes, lit between the background and a vignetted peak. The image is then optionally blurred
 * with a separable Gaussian and given seeded Gaussian noise before rounding to 0..255.
 * TracedWavefrontError fits 37 terms to the points a trace left in a workspace. It compares that
 * surface with the recipe's true one on a grid over the true pupil.
 */
#include "core/testing/synthetic_photo.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "core/progress.h"
#include "core/testing/synthetic.h"
#include "core/zernike_fit.h"

namespace dirov::testing {

std::uint32_t Photo::rgb(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0xFFFFFF;
    const std::uint32_t g = grey[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                 static_cast<std::size_t>(x)];
    // The grey level goes into all three bytes, so R, G and B are equal.
    return g | (g << 8) | (g << 16);
}

namespace {

// Convolves one direction of the image with a kernel centred at index size/2. Samples past an edge
// are clamped to the edge pixel, so the border repeats. Sums go to a separate buffer so no blurred
// value feeds a later sum, and the swap returns the result in v.
void BlurRows(std::vector<double>& v, int w, int h, const std::vector<double>& kernel,
              bool alongRows) {
    const int k = static_cast<int>(kernel.size()) / 2;
    std::vector<double> out(v.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double s = 0;
            for (int d = -k; d <= k; ++d) {
                const int xx = alongRows ? std::clamp(x + d, 0, w - 1) : x;
                const int yy = alongRows ? y : std::clamp(y + d, 0, h - 1);
                s += kernel[static_cast<std::size_t>(d + k)] *
                     v[static_cast<std::size_t>(yy) * static_cast<std::size_t>(w) +
                       static_cast<std::size_t>(xx)];
            }
            out[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                static_cast<std::size_t>(x)] = s;
        }
    v.swap(out);
}

}  // namespace

Photo RenderPhoto(const PhotoRecipe& r) {
    const int w = r.width, h = r.height;
    std::vector<double> v(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    int top = 0;  // only the terms in use are summed: the picture has millions of samples
    // top ends at the highest nonzero term; with every term zero it stays 0 and only term 0 is
    // summed.
    for (int t = 0; t < 51; ++t)
        if (r.coef[static_cast<std::size_t>(t)] != 0) top = t;
    // Four samples a pixel smooth the rim and the fringes as a camera's pixels do.
    constexpr int kSub = 2;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double sum = 0;
            for (int sy = 0; sy < kSub; ++sy)
                for (int sx = 0; sx < kSub; ++sx) {
                    // For kSub 2 the sub-samples sit at -0.25 and +0.25 pixel about the pixel
                    // centre on each axis.
                    const double px = x + (sx + 0.5) / kSub - 0.5;
                    const double py = y + (sy + 0.5) / kSub - 0.5;
                    const double nx = (px - r.centerX) / r.radius, ny = (py - r.centerY) / r.radius;
                    const double rho2 = nx * nx + ny * ny;
                    // rho is in pixels for the obstruction test, while rho2 stays normalised for
                    // the rim test and vignetting.
                    const double rho = std::sqrt(rho2) * r.radius;
                    if (rho2 >= 1 || rho <= r.obstructionRadius) {
                        sum += r.background;
                        continue;
                    }
                    const double fringes =
                        SyntheticWavefront(r.coef, top, nx, ny) / r.wavesPerFringe;
                    // sin² of pi times the fringe count is 0 at each whole number of fringes,
                    // giving the dark fringes, and 1 halfway between them.
                    const double s = std::sin(std::numbers::pi * fringes);
                    // The lit part loses vignetting * rho2 of its brightness; for example, 0.3
                    // leaves 70 % at the rim.
                    const double light = (r.peak - r.background) * (1 - r.vignetting * rho2);
                    sum += r.background + light * s * s;
                }
            v[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
              static_cast<std::size_t>(x)] = sum / (kSub * kSub);
        }
    if (r.blurSigma > 0) {
        // The kernel reaches 3 sigma each way; for example, sigma 1.2 gives k = 4 and 9 taps.
        // Dividing by the total makes the taps sum to 1, so flat areas keep their level.
        const int k = static_cast<int>(std::ceil(3 * r.blurSigma));
        std::vector<double> kernel(static_cast<std::size_t>(2 * k + 1));
        double total = 0;
        for (int d = -k; d <= k; ++d)
            total += kernel[static_cast<std::size_t>(d + k)] =
                std::exp(-d * d / (2 * r.blurSigma * r.blurSigma));
        for (double& c : kernel) c /= total;
        // A Gaussian is separable, so a pass along rows and then one along columns equals one 2D
        // blur.
        BlurRows(v, w, h, kernel, true);
        BlurRows(v, w, h, kernel, false);
    }
    Photo p{w, h, std::vector<std::uint8_t>(v.size())};
    std::mt19937 rng(r.seed);
    // normal_distribution needs a positive sigma, so 1 is passed when noise is off, and it is then
    // never drawn.
    std::normal_distribution<double> noise(0, r.noiseSigma > 0 ? r.noiseSigma : 1);
    for (std::size_t i = 0; i < v.size(); ++i) {
        const double g = v[i] + (r.noiseSigma > 0 ? noise(rng) : 0);
        p.grey[i] = static_cast<std::uint8_t>(std::clamp(std::lround(g), 0L, 255L));
    }
    return p;
}

double TracedWavefrontError(const core::Workspace& ws, const PhotoRecipe& truth) {
    core::NullProgress progress;
    // 37 terms (top index 36) are fitted at 0.5 waves per fringe to the points collected from ws.
    const core::FitResult fit =
        core::FitZernike(ws, core::CollectFitPoints(ws, 0.5f), 36, 0.5f, progress);
    std::array<double, 51> fitted{};
    for (std::size_t t = 0; t < fit.coef.size(); ++t) fitted[t] = fit.coef[t];
    // The fit is evaluated in the workspace's traced aperture coordinates, while the truth uses
    // the recipe's circle, so a mis-traced circle shows up as error.
    const core::Circle& a = ws.ApertureCircle;
    double best = 1e9;
    for (double sign : {1.0, -1.0}) {
        double sum = 0, sum2 = 0;
        int n = 0;
        // The grid is stepped by 0.02 over the unit square, and only points inside the disc and
        // outside the obstruction are kept.
        for (double y = -1; y <= 1; y += 0.02)
            for (double x = -1; x <= 1; x += 0.02) {
                const double rho = std::hypot(x, y);
                if (rho >= 1 || rho * truth.radius <= truth.obstructionRadius) continue;
                const double px = truth.centerX + x * truth.radius;
                const double py = truth.centerY + y * truth.radius;
                const double w = sign * SyntheticWavefront(fitted, 36, (px - a.CenterX) / a.Radius,
                                                           (py - a.CenterY) / a.Radius);
                const double d = w - SyntheticWavefront(truth.coef, 36, x, y);
                sum += d;
                sum2 += d * d;
                ++n;
            }
        // sum2/n minus the squared mean removes the piston of the difference. max with 0 absorbs a
        // tiny negative value from rounding. The smaller RMS of the two signs is kept.
        best = std::min(best, std::sqrt(std::max(0.0, sum2 / n - (sum / n) * (sum / n))));
    }
    return best;
}

}  // namespace dirov::testing
