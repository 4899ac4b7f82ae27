/*
 * Builds the reference wavefront of a perfect conic mirror tested at its centre of curvature and
 * compares its spherical term with the measured one. ComputeIdealConic reads the prescription
 * boxes and hands them to TraceIdealWavefront. That samples a 32 x 32 grid and, for each point in
 * the pupil, traces OpticalPath through TraceConic and TraceSphere. FitIdealConic fits Zernike
 * terms to the samples through the normal equations, and the result is scaled to the unit of
 * ZernikeCoef. ShowBestFitConic then scales the target K by the ratio of measured to ideal term 8.
 * Any ray that cannot be traced ends the work through an InputError raised by missed.
 */
#include "core/best_conic.h"

#include <cmath>
#include <string>

#include "core/error.h"
#include "core/normal_equations.h"
#include "core/number_checks.h"
#include "core/progress.h"
#include "core/workspace.h"
#include "core/zernike.h"

namespace dirov::core::MdlBestConic {

namespace {

constexpr int kIdealSlots = 49;  // IdealConicCoef 0..48

[[noreturn]] void missed() {
    throw InputError(
        "The ideal surface cannot be traced: a ray misses the mirror. Check \"Surface Diameter\", "
        "\"Curvature Radius\" and \"Target Conic Constant [ K ]\".");
}

double checkedSqrt(double v) {
    // The negated test also catches NaN, which v < 0 would let through to sqrt.
    if (!(v >= 0)) missed();
    return std::sqrt(v);
}

// Moves the ray to the vertex plane of a surface d further along the axis.
void transferToVertexPlane(Ray& ray, double d) {
    // A ray with no axial component never reaches the plane; otherwise x and y move by the axial
    // distance times the slope, and z is reset so it counts from the new vertex.
    if (ray.L == 0) missed();
    ray.x += (d - ray.z) * ray.M / ray.L;
    ray.y += (d - ray.z) * ray.N / ray.L;
    ray.z = 0;
}

}  // namespace

void TraceSphere(Ray& ray, double n, double nPrime, double d, double r) {
    // A radius of 0 means a plane: c = 0 makes H and delta 0, so the ray stops where it crossed
    // the vertex plane.
    const double c = r == 0 ? 0.0 : 1.0 / r;
    const double mu = n / nPrime;
    transferToVertexPlane(ray, d);
    const double x0 = ray.x, y0 = ray.y;
    const double H = c * (x0 * x0 + y0 * y0);
    const double B = ray.L - c * (x0 * ray.M + y0 * ray.N);
    const double cosI = checkedSqrt(B * B - c * H);
    if (B + cosI == 0) missed();
    // delta is the path length to the surface in the form H / (B + cosI), which stays defined for
    // c = 0 where the other root form would divide by c.
    const double delta = H / (B + cosI);
    ray.z = delta * ray.L;
    ray.x = x0 + delta * ray.M;
    ray.y = y0 + delta * ray.N;
    // Refraction by the vector Snell law; with nPrime = -n, mu is -1 and cosIp equals cosI, so the
    // ray is mirrored about the normal.
    const double cosIp = checkedSqrt(1 - mu * mu * (1 - cosI * cosI));
    const double g = cosIp - mu * cosI;
    ray.L = mu * ray.L - g * (c * ray.z - 1);
    ray.M = mu * ray.M - g * c * ray.x;
    ray.N = mu * ray.N - g * c * ray.y;
}

void TraceConic(Ray& ray, double n, double nPrime, double d, double r, double k) {
    // A plane has no conic shape, so it goes to TraceSphere.
    if (r == 0) {
        TraceSphere(ray, n, nPrime, d, r);
        return;
    }
    const double c = 1.0 / r;
    const double mu = n / nPrime;
    transferToVertexPlane(ray, d);
    const double x0 = ray.x, y0 = ray.y;
    const double L = ray.L, M = ray.M, N = ray.N;

    // Start from the vertex sphere's intersection, then Newton along the ray on the implicit
    // form c (x^2 + y^2) - 2 z + c (k + 1) z^2 = 0, which near the vertex is the sag formula.
    double t = 0;
    {
        const double H = c * (x0 * x0 + y0 * y0);
        const double B = L - c * (x0 * M + y0 * N);
        const double disc = B * B - c * H;
        // When the vertex sphere is missed, or its root would divide by zero, Newton starts from t
        // = 0 at the vertex plane.
        if (disc >= 0 && B + std::sqrt(disc) != 0) t = H / (B + std::sqrt(disc));
    }
    const double ck = c * (k + 1);
    bool converged = false;
    // Up to 100 Newton steps on F(t) along the ray; dF is dF/dt, so each step moves t along the
    // ray, not along the axis.
    for (int iteration = 0; iteration < 100; ++iteration) {
        const double z = t * L, x = x0 + t * M, y = y0 + t * N;
        const double F = c * (x * x + y * y) - 2 * z + ck * z * z;
        const double dF = (2 * ck * z - 2) * L + 2 * c * (x * M + y * N);
        // A zero or non-finite slope means the ray runs along the surface or the iteration has
        // blown up, and it counts as a miss.
        if (dF == 0 || !std::isfinite(dF)) missed();
        const double step = F / dF;
        t -= step;
        if (std::fabs(step) < 1e-8) {
            converged = true;
            break;
        }
    }
    if (!converged || !std::isfinite(t)) missed();
    ray.z = t * L;
    ray.x = x0 + t * M;
    ray.y = y0 + t * N;
    // The point must lie on the branch through the vertex, where the sag formula holds.
    const double s2 = ray.x * ray.x + ray.y * ray.y;
    const double arg = 1 - (k + 1) * c * c * s2;
    // Newton can land on the far branch of an ellipsoid or hyperboloid; the point is kept only
    // when its z matches the sag formula to within 1E-06 times (1 + |r|).
    if (arg < 0 || std::fabs(ray.z - c * s2 / (1 + std::sqrt(arg))) > 1e-6 * (1 + std::fabs(r)))
        missed();

    // Normal oriented along the incoming ray at the vertex.
    const double nz = 1 - ck * ray.z, nx = -c * ray.x, ny = -c * ray.y;
    // The normal (-c x, -c y, 1 - ck z) is half the negated gradient of F and is not unit length,
    // so nn divides it out below.
    const double nn = nz * nz + nx * nx + ny * ny;
    const double p = nz * L + nx * M + ny * N;
    const double q = checkedSqrt(p * p * mu * mu + (1 - mu * mu) * nn);
    // gamma solves |mu d + gamma n| = 1 for the outgoing direction, so the new cosines stay of
    // unit length.
    const double gamma = (q - p * mu) / nn;
    ray.L = mu * L + gamma * nz;
    ray.M = mu * M + gamma * nx;
    ray.N = mu * N + gamma * ny;
}

namespace {

// Optical path from the source (centre of curvature, origin) to the mirror point above (X, Y),
// back to the source plane and then back along the ray to the reference sphere.
double OpticalPath(double X, double Y, double R, double k) {
    // The mirror sits a distance R from the source and curves back towards it, hence the negative
    // curvature.
    const double c = -1.0 / R;  // concave towards the source
    const double s2 = X * X + Y * Y;
    const double arg = 1 - (k + 1) * c * c * s2;
    if (arg < 0) missed();
    const double sag = c * s2 / (1 + std::sqrt(arg));
    // pz is the axial distance from the source to the mirror point above (X, Y), so the ray is
    // aimed exactly at that point.
    const double pz = R + sag;
    const double toMirror = std::sqrt(pz * pz + s2);
    Ray ray{0, 0, 0, pz / toMirror, X / toMirror, Y / toMirror};
    // Reflection: nPrime = -1, and the vertex lies R along the axis from the source.
    TraceConic(ray, 1, -1, R, -R, k);
    const double mz = R + ray.z, mx = ray.x, my = ray.y;  // the point met, source at the origin
    const double path1 = std::sqrt(mz * mz + mx * mx + my * my);
    // d = -R brings the ray back to the plane through the source, and r = 0 makes that surface a
    // plane.
    TraceSphere(ray, -1, -1, -R, 0);  // final plane through the source: the paraxial image plane
    const double ex = ray.x, ey = ray.y;
    // The mirror point lies mz in front of that plane along the axis, so mz is the axial leg of
    // path2.
    const double path2 = std::sqrt(mz * mz + (ex - mx) * (ex - mx) + (ey - my) * (ey - my));
    // Actual direction is the stored one reversed (negative index after the mirror).
    const double ux = -ray.M, uy = -ray.N;
    // Back to the reference sphere of radius R about the image point: the root on the mirror side.
    const double b = ux * ex + uy * ey;
    const double cc = ex * ex + ey * ey - R * R;
    // t solves |e + t u| = R for the root on the mirror side, so a ray that meets the plane off
    // the image point is carried back to the reference sphere.
    const double t = -b - checkedSqrt(b * b - cc);
    return path1 + path2 + t;
}

}  // namespace

SampleTable TraceIdealWavefront(const Prescription& p, Progress& progress) {
    const double h = p.semiDiameter;
    const double R = std::fabs(p.radius);
    // The prescription is checked before any trace so a bad box gives a message about that box
    // rather than a missed ray.
    if (!(h > 0) || !std::isfinite(h))
        throw InputError(
            "\"Surface Diameter\" must be a number greater than 0 for the aspheric analysis.");
    if (!(R > 0) || !std::isfinite(R))
        throw InputError(
            "\"Curvature Radius\" must be a number other than 0 for the aspheric analysis.");
    if (h >= R)
        throw InputError("The surface diameter must be smaller than twice the curvature radius.");
    if (!(p.wavelength > 0) || !std::isfinite(p.wavelength))
        throw InputError("The \"Input\" wavelength must be a number greater than 0.");
    if (!std::isfinite(p.conic))
        throw InputError("\"Target Conic Constant [ K ]\" must be a number.");

    ProgressScope scope(progress);
    const int S = SampleTable::kSide;
    SampleTable table;
    table.h = h;
    const std::size_t count = static_cast<std::size_t>(S * S);
    table.X.assign(count, 0.0);
    table.Y.assign(count, 0.0);
    table.W.assign(count, 0.0);
    table.inside.assign(count, 0);
    // 32 samples of pitch h / 16 span 2h; centres sit half a pitch in from the edges, so X runs
    // from -h + h/32 to h - h/32.
    const double pitch = h / 16;
    const double reference = OpticalPath(0, 0, R, p.conic);
    for (int i = 0; i < S; ++i) {
        // Rows run from the top down, so row 0 has the largest Y.
        const double Y = h - pitch / 2 - i * pitch;
        for (int j = 0; j < S; ++j) {
            const double X = -h + pitch / 2 + j * pitch;
            const std::size_t at = static_cast<std::size_t>(i * S + j);
            table.X[at] = X;
            table.Y[at] = Y;
            // Points outside the circle keep W = 0 and inside = 0, and the fit skips them.
            if (X * X + Y * Y > h * h) continue;
            table.inside[at] = 1;
            // Subtracting from the centre's path makes the centre read 0 and makes a shorter path
            // positive.
            table.W[at] = (reference - OpticalPath(X, Y, R, p.conic)) / p.wavelength;
        }
        // The value is capped at 99 inside the loop, so a finished row never reports 100 here.
        scope.setValue(std::min(99, (i + 1) * 100 / S));
    }
    return table;
}

std::vector<double> FitIdealConic(const SampleTable& samples, int top) {
    if (top < 0 || top >= kZernikeTermCount)
        throw InputError("The number of Zernike terms must be 1 to 37.");
    const int n = top + 1;
    NormalEquations eq;
    double z[kNormalSize];
    for (std::size_t at = 0; at < samples.W.size(); ++at) {
        if (!samples.inside[at]) continue;
        ZernikeValues(top, samples.X[at] / samples.h, samples.Y[at] / samples.h, z);
        for (int i = 0; i < n; ++i) {
            // The normal matrix and right side are indexed from 1, so term i goes to slot i + 1
            // and slot 0 is unused.
            auto& row = eq.NormalMatrix[static_cast<std::size_t>(i + 1)];
            for (int j = 0; j < n; ++j) row[static_cast<std::size_t>(j + 1)] += z[i] * z[j];
            eq.NormalRhs[static_cast<std::size_t>(i + 1)] += z[i] * samples.W[at];
        }
    }
    SolveNormalEquations(eq, n);
    std::vector<double> coef(static_cast<std::size_t>(n));
    // The solution is read back from NormalRhs, where SolveNormalEquations leaves it.
    for (int t = 0; t < n; ++t)
        coef[static_cast<std::size_t>(t)] = eq.NormalRhs[static_cast<std::size_t>(t + 1)];
    return coef;
}

float ReadTargetConic(const Workspace& ws) {
    const double text = parseLenient(ws.targetConicText, ws.locale);
    ThrowIfProblem(FloatProblem(text), "\"Target Conic Constant [ K ]\"", text);
    float k = static_cast<float>(text);
    // By the header's K h^4 / (4 R^3) the ideal wavefront scales with K, so exactly 0 would give
    // an ideal term 8 of 0; 1E-05 stands in for it.
    return k == 0 ? 1e-5f : k;
}

std::vector<double> ComputeIdealConic(const Workspace& ws, Progress& progress) {
    Prescription p;
    // The box holds a diameter, the trace a semi-diameter; nanometres / 1E6 put the wavelength in
    // millimetres.
    p.semiDiameter = parseLenient(ws.surfaceDiameterText, ws.locale) / 2;
    p.radius = parseLenient(ws.curvatureRadiusText, ws.locale);
    p.conic = static_cast<double>(ReadTargetConic(ws));
    p.wavelength = parseLenient(ws.inputWavelengthText, ws.locale) / 1e6;
    const int top = ZernikeTopIndexFromChoice(ws.zernikeNumberChoice);
    if (top < 0 || top >= kZernikeTermCount)
        throw InputError("The \" Zernike number\" must be Auto, 9, 16, 25 or 37.");

    const SampleTable table = TraceIdealWavefront(p, progress);
    std::vector<double> coef = FitIdealConic(table, top);
    // Traced in fringes of the test; the measured coefficients are fringes * WavesPerFringe.
    for (double& v : coef) v *= static_cast<double>(ws.WavesPerFringe);
    // Zero entries fill to 49 so later reads such as IdealConicCoef[8] do not run past the end for
    // a small top term.
    coef.resize(kIdealSlots, 0.0);
    return coef;
}

void ShowBestFitConic(Workspace& ws) {
    // Clearing comes first, so the early return leaves no stale value or text.
    ws.BestFitConic.reset();
    ws.shown.bestFitConic.clear();
    if (ws.IdealConicCoef.size() <= 8 || ws.IdealConicCoef[8] == 0) return;
    const double k = static_cast<double>(ReadTargetConic(ws));
    // Example: ZernikeCoef[8] = 0.2, IdealConicCoef[8] = 0.25 and K_t = -1 give -0.8, shown as "
    // K =   -0.800".
    const float best = static_cast<float>(ws.ZernikeCoef[8] / ws.IdealConicCoef[8] * k);
    if (!std::isfinite(best)) throw NonFiniteResultError();
    ws.BestFitConic = best;
    ws.shown.bestFitConic = BestFitConicText(best, ws.locale);
}

std::string BestFitConicText(float k, const NumberLocale& locale) {
    return "  K =   " + formatFixed(static_cast<double>(k), 3, locale);
}

}  // namespace dirov::core::MdlBestConic
