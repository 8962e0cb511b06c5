#pragma once
// exp, log1p and log cosh on double lanes (Double2 or Double4), for the saturator's
// double-precision branch. Argument reduction and polynomials are those of the classic fdlibm
// routines, written without fused multiply-adds; results are within about one ulp of the
// C library's.

#include <cstdint>

#include "engine/simd4.h"

namespace lanes_math {

inline constexpr double kLn2 = 0.69314718055994530942;
inline constexpr double kLn2High = 6.93147180369123816490e-01;  // 32 significant bits: k * kLn2High is exact
inline constexpr double kLn2Low = 1.90821492927058770002e-10;
inline constexpr double kLog2e = 1.44269504088896338700;
inline constexpr double kRoundingMagic = 6755399441055744.0;  // 1.5 * 2^52: adding it rounds to a whole number
inline constexpr double kSqrt2 = 1.41421356237309504880;
inline constexpr double kSqrt2MinusOne = 0.41421356237309504880;
/// Below this exp's result is subnormal; it is returned as 0 (only ever added to numbers > 350).
inline constexpr double kExpUnderflow = -708.0;

}  // namespace lanes_math

/// exp(a) for a <= 0 on every lane; 0 below -708.
template <class D>
inline D expOfNonPositive(D a) {
    using namespace lanes_math;
    const D magic = D::splat(kRoundingMagic);
    const D rounded = a * D::splat(kLog2e) + magic;  // k = round(a / ln 2) in the low mantissa bits
    const D k = rounded - magic;
    const D hi = a - k * D::splat(kLn2High);
    const D lo = k * D::splat(kLn2Low);
    const D r = hi - lo;
    const D rr = r * r;
    const D c = r - rr * (D::splat(1.66666666666666019037e-01) +
                          rr * (D::splat(-2.77777777770155933842e-03) +
                                rr * (D::splat(6.61375632143793436117e-05) +
                                      rr * (D::splat(-1.65339022054652515390e-06) + rr * D::splat(4.13813679705723846039e-08)))));
    const D y = D::splat(1.0) - ((lo - (r * c) / (D::splat(2.0) - c)) - hi);
    const D scaled = y * powerOfTwoFromRounded(rounded, magic);
    return select(a < D::splat(kExpUnderflow), D::splat(0.0), scaled);
}

/// log1p(u) for 0 <= u <= 1 on every lane.
template <class D>
inline D log1pOfUnit(D u) {
    using namespace lanes_math;
    const D one = D::splat(1.0);
    const D s = one + u;
    // Small u is used as it is; larger ones through 1 + u, reduced to [sqrt(2)/2, sqrt(2)] with the
    // rounding error of 1 + u carried as a correction.
    const auto direct = u < D::splat(kSqrt2MinusOne);
    const auto halved = s > D::splat(kSqrt2);
    const D k = keepWhere(halved, one);
    const D reduced = select(halved, s * D::splat(0.5), s);
    const D f = select(direct, u, reduced - one);
    const D correction = select(direct, D::splat(0.0), select(halved, one - (s - u), u - (s - one)) / s);
    const D halfSquare = D::splat(0.5) * f * f;
    const D q = f / (D::splat(2.0) + f);
    const D z = q * q;
    const D r = z * (D::splat(6.666666666666735130e-01) +
                     z * (D::splat(3.999999999940941908e-01) +
                          z * (D::splat(2.857142874366239149e-01) +
                               z * (D::splat(2.222219843214978396e-01) +
                                    z * (D::splat(1.818357216161805012e-01) +
                                         z * (D::splat(1.531383769920937332e-01) + z * D::splat(1.479819860511658591e-01)))))));
    return k * D::splat(kLn2High) - ((halfSquare - (q * (halfSquare + r) + (k * D::splat(kLn2Low) + correction))) - f);
}

/// log cosh(y) = |y| + log1p(exp(-2|y|)) - ln 2 on every lane, the form that cannot overflow.
template <class D>
inline D logCoshLanes(D y) {
    const D m = abs(y);
    return m + log1pOfUnit(expOfNonPositive(D::splat(-2.0) * m)) - D::splat(lanes_math::kLn2);
}
