#include "capture/aperture_finder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <random>
#include <vector>

#include "core/error.h"

namespace dirov::capture {

namespace {

// The working copy is at most this many pixels across: enough to place the rim to a pixel or
// two before the full-resolution pass, and fast on a 12 MP photograph.
constexpr int kWorkingSize = 512;
constexpr int kRays = 720;

struct Point {
    double x = 0, y = 0;
};

double Grey(std::uint32_t c) { return ((c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF)) / 3.0; }

// A grey, block-averaged copy of the picture; pixel (i, j) covers picture pixels
// [i * step, (i + 1) * step).
struct GreyImage {
    int width = 0, height = 0, step = 1;
    std::vector<float> v;
    float at(int x, int y) const {
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
        return v[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                 static_cast<std::size_t>(x)];
    }
    double bilinear(double x, double y) const {
        const double fx = std::floor(x), fy = std::floor(y);
        const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
        const double ax = x - fx, ay = y - fy;
        return (1 - ay) * ((1 - ax) * at(ix, iy) + ax * at(ix + 1, iy)) +
               ay * ((1 - ax) * at(ix, iy + 1) + ax * at(ix + 1, iy + 1));
    }
    bool contains(double x, double y) const {
        return x >= 0 && y >= 0 && x <= width - 1 && y <= height - 1;
    }
    // Working to picture coordinates: the centre of a block.
    double toPicture(double c) const { return (c + 0.5) * step - 0.5; }
    double fromPicture(double c) const { return (c + 0.5) / step - 0.5; }
};

GreyImage Downsample(const Picture& pic) {
    GreyImage g;
    g.step = std::max(1, (std::max(pic.width, pic.height) + kWorkingSize - 1) / kWorkingSize);
    g.width = (pic.width + g.step - 1) / g.step;
    g.height = (pic.height + g.step - 1) / g.step;
    g.v.assign(static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height), 0.0f);
    // Large blocks are averaged over a 4 x 4 sample of their pixels: the edge is still placed
    // to a fraction of a block, at a fraction of the cost of reading every pixel.
    const int samples = std::min(g.step, 4);
    for (int j = 0; j < g.height; ++j)
        for (int i = 0; i < g.width; ++i) {
            double sum = 0;
            int n = 0;
            for (int sy = 0; sy < samples; ++sy) {
                const int y = j * g.step + (sy * g.step) / samples + g.step / (2 * samples);
                if (y >= pic.height) continue;
                for (int sx = 0; sx < samples; ++sx) {
                    const int x = i * g.step + (sx * g.step) / samples + g.step / (2 * samples);
                    if (x >= pic.width) continue;
                    sum += Grey(pic.pixel(x, y));
                    ++n;
                }
            }
            g.v[static_cast<std::size_t>(j) * static_cast<std::size_t>(g.width) +
                static_cast<std::size_t>(i)] = static_cast<float>(n ? sum / n : 0);
        }
    return g;
}

// Running max or min over 2k + 1 pixels, along rows then columns.
GreyImage Extreme(const GreyImage& in, int k, bool takeMax) {
    GreyImage rows = in, out = in;
    auto pick = [takeMax](float a, float b) { return takeMax ? std::max(a, b) : std::min(a, b); };
    for (int y = 0; y < in.height; ++y)
        for (int x = 0; x < in.width; ++x) {
            float m = in.at(x, y);
            for (int d = -k; d <= k; ++d) m = pick(m, in.at(x + d, y));
            rows.v[static_cast<std::size_t>(y) * static_cast<std::size_t>(in.width) +
                   static_cast<std::size_t>(x)] = m;
        }
    for (int y = 0; y < in.height; ++y)
        for (int x = 0; x < in.width; ++x) {
            float m = rows.at(x, y);
            for (int d = -k; d <= k; ++d) m = pick(m, rows.at(x, y + d));
            out.v[static_cast<std::size_t>(y) * static_cast<std::size_t>(in.width) +
                  static_cast<std::size_t>(x)] = m;
        }
    return out;
}

GreyImage Blur3(const GreyImage& in) {
    GreyImage out = in;
    for (int y = 0; y < in.height; ++y)
        for (int x = 0; x < in.width; ++x) {
            float s = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) s += in.at(x + dx, y + dy);
            out.v[static_cast<std::size_t>(y) * static_cast<std::size_t>(in.width) +
                  static_cast<std::size_t>(x)] = s / 9;
        }
    return out;
}

// The picture with its dark fringes filled in: a closing wider than half a fringe spacing at
// 25 fringes across the picture, far narrower than a disc or an obstruction.
GreyImage FilledPicture(const Picture& pic) {
    const GreyImage g = Blur3(Downsample(pic));
    const int k = std::max(2, std::min(g.width, g.height) / 60);
    return Extreme(Extreme(g, k, true), k, false);
}

struct Levels {
    double threshold = 0, dark = 0, bright = 0, brightShare = 0;
};

// Otsu's split of the grey levels into background and disc.
Levels SplitLevels(const GreyImage& g) {
    std::array<double, 256> hist{};
    for (float v : g.v)
        hist[static_cast<std::size_t>(std::clamp(static_cast<int>(v), 0, 255))] += 1;
    const double total = static_cast<double>(g.v.size());
    double sumAll = 0;
    for (int i = 0; i < 256; ++i) sumAll += i * hist[static_cast<std::size_t>(i)];
    double wB = 0, sumB = 0, best = -1;
    Levels l;
    for (int t = 0; t < 255; ++t) {
        wB += hist[static_cast<std::size_t>(t)];
        sumB += t * hist[static_cast<std::size_t>(t)];
        const double wF = total - wB;
        if (wB == 0 || wF == 0) continue;
        const double mB = sumB / wB, mF = (sumAll - sumB) / wF;
        const double between = wB * wF * (mB - mF) * (mB - mF);
        if (between > best) {
            best = between;
            l = {t + 0.5, mB, mF, wF / total};
        }
    }
    return l;
}

struct Fit {
    double cx = 0, cy = 0, r = 0;
};

std::optional<Fit> Through(const Point& a, const Point& b, const Point& c) {
    const double bx = b.x - a.x, by = b.y - a.y, cx = c.x - a.x, cy = c.y - a.y;
    const double d = 2 * (bx * cy - by * cx);
    if (std::abs(d) < 1e-9) return std::nullopt;
    const double b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
    const double ux = (cy * b2 - by * c2) / d, uy = (bx * c2 - cx * b2) / d;
    return Fit{a.x + ux, a.y + uy, std::hypot(ux, uy)};
}

// Geometric least squares (Gauss-Newton) from a starting circle.
Fit LeastSquares(const std::vector<Point>& pts, Fit f) {
    for (int it = 0; it < 20; ++it) {
        std::array<double, 9> a{};
        std::array<double, 3> b{};
        for (const Point& p : pts) {
            const double dx = p.x - f.cx, dy = p.y - f.cy, d = std::hypot(dx, dy);
            if (d == 0) continue;
            const std::array<double, 3> j{-dx / d, -dy / d, -1.0};
            const double res = d - f.r;
            for (int r = 0; r < 3; ++r) {
                for (int c = 0; c < 3; ++c)
                    a[static_cast<std::size_t>(r * 3 + c)] +=
                        j[static_cast<std::size_t>(r)] * j[static_cast<std::size_t>(c)];
                b[static_cast<std::size_t>(r)] -= j[static_cast<std::size_t>(r)] * res;
            }
        }
        // Cramer's rule on the 3 x 3 normal equations.
        auto det = [](const std::array<double, 9>& m) {
            return m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) +
                   m[2] * (m[3] * m[7] - m[4] * m[6]);
        };
        const double d0 = det(a);
        if (std::abs(d0) < 1e-12) break;
        std::array<double, 3> step{};
        for (int c = 0; c < 3; ++c) {
            std::array<double, 9> m = a;
            for (int r = 0; r < 3; ++r)
                m[static_cast<std::size_t>(r * 3 + c)] = b[static_cast<std::size_t>(r)];
            step[static_cast<std::size_t>(c)] = det(m) / d0;
        }
        f.cx += step[0];
        f.cy += step[1];
        f.r += step[2];
        if (std::abs(step[0]) + std::abs(step[1]) + std::abs(step[2]) < 1e-6) break;
    }
    return f;
}

std::vector<Point> Inliers(const std::vector<Point>& pts, const Fit& f, double tol) {
    std::vector<Point> in;
    for (const Point& p : pts)
        if (std::abs(std::hypot(p.x - f.cx, p.y - f.cy) - f.r) <= tol) in.push_back(p);
    return in;
}

double Tolerance(double r) { return 1.5 + 0.01 * r; }

// RANSAC over triples, then least squares on the inliers of the best triple. Deterministic:
// the same picture always gives the same circle.
std::optional<Fit> RobustCircle(const std::vector<Point>& pts, double minR, double maxR) {
    if (pts.size() < 8) return std::nullopt;
    std::mt19937 rng(12345);
    std::uniform_int_distribution<std::size_t> pick(0, pts.size() - 1);
    std::size_t bestCount = 0;
    Fit best;
    for (int it = 0; it < 300; ++it) {
        const std::size_t i = pick(rng), j = pick(rng), k = pick(rng);
        if (i == j || j == k || i == k) continue;
        const std::optional<Fit> f = Through(pts[i], pts[j], pts[k]);
        if (!f || f->r < minR || f->r > maxR) continue;
        const std::size_t n = Inliers(pts, *f, Tolerance(f->r)).size();
        if (n > bestCount) {
            bestCount = n;
            best = *f;
        }
    }
    if (bestCount < 8) return std::nullopt;
    Fit f = best;
    for (int round = 0; round < 3; ++round) {
        const std::vector<Point> in = Inliers(pts, f, Tolerance(f.r));
        if (in.size() < 8) return std::nullopt;
        f = LeastSquares(in, f);
    }
    return f;
}

enum class Crossing { OutermostFall, FirstRise };

// Where the rays from (cx, cy) cross the threshold: the outermost fall from disc to background
// (an aperture rim), or the first rise from dark to bright (an obstruction rim). Rays leaving
// the picture before such a crossing give nothing, so a rim cut off by the edge is ignored.
std::vector<Point> RimPoints(const GreyImage& g, double threshold, double cx, double cy,
                             double maxRadius, Crossing kind) {
    std::vector<Point> pts;
    for (int a = 0; a < kRays; ++a) {
        const double t = 2 * std::numbers::pi * a / kRays;
        const double ux = std::cos(t), uy = std::sin(t);
        std::optional<Point> found;
        double prev = g.bilinear(cx, cy);
        for (double s = 0.5; s <= maxRadius; s += 0.5) {
            const double x = cx + s * ux, y = cy + s * uy;
            if (!g.contains(x, y)) {
                // Still inside the disc at the picture edge: this ray has no rim.
                if (kind == Crossing::OutermostFall && prev >= threshold) found.reset();
                break;
            }
            const double v = g.bilinear(x, y);
            const bool fall = prev >= threshold && v < threshold;
            const bool rise = prev < threshold && v >= threshold;
            if ((kind == Crossing::OutermostFall && fall) ||
                (kind == Crossing::FirstRise && rise)) {
                const double f = (prev - threshold) / (prev - v);  // linear, between the samples
                found = Point{cx + (s - 0.5 + 0.5 * f) * ux, cy + (s - 0.5 + 0.5 * f) * uy};
                if (kind == Crossing::FirstRise) break;
            }
            prev = v;
        }
        if (found) pts.push_back(*found);
    }
    return pts;
}

// Places each rim point again on the full picture, where the grey level along the ray passes
// half-way between the levels on either side, so the edge is found to a pixel whatever the
// lighting. Points whose profile shows no clear step are dropped.
std::vector<Point> RefineOnPicture(const Picture& pic, const Fit& f, double contrast,
                                   bool brightInside) {
    std::vector<Point> pts;
    const int reach = 2 * static_cast<int>(std::ceil(f.r / 100.0)) + 4;
    const int across = 2;
    std::vector<double> q(static_cast<std::size_t>(2 * reach + 1));
    for (int a = 0; a < kRays; ++a) {
        const double t = 2 * std::numbers::pi * a / kRays;
        const double ux = std::cos(t), uy = std::sin(t);
        bool ok = true;
        for (int s = -reach; s <= reach && ok; ++s) {
            double sum = 0;
            for (int w = -across; w <= across; ++w) {
                const double x = f.cx + (f.r + s) * ux - w * uy;
                const double y = f.cy + (f.r + s) * uy + w * ux;
                const int ix = static_cast<int>(std::lround(x)),
                          iy = static_cast<int>(std::lround(y));
                if (ix < 0 || iy < 0 || ix >= pic.width || iy >= pic.height) {
                    ok = false;
                    break;
                }
                sum += Grey(pic.pixel(ix, iy));
            }
            q[static_cast<std::size_t>(s + reach)] = sum / (2 * across + 1);
        }
        if (!ok) continue;
        const int n = static_cast<int>(q.size());
        // The dark level at the dark end of the window; the bright level is the brightest
        // on the disc's side, since a dark fringe may run along the rim.
        auto mean3 = [&](int i) {
            return (q[static_cast<std::size_t>(i - 1)] + q[static_cast<std::size_t>(i)] +
                    q[static_cast<std::size_t>(i + 1)]) /
                   3;
        };
        const int darkEnd = brightInside ? n - 2 : 1;
        const double dark = mean3(darkEnd);
        double bright = dark;
        for (int i = brightInside ? 1 : n / 2; i < (brightInside ? n / 2 : n - 1); ++i)
            bright = std::max(bright, mean3(i));
        if (bright - dark < 0.3 * contrast) continue;
        const double mid = (bright + dark) / 2;
        std::optional<double> edge;
        for (int i = 1; i < n; ++i) {
            const double p = q[static_cast<std::size_t>(i - 1)], v = q[static_cast<std::size_t>(i)];
            if ((p - mid) * (v - mid) <= 0 && p != v) {
                const double at = i - 1 + (p - mid) / (p - v) - reach;
                // The crossing nearest the dark side: the rim itself, not a fringe's edge.
                if (!edge || (brightInside ? at > *edge : at < *edge)) edge = at;
            }
        }
        if (edge) pts.push_back({f.cx + (f.r + *edge) * ux, f.cy + (f.r + *edge) * uy});
    }
    return pts;
}

core::Circle ToPicture(const GreyImage& g, const Fit& f) {
    return {g.toPicture(f.cx), g.toPicture(f.cy), f.r * g.step};
}

// The coarse circle refined on the full picture, keeping the coarse one when too few rim
// points show a clear step there.
core::Circle Refine(const Picture& pic, const GreyImage& g, const Fit& coarse, double contrast,
                    bool brightInside) {
    const core::Circle c = ToPicture(g, coarse);
    const Fit start{c.CenterX, c.CenterY, c.Radius};
    const std::vector<Point> pts = RefineOnPicture(pic, start, contrast, brightInside);
    const std::vector<Point> near = Inliers(pts, start, 1.5 * g.step + 2);
    if (near.size() < 24) return c;
    Fit f = LeastSquares(near, start);
    f = LeastSquares(Inliers(near, f, 2.0 + 0.005 * f.r), f);
    return {f.cx, f.cy, f.r};
}

void CheckPicture(const Picture& pic) {
    if (pic.width < 16 || pic.height < 16 || !pic.pixel)
        throw InputError("The picture is too small to find a circle in: mark it by hand.");
}

}  // namespace

core::Circle FindAperture(const Picture& pic) {
    CheckPicture(pic);
    const GreyImage g = FilledPicture(pic);
    const Levels l = SplitLevels(g);
    const char* none =
        "No illuminated disc was found in the picture: mark the aperture by hand with three rim "
        "points.";
    if (l.bright - l.dark < 20 || l.brightShare < 0.01) throw InputError(none);
    // Start the rays from the middle of the bright area, then again from the fitted centre.
    double cx = 0, cy = 0, n = 0;
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
            if (g.at(x, y) >= l.threshold) {
                cx += x;
                cy += y;
                n += 1;
            }
    cx /= n;
    cy /= n;
    const double maxR = std::hypot(g.width, g.height);
    const double minR = 0.05 * std::min(g.width, g.height);
    std::optional<Fit> f;
    for (int pass = 0; pass < 2; ++pass) {
        const std::vector<Point> pts =
            RimPoints(g, l.threshold, cx, cy, maxR, Crossing::OutermostFall);
        const std::optional<Fit> next = RobustCircle(pts, minR, maxR);
        // Most of the rim must agree: a quarter of the rays at least.
        if (!next || Inliers(pts, *next, Tolerance(next->r)).size() < kRays / 4) break;
        f = next;
        cx = f->cx;
        cy = f->cy;
    }
    if (!f) throw InputError(none);
    return Refine(pic, g, *f, l.bright - l.dark, true);
}

core::Circle FindObstruction(const Picture& pic, const core::Circle& aperture) {
    CheckPicture(pic);
    if (!(aperture.Radius > 0))
        throw InputError("Find or mark the aperture before the obstruction.");
    const GreyImage g = FilledPicture(pic);
    const Levels l = SplitLevels(g);
    const double cx = g.fromPicture(aperture.CenterX), cy = g.fromPicture(aperture.CenterY);
    const double r = aperture.Radius / g.step;
    const char* none =
        "No central obstruction was found: no dark disc surrounds the centre of the aperture. "
        "Mark the obstruction by hand if there is one.";
    if (l.bright - l.dark < 20 || g.bilinear(cx, cy) >= l.threshold) throw InputError(none);
    const std::vector<Point> pts = RimPoints(g, l.threshold, cx, cy, 0.9 * r, Crossing::FirstRise);
    // Smaller dark patches are the wide dark fringes near the centre of rings, which the fill
    // leaves dark; real obstructions are larger than a tenth of the aperture.
    const int fill = std::max(2, std::min(g.width, g.height) / 60);
    const std::optional<Fit> f = RobustCircle(pts, std::max(0.1 * r, 2.5 * fill), 0.85 * r);
    // An obstruction is seen whole about the centre: most rays meet its rim. A dark fringe
    // through the centre meets only the rays across it.
    if (!f || Inliers(pts, *f, Tolerance(f->r)).size() < kRays * 3 / 5) throw InputError(none);
    // About the aperture's centre and dark all through, unlike a dark ring fringe.
    if (std::hypot(f->cx - cx, f->cy - cy) > 0.15 * r) throw InputError(none);
    int inside = 0, dark = 0;
    for (double y = -f->r; y <= f->r; y += 1)
        for (double x = -f->r; x <= f->r; x += 1)
            if (x * x + y * y < 0.8 * f->r * f->r) {
                ++inside;
                if (g.bilinear(f->cx + x, f->cy + y) < l.threshold) ++dark;
            }
    if (dark < 0.8 * inside) throw InputError(none);
    return Refine(pic, g, *f, l.bright - l.dark, false);
}

}  // namespace dirov::capture
