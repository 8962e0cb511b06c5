// The coefficient update: parameter block, decay EQ and post EQ into every derived setting of
// the engine, shaped by the selected space model's profile.

#include "engine/reverb_engine.h"

#include "engine/biquad_design.h"
#include "engine/decay_eq.h"
#include "engine/model_profiles.h"
#include "engine/primitives.h"

#include <cmath>
#include <cstddef>

namespace {

// Turns the user settings and the selected model's profile into the coefficients the per-sample
// stages use. Space and Decay give one base reverberation time, which is split into low, mid and
// high times. Each tank line then converts those times into loop gains that depend on its own
// delay, so long and short lines decay at the same rate. The size scale ties together early taps,
// tank delays and air absorption. Freeze replaces the decay-derived loop gains with fixed values
// close to 1.
constexpr float kTwoPiF = 6.28318530717958647692f;


// Base reverberation time in seconds from Space (0..1) and Decay (multiplier).
float baseReverbTime(float space, float decay) {
    // Exponential in Space: with Decay 1, Space 0 gives 0.28 s, 0.5 gives 1.68 s and 1 gives 10.08
    // s.
    return limited(0.28f * std::pow(36.0f, space) * decay, 0.12f, 28.0f);
}

struct BandTimes {
    float low, mid, high;
};

// The weights in each band sum to 1, so neutral multipliers leave rt unchanged before the profile
// and brightness act. Mid takes no profile factor. Brightness enters squared: at 0 only 14 percent
// of the high time remains.
BandTimes bandReverbTimes(const std::array<Relaxed<float>, kDecayBandCount>& mult, float rt, float bright,
                          const ModelProfile& profile) {
    const float d0 = mult[0], d1 = mult[1], d2 = mult[2], d3 = mult[3], d4 = mult[4];
    return {
        limited((d0 * 0.6f + d1 * 0.4f) * rt * profile.lowDecayMult, 0.08f, 30.0f),
        limited((d2 * 0.5f + d1 * 0.25f + d3 * 0.25f) * rt, 0.1f, 30.0f),
        limited((d4 * 0.65f + d3 * 0.35f) * rt * (0.86f * bright * bright + 0.14f) * profile.highDecayMult,
                0.05f, 30.0f),
    };
}

} // namespace

// Leaves out band multipliers, model profile and freeze.
float ReverbEngine::rt60Seconds() const {
    return baseReverbTime(space, decay);
}

void ReverbEngine::updateCoefficients() {
    // One reading of every input, so the whole update works from one consistent set.
    const float fs = sampleRate;
    // Keeps the divisions below finite if the sample rate is zero or very low.
    const float fsFloor = fs > 8000.0f ? fs : 8000.0f;
    const float spaceValue = space;
    const float decayValue = decay;
    const float brightValue = bright;
    const float characterValue = character;
    const float diffusionValue = diffusion;
    const float modRateValue = modRate;
    const bool frozen = freeze;

    const ModelProfile& profile = modelProfile(model);
    modelErGain = profile.erGain;
    modelTankGain = profile.tankGain;
    inSatDrive = profile.inSatDrive;
    inSatPre = profile.inSatPre;
    tankSatDrive = profile.tankSatDrive;
    tankSatBlend = profile.tankSatBlend;
    transientAmount = profile.transientAmount;

    // Early reflections limit this again to 1.85, so above that only the tank keeps growing.
    const float sizeScale = limited((spaceValue * 0.9f + 0.62f) * profile.sizeMult, 0.4f, 2.2f);

    configureEarlyReflections(fs, sizeScale, brightValue, profile.erPattern);

    const float inputDiffuserGain =
        limited(characterValue * 0.08f + profile.diffusionBase + (diffusionValue - 0.65f) * 0.55f, 0.18f, 0.8f);
    for (std::size_t slot = 0; slot < 8; ++slot) {
        // Diffusion 0.65 is the neutral point where its term vanishes. Slots 8 to 11 are not
        // touched here and keep their construction gain.
        allpasses[slot].gain = inputDiffuserGain;
    }
    const float outputDiffuserGain = limited((diffusionValue - 0.65f) * 0.5f + 0.55f, 0.22f, 0.68f);
    allpasses[12].gain = 0.96f * outputDiffuserGain;
    allpasses[13].gain = outputDiffuserGain;
    allpasses[14].gain = 0.96f * outputDiffuserGain;
    allpasses[15].gain = outputDiffuserGain;

    // Q 0.707: alpha = sin(w) / 1.414.
    designBiquad(preHighPass, kBiquadHighPass, preLowCutHz.load(), 0.0, 0.707, fs);
    designBiquad(preLowPass, kBiquadLowPass, preHighCutHz.load(), 0.0, 0.707, fs);

    const float rt = baseReverbTime(spaceValue, decayValue);
    const BandTimes times = bandReverbTimes(decayBandMult, rt, brightValue, profile);

    // Full gain up to 6 s, then 0.018 less per extra second: 10 s gives 0.928, and the floor is
    // reached near 23.8 s.
    shimmerDecayGain = limited(1.0f - 0.018f * std::fmax(rt - 6.0f, 0.0f), 0.68f, 1.0f);

    // The depth is in samples, so it scales with the rate to keep the same modulation in time.
    const float depthBase = (characterValue * 0.55f + 0.25f + 1.4f * characterValue * characterValue) *
                            profile.modDepthBase * (fs / 44100.0f);
    const float airAbsorptionDb =
        limited((sizeScale * 0.45f + 0.55f) * profile.airAbsorptionDb * (1.42f - 0.84f * brightValue), 1.8f, 48.0f);
    const float modRateRadians = (characterValue * 0.78f + 0.58f + 0.48f * characterValue * characterValue) *
                                 profile.modRateBase * modRateValue * kTwoPiF;

    const float dcCutHz = frozen ? 24.0f : limited(profile.dcCutHz, 12.0f, 80.0f);
    const float dcPoleValue = limited(std::exp(-kTwoPiF * dcCutHz / fsFloor), 0.975f, 0.9997f);
    const float dcGainValue = (dcPoleValue + 1.0f) / 2.0f;

    float loopGainSum = 0.0f;
    for (std::size_t k = 0; k < static_cast<std::size_t>(kTankLineCount); ++k) {
        const float target = sizeScale * tankBaseLength[k];
        const float tau = target / fsFloor;
        tankLines.targetDelay[k] = target;
        tankLines.dcPole[k] = dcPoleValue;
        tankLines.dcGain[k] = dcGainValue;

        if (frozen) {
            tankLines.lowGain[k] = 0.9992f;
            tankLines.midGain[k] = 0.9992f;
            tankLines.highGain[k] = 0.9992f;
            tankLines.lowRelative[k] = 1.0f;
            tankLines.highRelative[k] = 1.0f;
            tankLines.airGain[k] = 0.995f;
            loopGainSum += 0.9f;
        } else {
            // A loss of 60 dB over the band's time, shared out per pass: a 0.05 s line with a 2 s
            // time gets 10^-0.075, about 0.84. The upper limit keeps the loop gain below 1.
            const float lowGain = limited(std::pow(10.0f, -3.0f * tau / times.low), 0.08f, 0.992f);
            const float midGain = limited(std::pow(10.0f, -3.0f * tau / times.mid), 0.08f, 0.992f);
            const float highGain = limited(std::pow(10.0f, -3.0f * tau / times.high), 0.04f, 0.99f);
            const float g = std::fmax(0.02f, midGain);
            // Caps low and high relative to mid, so mid times relative stays within 0.992. A mid
            // gain of 0.97 allows 1.023; 0.9 would allow 1.10 but stops at 1.05.
            const float u = std::fmin(0.992f / g, 1.05f);
            tankLines.lowGain[k] = lowGain;
            tankLines.midGain[k] = midGain;
            tankLines.highGain[k] = highGain;
            tankLines.lowRelative[k] = limited(lowGain / g, 0.16f, u);
            tankLines.highRelative[k] = limited(highGain / g, 0.1f, u);
            tankLines.airGain[k] = limited(std::pow(10.0f, -airAbsorptionDb * tau / 20.0f), 0.42f, 0.985f);
            loopGainSum += midGain;
        }

        // Radians per sample for the line's first oscillator.
        const float increment1 = modRateRadians * tankLines.rateFactor[k] / fsFloor;
        tankLines.increment1[k] = increment1;
        tankLines.increment2[k] = 0.618034f * increment1;
        tankLines.modDepth[k] = depthBase * tankLines.depthFactor[k];
    }

    if (frozen) {
        outputGainComp = 0.96f;
    } else {
        const float a = loopGainSum / 16.0f;
        // Evens out loudness as decay changes. The divisor is 1 - 0.9², so an average loop gain of
        // 0.9 gives 1; 0.97 gives about 0.81.
        outputGainComp =
            limited(std::pow(std::fmax(0.02f, (1.0f - a * a) / 0.19000006f), 0.18f), 0.78f, 1.26f);
    }

    const int32_t storedCount = eqBandCount;
    const int bandCount = storedCount < 0 ? 0 : (storedCount > kEqBandSlots ? kEqBandSlots : storedCount);
    for (int slot = 0; slot < bandCount; ++slot) {
        const EqBand& band = eqBands[static_cast<std::size_t>(slot)];
        if (!band.enabled) {
            // A disabled slot keeps its previous coefficients until an update finds it enabled.
            continue;
        }
        designBiquad(eqFilters[static_cast<std::size_t>(slot)], biquadKindForBandType(band.type),
                     band.freqHz.load(), band.gainDb.load(), band.q.load(), fs);
    }

    DecayBands bands;
    for (std::size_t k = 0; k < static_cast<std::size_t>(kDecayBandCount); ++k) {
        bands.freqHz[k] = decayBandFreq[k];
        bands.multiplier[k] = decayBandMult[k];
    }
    analyzer.updateBinDecay(rt, bands);
}
