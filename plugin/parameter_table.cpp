// The parameter table as data, and the two host-value mappings that read it.

#include "plugin/parameter_table.h"

#include <cmath>

#include "engine/primitives.h"

namespace {

using M = ParameterMapping;
using D = ParameterDisplay;
using E = ReverbEngine;

// Rows stand in ParameterIndex order, because lookups use the host's index directly; a row out of
// place would redirect a parameter to another engine field. The factor column depends on the
// mapping: Decay spans 1.3 upward from 0.35 to reach 1.65, PreLoCt multiplies 20 Hz by a ratio of
// 30 to reach 600 Hz, and Model counts 15 steps for its 16 values.
constexpr ParameterInfo kParameters[kParameterCount] = {
    {"Space", "", M::Unit, 0.0f, 1.0f, 1.0f, true, D::TwoDecimals, &E::space, nullptr, nullptr},
    {"Decay", "%", M::Linear, 0.35f, 1.3f, 1.65f, true, D::PercentOfRange, &E::decay, nullptr, nullptr},
    {"Predel", "ms", M::Linear, 0.0f, 500.0f, 500.0f, false, D::EffectivePredelay, &E::predelayMs, nullptr, nullptr},
    {"Bright", "%", M::Unit, 0.0f, 1.0f, 1.0f, true, D::Percent, &E::bright, nullptr, nullptr},
    {"Char", "%", M::Unit, 0.0f, 1.0f, 1.0f, true, D::Percent, &E::character, nullptr, nullptr},
    {"Dist", "%", M::Unit, 0.0f, 1.0f, 1.0f, false, D::Percent, &E::distance, nullptr, nullptr},
    {"Thick", "%", M::Unit, 0.0f, 1.0f, 1.0f, false, D::Percent, &E::thickness, nullptr, nullptr},
    {"Duck", "%", M::Unit, 0.0f, 1.0f, 1.0f, false, D::Percent, &E::duck, nullptr, nullptr},
    {"Width", "%", M::Linear, 0.0f, 2.0f, 2.0f, false, D::PercentOfRange, &E::width, nullptr, nullptr},
    {"Mix", "%", M::Unit, 0.0f, 1.0f, 1.0f, false, D::Percent, &E::mix, nullptr, nullptr},
    {"Model", "", M::Stepped, 0.0f, 15.0f, 15.0f, true, D::ModelName, nullptr, &E::model, nullptr},
    {"Freeze", "", M::Toggle, 0.0f, 1.0f, 1.0f, true, D::OnOff, nullptr, nullptr, &E::freeze},
    {"LockMix", "", M::Toggle, 0.0f, 1.0f, 1.0f, false, D::OnOff, nullptr, nullptr, &E::lockMix},
    {"PreSync", "", M::Stepped, 0.0f, 6.0f, 6.0f, false, D::DivisionName, nullptr, &E::preSync, nullptr},
    {"PreEcho", "%", M::Linear, 0.0f, 0.7f, 0.7f, false, D::Percent, &E::preEcho, nullptr, nullptr},
    {"ERLevel", "%", M::Linear, 0.0f, 2.0f, 2.0f, false, D::Percent, &E::erLevel, nullptr, nullptr},
    {"Diffus", "%", M::Unit, 0.0f, 1.0f, 1.0f, true, D::Percent, &E::diffusion, nullptr, nullptr},
    {"PreLoCt", "Hz", M::Exponential, 20.0f, 30.0f, 600.0f, true, D::Hertz, &E::preLowCutHz, nullptr, nullptr},
    {"PreHiCt", "Hz", M::Exponential, 1500.0f, 13.333333f, 20000.0f, true, D::Hertz, &E::preHighCutHz, nullptr,
     nullptr},
    {"ModRate", "x", M::Exponential, 0.25f, 16.0f, 4.0f, true, D::Multiplier, &E::modRate, nullptr, nullptr},
};


// Expects v already limited to 0..1, since Unit hands it back unchanged. The Exponential form
// gives equal ratios for equal knob travel: PreLoCt at 0.5 is 20·30^0.5, about 110 Hz, not the
// midpoint 310 Hz. Limiting the result keeps rounding in the factor from passing the row's
// maximum.
float toEngineFloat(const ParameterInfo& p, float v) {
    switch (p.mapping) {
    case M::Linear:
        return limited(p.minimum + p.factor * v, p.minimum, p.maximum);
    case M::Exponential:
        return limited(p.minimum * std::pow(p.factor, v), p.minimum, p.maximum);
    case M::Unit:
    case M::Stepped:
    case M::Toggle:
        break;
    }
    return v;
}

float toNormalizedFloat(const ParameterInfo& p, float x) {
    switch (p.mapping) {
    case M::Linear:
        return (x - p.minimum) / p.factor;
    case M::Exponential:
        return std::log(x / p.minimum) / std::log(p.factor);
    case M::Unit:
    case M::Stepped:
    case M::Toggle:
        break;
    }
    return x;
}

} // namespace

const ParameterInfo& parameterInfo(int32_t index) {
    return kParameters[index];
}

float getParameterNormalized(const ReverbEngine& engine, int32_t index) {
    if (!isParameterIndex(index)) {
        return 0.0f;
    }
    const ParameterInfo& p = kParameters[index];
    // Whichever field pointer the row sets chooses the branch; the float case is the remainder and
    // is not tested, so a row without any pointer would break here.
    if (p.flagField) {
        return (engine.*p.flagField).load() ? 1.0f : 0.0f;
    }
    if (p.intField) {
        // Returned as is, so a stored value outside the range shows as such.
        return static_cast<float>((engine.*p.intField).load()) / p.factor;
    }
    // The engine value may lie outside the row's range: a stored Decay of 1.7 works out to about
    // 1.04 and is reported as 1.
    return limited(toNormalizedFloat(p, (engine.*p.floatField).load()), 0.0f, 1.0f);
}

void setParameterNormalized(ReverbEngine& engine, int32_t index, float value) {
    // Tested before limiting, so an infinite value is dropped instead of becoming 0 or 1, and NaN
    // never reaches the integer conversion below, where it would be undefined.
    if (!isParameterIndex(index) || !std::isfinite(value)) {
        return;
    }
    const float v = limited(value, 0.0f, 1.0f);
    const ParameterInfo& p = kParameters[index];

    if (p.flagField) {
        const bool on = v >= 0.5f;
        engine.*p.flagField = on;
        if (index == kParamFreeze && on) {
            // A frozen tail must never sleep: restart the quiet count.
            engine.quietBlocks = 0;
            engine.silentSamples = 0;
        }
    } else if (p.intField) {
        const int32_t steps = static_cast<int32_t>(p.factor);
        // Adding 0.5 before truncation rounds to the nearest step, as v is not negative. PreSync
        // at 0.4 gives 2.4 + 0.5 = 2.9, stored as 2 and read back as 2/6.
        int32_t x = static_cast<int32_t>(p.factor * v + 0.5f);
        x = x < 0 ? 0 : (x > steps ? steps : x);
        engine.*p.intField = x;
    } else {
        // LockMix is itself a flag row and takes the first branch, so the host can still release
        // the lock.
        if (index == kParamMix && engine.lockMix) {
            return;
        }
        engine.*p.floatField = toEngineFloat(p, v);
    }

    // Comes after the store so the update can work from the new value. It also runs when the value
    // did not change.
    if (p.updatesCoefficients) {
        engine.updateCoefficients();
    }
}
