// The 16 space model profiles and the fallback profile, as data.

#include "engine/model_profiles.h"

namespace {

// Holds the tuning data of the space models and looks it up by model number. Two parallel tables
// share one index: kProfiles gives the constants and kShortNames the label, so row n of both must
// describe the same model, and a row moved in one has to move in the other. Both lookups accept
// any int32_t and hand out references or pointers to constant static data, which stays valid for
// the whole run and needs no lock. They differ on a bad index: modelProfile switches to
// kFallbackProfile, while modelShortName takes the nearest end of its table.
constexpr ModelProfile kProfiles[kSpaceModelCount] = {
    // 0 Room
    {.erGain = 0.94f, .tankGain = 1.06f, .inSatDrive = 0.40f, .inSatPre = 0.014f,
     .tankSatDrive = 0.32f, .tankSatBlend = 0.16f, .transientAmount = 0.14f,
     .erPattern = 0, .sizeMult = 0.68f, .diffusionBase = 0.60f, .modRateBase = 0.26f,
     .modDepthBase = 1.9f, .lowDecayMult = 0.92f, .highDecayMult = 1.00f,
     .airAbsorptionDb = 5.5f, .dcCutHz = 30.0f},
    // 1 Plate
    {.erGain = 0.56f, .tankGain = 1.24f, .inSatDrive = 0.85f, .inSatPre = 0.032f,
     .tankSatDrive = 0.62f, .tankSatBlend = 0.24f, .transientAmount = 0.28f,
     .erPattern = 1, .sizeMult = 0.86f, .diffusionBase = 0.74f, .modRateBase = 0.36f,
     .modDepthBase = 2.4f, .lowDecayMult = 0.92f, .highDecayMult = 1.16f,
     .airAbsorptionDb = 4.2f, .dcCutHz = 24.0f},
    // 2 Chamber
    {.erGain = 0.82f, .tankGain = 1.18f, .inSatDrive = 0.54f, .inSatPre = 0.022f,
     .tankSatDrive = 0.44f, .tankSatBlend = 0.22f, .transientAmount = 0.24f,
     .erPattern = 3, .sizeMult = 0.92f, .diffusionBase = 0.68f, .modRateBase = 0.31f,
     .modDepthBase = 2.4f, .lowDecayMult = 1.06f, .highDecayMult = 1.00f,
     .airAbsorptionDb = 7.5f, .dcCutHz = 22.0f},
    // 3 Hall
    {.erGain = 0.74f, .tankGain = 1.18f, .inSatDrive = 0.58f, .inSatPre = 0.024f,
     .tankSatDrive = 0.48f, .tankSatBlend = 0.24f, .transientAmount = 0.26f,
     .erPattern = 3, .sizeMult = 1.30f, .diffusionBase = 0.70f, .modRateBase = 0.32f,
     .modDepthBase = 3.2f, .lowDecayMult = 1.06f, .highDecayMult = 1.00f,
     .airAbsorptionDb = 11.5f, .dcCutHz = 22.0f},
    // 4 Cathed
    {.erGain = 0.60f, .tankGain = 1.20f, .inSatDrive = 0.64f, .inSatPre = 0.024f,
     .tankSatDrive = 0.52f, .tankSatBlend = 0.26f, .transientAmount = 0.20f,
     .erPattern = 4, .sizeMult = 1.62f, .diffusionBase = 0.74f, .modRateBase = 0.28f,
     .modDepthBase = 3.9f, .lowDecayMult = 1.12f, .highDecayMult = 0.90f,
     .airAbsorptionDb = 14.5f, .dcCutHz = 16.0f},
    // 5 Vintage
    {.erGain = 0.56f, .tankGain = 1.16f, .inSatDrive = 1.02f, .inSatPre = 0.042f,
     .tankSatDrive = 0.76f, .tankSatBlend = 0.30f, .transientAmount = 0.22f,
     .erPattern = 3, .sizeMult = 1.15f, .diffusionBase = 0.72f, .modRateBase = 0.42f,
     .modDepthBase = 4.4f, .lowDecayMult = 1.00f, .highDecayMult = 0.86f,
     .airAbsorptionDb = 9.5f, .dcCutHz = 30.0f},
    // 6 Space
    {.erGain = 0.66f, .tankGain = 1.14f, .inSatDrive = 1.05f, .inSatPre = 0.045f,
     .tankSatDrive = 0.80f, .tankSatBlend = 0.32f, .transientAmount = 0.20f,
     .erPattern = 3, .sizeMult = 1.10f, .diffusionBase = 0.72f, .modRateBase = 0.36f,
     .modDepthBase = 3.4f, .lowDecayMult = 1.00f, .highDecayMult = 1.04f,
     .airAbsorptionDb = 8.5f, .dcCutHz = 32.0f},
    // 7 Shimmer
    {.erGain = 0.50f, .tankGain = 1.18f, .inSatDrive = 0.72f, .inSatPre = 0.026f,
     .tankSatDrive = 0.56f, .tankSatBlend = 0.26f, .transientAmount = 0.22f,
     .erPattern = 4, .sizeMult = 1.42f, .diffusionBase = 0.74f, .modRateBase = 0.34f,
     .modDepthBase = 3.8f, .lowDecayMult = 0.88f, .highDecayMult = 1.20f,
     .airAbsorptionDb = 4.8f, .dcCutHz = 28.0f},
    // 8 Cavern
    {.erGain = 0.64f, .tankGain = 1.18f, .inSatDrive = 0.66f, .inSatPre = 0.026f,
     .tankSatDrive = 0.54f, .tankSatBlend = 0.26f, .transientAmount = 0.16f,
     .erPattern = 4, .sizeMult = 1.55f, .diffusionBase = 0.70f, .modRateBase = 0.25f,
     .modDepthBase = 4.2f, .lowDecayMult = 1.16f, .highDecayMult = 0.76f,
     .airAbsorptionDb = 16.5f, .dcCutHz = 18.0f},
    // 9 Booth
    {.erGain = 1.04f, .tankGain = 1.02f, .inSatDrive = 0.36f, .inSatPre = 0.012f,
     .tankSatDrive = 0.28f, .tankSatBlend = 0.14f, .transientAmount = 0.26f,
     .erPattern = 2, .sizeMult = 0.55f, .diffusionBase = 0.58f, .modRateBase = 0.23f,
     .modDepthBase = 1.5f, .lowDecayMult = 0.84f, .highDecayMult = 1.00f,
     .airAbsorptionDb = 4.8f, .dcCutHz = 36.0f},
    // 10 Symphny
    {.erGain = 0.76f, .tankGain = 1.22f, .inSatDrive = 0.60f, .inSatPre = 0.024f,
     .tankSatDrive = 0.48f, .tankSatBlend = 0.24f, .transientAmount = 0.24f,
     .erPattern = 5, .sizeMult = 1.56f, .diffusionBase = 0.75f, .modRateBase = 0.27f,
     .modDepthBase = 3.5f, .lowDecayMult = 1.12f, .highDecayMult = 1.02f,
     .airAbsorptionDb = 12.5f, .dcCutHz = 20.0f},
    // 11 Stage
    {.erGain = 0.86f, .tankGain = 1.18f, .inSatDrive = 0.56f, .inSatPre = 0.022f,
     .tankSatDrive = 0.46f, .tankSatBlend = 0.22f, .transientAmount = 0.28f,
     .erPattern = 5, .sizeMult = 1.44f, .diffusionBase = 0.72f, .modRateBase = 0.24f,
     .modDepthBase = 2.9f, .lowDecayMult = 1.08f, .highDecayMult = 0.96f,
     .airAbsorptionDb = 10.5f, .dcCutHz = 22.0f},
    // 12 Basilic
    {.erGain = 0.62f, .tankGain = 1.24f, .inSatDrive = 0.65f, .inSatPre = 0.026f,
     .tankSatDrive = 0.52f, .tankSatBlend = 0.26f, .transientAmount = 0.18f,
     .erPattern = 6, .sizeMult = 1.84f, .diffusionBase = 0.77f, .modRateBase = 0.24f,
     .modDepthBase = 4.3f, .lowDecayMult = 1.18f, .highDecayMult = 0.84f,
     .airAbsorptionDb = 15.5f, .dcCutHz = 16.0f},
    // 13 Crystal
    {.erGain = 0.56f, .tankGain = 1.22f, .inSatDrive = 0.74f, .inSatPre = 0.024f,
     .tankSatDrive = 0.56f, .tankSatBlend = 0.24f, .transientAmount = 0.22f,
     .erPattern = 6, .sizeMult = 1.76f, .diffusionBase = 0.78f, .modRateBase = 0.30f,
     .modDepthBase = 4.1f, .lowDecayMult = 0.96f, .highDecayMult = 1.22f,
     .airAbsorptionDb = 4.5f, .dcCutHz = 26.0f},
    // 14 Nebula
    {.erGain = 0.44f, .tankGain = 1.24f, .inSatDrive = 0.82f, .inSatPre = 0.030f,
     .tankSatDrive = 0.64f, .tankSatBlend = 0.28f, .transientAmount = 0.18f,
     .erPattern = 6, .sizeMult = 1.98f, .diffusionBase = 0.80f, .modRateBase = 0.22f,
     .modDepthBase = 4.8f, .lowDecayMult = 1.10f, .highDecayMult = 1.04f,
     .airAbsorptionDb = 8.5f, .dcCutHz = 16.0f},
    // 15 BlkHole
    {.erGain = 0.36f, .tankGain = 1.24f, .inSatDrive = 0.88f, .inSatPre = 0.032f,
     .tankSatDrive = 0.70f, .tankSatBlend = 0.30f, .transientAmount = 0.14f,
     .erPattern = 6, .sizeMult = 2.15f, .diffusionBase = 0.79f, .modRateBase = 0.20f,
     .modDepthBase = 5.2f, .lowDecayMult = 1.20f, .highDecayMult = 0.74f,
     .airAbsorptionDb = 17.5f, .dcCutHz = 14.0f},
};

// Any model value outside 0..15.
constexpr ModelProfile kFallbackProfile = {
    .erGain = 0.74f, .tankGain = 1.12f, .inSatDrive = 0.55f, .inSatPre = 0.020f,
    .tankSatDrive = 0.45f, .tankSatBlend = 0.22f, .transientAmount = 0.22f,
    .erPattern = 0, .sizeMult = 1.00f, .diffusionBase = 0.64f, .modRateBase = 0.36f,
    .modDepthBase = 4.0f, .lowDecayMult = 1.00f, .highDecayMult = 1.00f,
    .airAbsorptionDb = 9.0f, .dcCutHz = 26.0f};

// Indexed by the same model number as kProfiles, so the order here is fixed by the rows above. The
// array size is kSpaceModelCount: an extra name fails to compile, but a missing one compiles and
// leaves a null pointer in the last slot, so raising the count means adding a name here and a
// profile row together. The names have at most seven characters.
constexpr const char* kShortNames[kSpaceModelCount] = {
    "Room", "Plate", "Chamber", "Hall", "Cathed", "Vintage", "Space", "Shimmer",
    "Cavern", "Booth", "Symphny", "Stage", "Basilic", "Crystal", "Nebula", "BlkHole",
};

} // namespace

// Returns a reference into the constant data, so nothing is copied or allocated and the caller may
// keep the reference. Models 0 to 15 give their own row: 3 gives the Hall constants, with sizeMult
// 1.30. Both -1 and 16 give the fallback, with sizeMult 1.00.
const ModelProfile& modelProfile(int32_t model) {
    // The index is signed, so both ends need a test. The upper one uses >= because the last row is
    // kSpaceModelCount - 1, and 16 would already read past the table.
    if (model < 0 || model >= kSpaceModelCount) {
        // The fallback is a separate profile, not a copy of a row. It shares erPattern 0 with
        // Room, for example, but has modDepthBase 4.0 where Room has 1.9, so an unknown model does
        // not sound like model 0.
        return kFallbackProfile;
    }
    // The index is known to be 0 to 15 here, which the unchecked subscript relies on.
    return kProfiles[model];
}

// Limits the index instead of using a fallback, so the result is one of the table's names and can
// be shown without a null check. The text is a string literal: the caller must not free or change
// it. For an unknown model the name and the profile therefore disagree: 16 is labelled "BlkHole"
// here, while modelProfile(16) returns the fallback constants and not row 15.
const char* modelShortName(int32_t model) {
    if (model < 0) {
        model = 0;
    }
    // After both limits the index lies in 0 to 15. A value of 40 becomes 15, and -7 has already
    // become 0 above.
    if (model >= kSpaceModelCount) {
        model = kSpaceModelCount - 1;
    }
    return kShortNames[model];
}
