/*
 * Traces dark fringes from one starting point each and nudges the traced points onto the dark
 * centre. BeginAutoTracing empties the fringes and turns placement on. PlaceStartPoint writes
 * point 1 of fringe 0, 1, 2 and so on, in click order. TraceFringes takes a step direction
 * perpendicular to the line through the first two starting points, and a Tracer walks each fringe
 * forward and then backward from its start, pulling each point to the darkest nearby position by
 * Darkness. TraceFringes and OptimizeFringePoints both work on a copy of FringeTables and assign
 * it back only at the end.
 */
#include "capture/fringe_autotrace.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/error.h"

namespace dirov::capture {

namespace {

// Nearest whole number, halves to even (the default rounding mode).
int Round(double v) { return static_cast<int>(std::nearbyint(v)); }

struct Point {
    double x = 0, y = 0;
};

// Holds references, not copies, to the workspace (for the pupil test), the fringe tables it writes
// and the pixel source, so it must not outlive any of them.
class Tracer {
  public:
    Tracer(const core::Workspace& ws, core::FringeTables& t, const PixelSource& pixel)
        : m_ws(ws), m_t(t), m_pixel(pixel) {}

    Point get(int f, int k) const { return {m_t.FringePointX(f, k), m_t.FringePointY(f, k)}; }
    void set(int f, int k, Point p) {
        m_t.FringePointX(f, k) = p.x;
        m_t.FringePointY(f, k) = p.y;
    }
    bool inside(Point p) const { return core::IsInsideAperture(m_ws, p.x, p.y); }

    // Pulls point k of fringe f onto the darkest of seven positions one pixel apart across
    // the direction from point k - 1; a darkest position outside the pupil is not taken.
    void refine(int f, int k) { refine(f, k, get(f, k - 1)); }
    // The direction (ax, ay) has its y negated, so the offset t·(ay, ax) is perpendicular to p −
    // prev. Example: prev (0,0) and p (10,0) give ax = 1, ay = 0, and candidates from (10, −3) to
    // (10, 3).
    void refine(int f, int k, Point prev) {
        const Point p = get(f, k);
        double ax = p.x - prev.x, ay = -(p.y - prev.y);
        const double len = std::hypot(ax, ay);
        if (len > 0) {
            ax /= len;
            ay /= len;
        }
        // The unrounded point is the baseline. A candidate must be strictly darker, so on a tie
        // the lowest t wins.
        long best = Darkness(m_pixel, p.x, p.y);
        Point chosen = p;
        bool moved = false;
        for (int t = -3; t <= 3; ++t) {
            const Point c{static_cast<double>(Round(p.x + t * ay)),
                          static_cast<double>(Round(p.y + t * ax))};
            const long d = Darkness(m_pixel, c.x, c.y);
            if (d < best) {
                best = d;
                chosen = c;
                moved = true;
            }
        }
        if (!moved) chosen = {static_cast<double>(Round(p.x)), static_cast<double>(Round(p.y))};
        // When the chosen position is rejected, the stored point stays exactly as it was,
        // unrounded.
        if (inside(chosen)) set(f, k, chosen);
    }

    void trace(int f, Point u, double s) {
        // The starting point moves across the fringes, along the line of starting points.
        refine(f, 1, {get(f, 1).x - u.x, get(f, 1).y - u.y});
        refine(f, 1, {get(f, 1).x - u.x, get(f, 1).y - u.y});
        const Point start = get(f, 1);
        set(f, 2, {start.x + s * u.x, start.y + s * u.y});
        refine(f, 2);
        int k = 2;
        // A fringe keeps at least its starting point, and the first step when it is inside.
        m_t.setFringePointCount(f, 1);
        // An outside second point stays in its slot only until backward clears every slot past the
        // count of 1.
        if (!inside(get(f, 2))) {
            backward(f, u, s);
            return;
        }
        m_t.setFringePointCount(f, 2);
        while (k < core::kMaxPointNumber) {
            const Point a = get(f, k), b = get(f, k - 1);
            const double dx = a.x - b.x, dy = a.y - b.y, len = std::hypot(dx, dy);
            if (!(len > 0)) return;
            // Extrapolates one step s along the last segment: a (20,10), b (10,10) and s = 5 give
            // c (25,10).
            const Point c{a.x + s * dx / len, a.y + s * dy / len};
            set(f, k + 1, c);
            // Back near the start: a closed fringe, already followed all the way round.
            if ((c.x - start.x) * (c.x - start.x) + (c.y - start.y) * (c.y - start.y) < s * s / 2) {
                set(f, k + 1, {});
                return;
            }
            // The outside point stays in slot k + 1 for now; backward clears every slot past the
            // count.
            if (!inside(c)) break;
            ++k;
            m_t.setFringePointCount(f, k);
            refine(f, k);
            refine(f, k);
        }
        backward(f, u, s);
    }

  private:
    // Appends the part of the fringe on the other side of the start by walking from the start
    // against u, so a stored fringe is its forward run followed by its backward run.
    void backward(int f, Point u, double s) {
        const int c = m_t.FringePointCount(f);
        // Slots past the count keep nothing from the forward pass.
        for (int j = c + 1; j <= core::kMaxPointNumber; ++j) set(f, j, {});
        if (c >= core::kMaxPointNumber) return;
        const Point start = get(f, 1);
        int k = c + 1;
        set(f, k, {start.x - s * u.x, start.y - s * u.y});
        if (!inside(get(f, k))) {
            set(f, k, {});
            return;
        }
        m_t.setFringePointCount(f, k);
        // The first backward point's neighbour along the fringe is the starting point.
        refine(f, k, get(f, 1));
        while (k < core::kMaxPointNumber) {
            // For the first backward point, the segment runs from the start rather than from the
            // last forward point in slot c.
            const Point a = get(f, k), b = get(f, k == c + 1 ? 1 : k - 1);
            const double dx = a.x - b.x, dy = a.y - b.y, len = std::hypot(dx, dy);
            if (!(len > 0)) return;
            const Point cand{a.x + s * dx / len, a.y + s * dy / len};
            // Unlike the forward walk, a candidate outside the pupil is never written.
            if (!inside(cand)) return;
            ++k;
            set(f, k, cand);
            m_t.setFringePointCount(f, k);
            refine(f, k);
            refine(f, k);
        }
    }

    const core::Workspace& m_ws;
    core::FringeTables& m_t;
    const PixelSource& m_pixel;
};

}  // namespace

// Sums 49 positions of up to 765 each, so the result lies in the range 0 to 37485.
long Darkness(const PixelSource& pixel, double x, double y) {
    long sum = 0;
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx) {
            const std::uint32_t c = pixel(Round(x + dx), Round(y + dy));
            sum += static_cast<long>((c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF));
        }
    return sum;
}

void BeginAutoTracing(core::Workspace& ws, AutoTraceCounter& counter) {
    ws.fringes.clear();
    ws.activeFringe = 0;
    ws.autoTracingChecked = true;
    ws.autoTracePlacement = true;
    counter = {};
}

void EndAutoTracing(core::Workspace& ws) {
    ws.autoTracingChecked = false;
    ws.autoTracePlacement = false;
}

PlaceResult PlaceStartPoint(core::Workspace& ws, AutoTraceCounter& counter, double x, double y) {
    if (!ws.autoTracePlacement) return PlaceResult::Ignored;
    // A next value past kMaxFringeIndex means every fringe already has a start; nothing is
    // written.
    if (counter.next > core::kMaxFringeIndex) return PlaceResult::FringeFull;
    ws.fringes.FringePointX(counter.next, 1) = x;
    ws.fringes.FringePointY(counter.next, 1) = y;
    counter.last = counter.next;
    ++counter.next;
    return PlaceResult::Added;
}

void TraceFringes(core::Workspace& ws, AutoTraceCounter& counter, const PixelSource& pixel) {
    const int last = counter.last;
    if (last < 0) throw InputError("No starting points: place one point on each fringe first.");
    // Working on this copy means the workspace changes only once every fringe has been traced.
    core::FringeTables traced = ws.fringes;
    const Point p0{traced.FringePointX(0, 1), traced.FringePointY(0, 1)};
    const Point p1{traced.FringePointX(1, 1), traced.FringePointY(1, 1)};
    const double len = std::hypot(p0.x - p1.x, p0.y - p1.y);
    if (!(len > 0))
        throw InputError(
            "The first two starting points coincide: the direction of the fringes is unknown.");
    // u is the unit vector perpendicular to p1 → p0: p0 (10,0) and p1 (0,0) give u = (0,1).
    const Point u{-(p0.y - p1.y) / len, (p0.x - p1.x) / len};
    // Placement ends only after both checks have passed, so a throw leaves it on.
    EndAutoTracing(ws);
    counter = {};
    // The step is rounded to single precision, and max(…, 1) guards against a spacing below 1.
    // Example: radius 200 and spacing 20 give s = 10.
    const double s =
        static_cast<float>(ws.ApertureCircle.Radius / std::max(ws.preferences.pointSpacing, 1));
    Tracer tracer(ws, traced, pixel);
    for (int f = 0; f <= last; ++f) tracer.trace(f, u, s);
    ws.fringes = traced;
    ws.activeFringe = last;
}

// Each pass first snaps every point of the active fringe to whole pixels in snap. For each point
// it then takes the nearest other snapped point as the local fringe direction and tries the three
// positions −1, 0 and +1 across it. Later points in the same pass still read the snapped
// positions, not the moved ones.
void OptimizeFringePoints(core::Workspace& ws, const PixelSource& pixel) {
    const int f = ws.activeFringe;
    core::FringeTables moved = ws.fringes;
    const int c = moved.FringePointCount(f);
    if (c < 2) return;  // no neighbour gives the fringe's direction
    std::vector<Point> snap(static_cast<std::size_t>(c) + 1);
    for (int pass = 0; pass < 4; ++pass) {
        for (int j = 1; j <= c; ++j)
            snap[static_cast<std::size_t>(j)] = {
                static_cast<double>(Round(moved.FringePointX(f, j))),
                static_cast<double>(Round(moved.FringePointY(f, j)))};
        for (int j = 1; j <= c; ++j) {
            const Point pj = snap[static_cast<std::size_t>(j)];
            int m = 0;
            double bestDist = 1e30;
            for (int i = 1; i <= c; ++i) {
                if (i == j) continue;
                const Point pi = snap[static_cast<std::size_t>(i)];
                const double d = (pj.x - pi.x) * (pj.x - pi.x) + (pj.y - pi.y) * (pj.y - pi.y);
                if (d < bestDist) {
                    bestDist = d;
                    m = i;
                }
            }
            const Point pm = snap[static_cast<std::size_t>(m)];
            double ex = pm.x - pj.x, ey = -(pm.y - pj.y);
            const double len = std::hypot(ex, ey);
            // Two points on the same pixel give no direction, so that point is left alone for this
            // pass.
            if (!(len > 0)) continue;
            ex /= len;
            ey /= len;
            long best = Darkness(pixel, moved.FringePointX(f, j), moved.FringePointY(f, j));
            bool found = false;
            Point chosen{};
            for (int t = -1; t <= 1; ++t) {
                const Point cand{static_cast<double>(Round(pj.x + t * ey)),
                                 static_cast<double>(Round(pj.y + t * ex))};
                const long d = Darkness(pixel, cand.x, cand.y);
                if (d < best) {
                    best = d;
                    chosen = cand;
                    found = true;
                }
            }
            // With no darker candidate the point stays where it is: t = 0 is its rounded place.
            if (!found) chosen = pj;
            // A chosen position outside the pupil leaves the point unchanged; inside the pupil,
            // even an unmoved point ends up on whole pixels.
            if (core::IsInsideAperture(ws, chosen.x, chosen.y)) {
                moved.FringePointX(f, j) = chosen.x;
                moved.FringePointY(f, j) = chosen.y;
            }
        }
    }
    ws.fringes = moved;
}

}  // namespace dirov::capture
