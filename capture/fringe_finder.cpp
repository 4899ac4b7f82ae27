#include "capture/fringe_finder.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/error.h"

namespace dirov::capture {

namespace {

struct Vec {
    double x = 0, y = 0;
};

double Grey(std::uint32_t c) { return ((c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF)) / 3.0; }

// Mean grey of the 3 x 3 pixels about (x, y): a gradient from single pixels is mostly noise.
double Local(const PixelSource& pixel, double x, double y) {
    const int ix = static_cast<int>(std::lround(x)), iy = static_cast<int>(std::lround(y));
    double s = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) s += Grey(pixel(ix + dx, iy + dy));
    return s / 9;
}

struct Pupil {
    Vec centre;
    double radius = 0, obstruction = 0;
    // Inside by a margin, so that the profile never reaches the rim's blur.
    bool inside(Vec p, double margin) const {
        const double r = std::hypot(p.x - centre.x, p.y - centre.y);
        return r < radius - margin && r > obstruction + (obstruction > 0 ? margin : 0);
    }
};

struct Orientation {
    double angle = 0;               // of the dominant gradient, across the fringes
    double coherence = 0;           // 1 for parallel fringes, 0 for no preferred direction
    std::optional<Vec> ringCentre;  // where the gradients meet, when the fringes are rings
};

Orientation FringeOrientation(const Pupil& pupil, const PixelSource& pixel) {
    constexpr int kGrid = 64;
    const double h = std::max(2.0, pupil.radius / 100);
    double jxx = 0, jxy = 0, jyy = 0, bx = 0, by = 0;
    struct Sample {
        Vec p, g;
    };
    std::vector<Sample> samples;
    for (int j = 0; j < kGrid; ++j)
        for (int i = 0; i < kGrid; ++i) {
            const Vec p{pupil.centre.x + pupil.radius * (2.0 * (i + 0.5) / kGrid - 1),
                        pupil.centre.y + pupil.radius * (2.0 * (j + 0.5) / kGrid - 1)};
            if (!pupil.inside(p, 2 * h + 4)) continue;
            const Vec g{(Local(pixel, p.x + h, p.y) - Local(pixel, p.x - h, p.y)) / (2 * h),
                        (Local(pixel, p.x, p.y + h) - Local(pixel, p.x, p.y - h)) / (2 * h)};
            jxx += g.x * g.x;
            jxy += g.x * g.y;
            jyy += g.y * g.y;
            // Lines along the gradients: rings have them all meet at the rings' centre.
            const double px = g.y * g.y * p.x - g.x * g.y * p.y;
            const double py = -g.x * g.y * p.x + g.x * g.x * p.y;
            bx += px;
            by += py;
            samples.push_back({p, g});
        }
    Orientation o;
    o.angle = 0.5 * std::atan2(2 * jxy, jxx - jyy);
    const double trace = jxx + jyy;
    const double diff = std::hypot(jxx - jyy, 2 * jxy);
    o.coherence = trace > 0 ? diff / trace : 0;
    // Normal equations of the point nearest every gradient line: [jyy -jxy; -jxy jxx] c = b.
    const double det = jxx * jyy - jxy * jxy;
    if (o.coherence < 0.6 && det > 1e-9 * trace * trace) {
        const Vec c{(jxx * bx + jxy * by) / det, (jxy * bx + jyy * by) / det};
        double off = 0, all = 0;
        for (const Sample& s : samples) {
            const double dx = c.x - s.p.x, dy = c.y - s.p.y;
            const double cross = dx * s.g.y - dy * s.g.x;
            off += cross * cross;
            all += (dx * dx + dy * dy) * (s.g.x * s.g.x + s.g.y * s.g.y);
        }
        const bool near =
            std::hypot(c.x - pupil.centre.x, c.y - pupil.centre.y) < 0.8 * pupil.radius;
        if (near && all > 0 && off / all < 0.1) o.ringCentre = c;
    }
    return o;
}

std::vector<double> Smooth(const std::vector<double>& v, double sigma) {
    const int k = static_cast<int>(std::ceil(3 * sigma));
    std::vector<double> w(static_cast<std::size_t>(2 * k + 1));
    for (int d = -k; d <= k; ++d)
        w[static_cast<std::size_t>(d + k)] = std::exp(-d * d / (2 * sigma * sigma));
    const int n = static_cast<int>(v.size());
    std::vector<double> out(v.size());
    for (int i = 0; i < n; ++i) {
        double s = 0, ws = 0;
        for (int d = -k; d <= k; ++d) {
            const int j = i + d;
            if (j < 0 || j >= n) continue;
            s += w[static_cast<std::size_t>(d + k)] * v[static_cast<std::size_t>(j)];
            ws += w[static_cast<std::size_t>(d + k)];
        }
        out[static_cast<std::size_t>(i)] = s / ws;
    }
    return out;
}

// Sub-sample positions of the clear minima: each must lie below the higher ground on both
// sides (up to a lower minimum) by a quarter of the profile's range, so that noise and the
// shallow dips of a half-lit rim are passed over.
std::vector<double> Minima(const std::vector<double>& p) {
    const int n = static_cast<int>(p.size());
    std::vector<double> out;
    if (n < 5) return out;
    std::vector<double> sorted = p;
    std::sort(sorted.begin(), sorted.end());
    const double range = sorted[static_cast<std::size_t>(n * 95 / 100)] -
                         sorted[static_cast<std::size_t>(n * 5 / 100)];
    auto at = [&](int i) { return p[static_cast<std::size_t>(i)]; };
    for (int i = 1; i + 1 < n; ++i) {
        if (!(at(i) < at(i - 1) && at(i) <= at(i + 1))) continue;
        double left = at(i), right = at(i);
        for (int j = i - 1; j >= 0 && at(j) >= at(i); --j) left = std::max(left, at(j));
        for (int j = i + 1; j < n && at(j) >= at(i); ++j) right = std::max(right, at(j));
        // A minimum with no higher ground on one side (the end of the line) is not a fringe.
        if (std::min(left, right) - at(i) < 0.25 * range) continue;
        const double a = at(i - 1), b = at(i), c = at(i + 1);
        const double den = a - 2 * b + c;
        out.push_back(i + (den > 0 ? std::clamp(0.5 * (a - c) / den, -0.5, 0.5) : 0.0));
    }
    return out;
}

// The dark fringes along the line origin + t dir, tFrom <= t <= tTo, over its longest run
// inside the pupil, in order along the line; also where that run begins and ends.
std::vector<core::ImagePoint> DarkFringesAlong(const Pupil& pupil, const PixelSource& pixel,
                                               Vec origin, Vec dir, double tFrom, double tTo,
                                               double margin, core::ImagePoint* from = nullptr,
                                               core::ImagePoint* to = nullptr) {
    // The profile across the fringes, a few pixels wide against noise, over the longest run of
    // the line inside the pupil.
    std::vector<double> run, best;
    double runStart = 0, bestStart = 0;
    for (double t = tFrom; t <= tTo; t += 1) {
        const Vec p{origin.x + t * dir.x, origin.y + t * dir.y};
        if (!pupil.inside(p, margin)) {
            if (run.size() > best.size()) {
                best.swap(run);
                bestStart = runStart;
            }
            run.clear();
            continue;
        }
        if (run.empty()) runStart = t;
        double s = 0;
        for (int w = -2; w <= 2; ++w)
            s += Grey(pixel(static_cast<int>(std::lround(p.x + w * dir.y)),
                            static_cast<int>(std::lround(p.y - w * dir.x))));
        run.push_back(s / 5);
    }
    if (run.size() > best.size()) {
        best.swap(run);
        bestStart = runStart;
    }
    // Smoothing a tenth of a fringe spacing keeps narrow fringes and steadies wide ones.
    std::vector<double> minima = Minima(Smooth(best, 2.0));
    if (minima.size() >= 3) {
        std::vector<double> gaps;
        for (std::size_t i = 1; i < minima.size(); ++i) gaps.push_back(minima[i] - minima[i - 1]);
        std::nth_element(gaps.begin(), gaps.begin() + static_cast<long>(gaps.size() / 2),
                         gaps.end());
        const double spacing = gaps[gaps.size() / 2];
        const double sigma = std::clamp(spacing / 10, 2.0, 20.0);
        if (sigma > 2.0) minima = Minima(Smooth(best, sigma));
    }
    std::vector<core::ImagePoint> points;
    for (double m : minima) {
        const double t = bestStart + m;
        points.push_back({origin.x + t * dir.x, origin.y + t * dir.y});
    }
    if (from) *from = {origin.x + bestStart * dir.x, origin.y + bestStart * dir.y};
    const double end = bestStart + static_cast<double>(best.size()) - 1;
    if (to) *to = {origin.x + end * dir.x, origin.y + end * dir.y};
    return points;
}

}  // namespace

FringeSearch FindFringeStarts(const core::Workspace& ws, const PixelSource& pixel) {
    const core::Circle& a = ws.ApertureCircle;
    if (!(a.Radius > 0))
        throw InputError("The aperture circle is not defined: find or mark the aperture first.");
    Pupil pupil{{a.CenterX, a.CenterY}, a.Radius, ws.ObstructionCircle.Radius};
    const Orientation o = FringeOrientation(pupil, pixel);
    const Vec d{std::cos(o.angle), std::sin(o.angle)};
    const Vec n{-d.y, d.x};
    const double margin = std::max(3.0, 0.01 * a.Radius);

    FringeSearch found;
    Vec origin = pupil.centre, dir = d;
    double tFrom = -a.Radius, tTo = a.Radius;
    if (o.ringCentre) {
        // Closed rings: from their centre outwards, past the aperture's centre where the way to
        // the rim is longest.
        found.rings = true;
        origin = *o.ringCentre;
        const Vec across{pupil.centre.x - origin.x, pupil.centre.y - origin.y};
        const double len = std::hypot(across.x, across.y);
        if (len > 0.05 * a.Radius) dir = {across.x / len, across.y / len};
        tFrom = 0;
        tTo = 2 * a.Radius;
    } else if (pupil.obstruction > 0) {
        // Half-way between the obstruction and the rim, so that no fringe hides behind it.
        const double off = 0.5 * (pupil.obstruction + a.Radius);
        origin = {pupil.centre.x + off * n.x, pupil.centre.y + off * n.y};
    }
    found.starts = DarkFringesAlong(pupil, pixel, origin, dir, tFrom, tTo, margin, &found.lineFrom,
                                    &found.lineTo);
    // Across the first line, for fringes that curve away from it; rings all cross the first.
    if (!o.ringCentre)
        found.crossStarts = DarkFringesAlong(pupil, pixel, origin, n, -a.Radius, a.Radius, margin);
    if (found.starts.size() < 2)
        throw InputError(
            "Fewer than two dark fringes were found across the aperture: place the starting "
            "points by hand.");
    if (static_cast<int>(found.starts.size()) > core::kMaxFringeIndex + 1)
        throw InputError(
            "More than 101 dark fringes were found: the picture is too dense to "
            "trace.");
    return found;
}

void PlaceAutoStartPoints(core::Workspace& ws, AutoTraceCounter& counter,
                          const PixelSource& pixel) {
    const FringeSearch found = FindFringeStarts(ws, pixel);
    core::Workspace next = ws;
    AutoTraceCounter c;
    BeginAutoTracing(next, c);
    for (const core::ImagePoint& p : found.starts) PlaceStartPoint(next, c, p.x, p.y);
    ws = std::move(next);
    counter = c;
}

}  // namespace dirov::capture
