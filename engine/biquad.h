#pragma once
#include <cmath>
#include <cstdint>

#include "engine/relaxed.h"

/// Second-order filter in 64-bit float, transposed direct form II, with one state pair per channel.
/// The design (kind, coefficients, status) is written by control threads while the audio thread
/// filters, so those fields are relaxed atomics; the states belong to the audio thread.
struct Biquad {
    Relaxed<int32_t> kind{0};  ///< design kind (peaking, shelves, pass, notch)
    Relaxed<double> b0{1.0}, b1{0.0}, b2{0.0}, a1{0.0}, a2{0.0};  ///< normalized so a0 = 1
    double s1Left = 0.0, s2Left = 0.0;
    double s1Right = 0.0, s2Right = 0.0;
    Relaxed<int32_t> status{0};  ///< 0 designed as asked, 1 poles pulled inside, 2 replaced by a pass-through

    /// One sample through the filter; a non-finite result clears that channel's state and gives 0.
    double step(double x, double& s1, double& s2) const {
        const double c0 = b0, c1 = b1, c2 = b2, d1 = a1, d2 = a2;
        const double y = c0 * x + s1;
        s1 = c1 * x - d1 * y + s2;
        s2 = c2 * x - d2 * y;
        if (!std::isfinite(y) || !std::isfinite(s1) || !std::isfinite(s2)) {
            s1 = 0.0;
            s2 = 0.0;
            return 0.0;
        }
        return y;
    }
    double stepLeft(double x) { return step(x, s1Left, s2Left); }
    double stepRight(double x) { return step(x, s1Right, s2Right); }

    void clearState() { s1Left = s2Left = s1Right = s2Right = 0.0; }
};
