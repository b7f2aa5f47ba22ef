/*
 * Provides affine transforms and a rectangle type, with points as row vectors, so products read
 * from left to right: `scaling(2, 2) * translation(10, 0)` takes x = 3 to 16.
 */
#pragma once

#include <array>

namespace pdfe {

// PDF matrix [a b c d e f]: x' = a x + c y + e, y' = b x + d y + f.
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

    static Matrix translation(double tx, double ty) { return {1, 0, 0, 1, tx, ty}; }
    static Matrix scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }

    // this applied first, then `then`.
    Matrix operator*(const Matrix& then) const
    {
        return {a * then.a + b * then.c,     a * then.b + b * then.d,
                c * then.a + d * then.c,     c * then.b + d * then.d,
                e * then.a + f * then.c + then.e, e * then.b + f * then.d + then.f};
    }

    // The inputs are copies, so `ox` and `oy` may be the very variables passed as `x` and `y`.
    void apply(double x, double y, double& ox, double& oy) const
    {
        ox = a * x + c * y + e;
        oy = b * x + d * y + f;
    }

    bool isIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && e == 0 && f == 0; }

    Matrix inverted() const
    {
        double det = a * d - b * c;
        // A singular matrix has no inverse; the identity is returned without any signal.
        if (det == 0)
            return {};
        Matrix r{d / det, -b / det, -c / det, a / det, 0, 0};
        // The offset needs the inverted linear part: inverting translation(5, 0) gives e = -5.
        r.e = -(e * r.a + f * r.c);
        r.f = -(e * r.b + f * r.d);
        return r;
    }
};

struct Rect {
    double llx = 0, lly = 0, urx = 0, ury = 0;
    double width() const { return urx - llx; }
    double height() const { return ury - lly; }
};

} // namespace pdfe

#include <cmath>
#include <numbers>

namespace pdfe {

inline Matrix rotation(double degrees)
{
    // Exact values for the right angles the callers use most.
    double r = std::fmod(degrees, 360.0);
    // fmod keeps the sign, so -90 becomes 270 and takes the exact branch. Computed cosines would
    // leave tiny residues instead of 0.
    if (r < 0)
        r += 360;
    double c, s;
    if (r == 0) {
        c = 1;
        s = 0;
    } else if (r == 90) {
        c = 0;
        s = 1;
    } else if (r == 180) {
        c = -1;
        s = 0;
    } else if (r == 270) {
        c = 0;
        s = -1;
    } else {
        c = std::cos(r * std::numbers::pi / 180);
        s = std::sin(r * std::numbers::pi / 180);
    }
    return {c, s, -s, c, 0, 0};
}

// Alpha tilts the x axis, beta the y axis: skewing(45, 0) takes (1, 0) to about (1, 1).
inline Matrix skewing(double alphaDegrees, double betaDegrees)
{
    return {1, std::tan(alphaDegrees * std::numbers::pi / 180), std::tan(betaDegrees * std::numbers::pi / 180), 1,
            0, 0};
}

} // namespace pdfe
