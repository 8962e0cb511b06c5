#pragma once
// The factory preset table: the row format, the 112 rows, the category labels
// and the category filter. Applying a row to the engine is presets/programs.
//
// The table is one process-wide constant, built by constant initialization when the module is
// loaded and never modified; every function here may be called from any thread without locks.

#include <array>
#include <cstdint>
#include <span>

/// One factory preset: a full parameter snapshot in engine units (ms, Hz, dB, plain factors).
/// One factory program; ranges are the parameter ranges.
struct FactoryPreset {
    const char* name;     ///< UTF-8 display/program name with its number prefix ("01 ", "057 ")
    std::int32_t model;   ///< space model index, 0..15
    float space;          ///< 0..1
    float decay;          ///< 0.35..1.65
    float predelayMs;     ///< 0..500 ms
    float bright;         ///< 0..1
    float character;      ///< Char, 0..1
    float distance;       ///< Dist, 0..1
    float thickness;      ///< Thick, 0..1
    float duck;           ///< 0..1
    float width;          ///< 0..2
    float mix;            ///< 0..1
    /// Multipliers of the five decay bands (100, 400, 1500, 5000, 12000 Hz), 0.25..4.
    std::array<float, 5> decayMultipliers;
    /// Gains of the six default post-EQ bands (60, 250, 850, 2800, 6500, 14000 Hz), -18..18 dB.
    std::array<float, 6> eqGains;
    std::int32_t preSync; ///< 0..6: off, 1/32, 1/16, 1/16 dotted, 1/8, 1/8 dotted, 1/4
    float preEcho;        ///< 0..0.7
    float erLevel;        ///< early-reflection level, 0..2
    float diffusion;      ///< 0..1
    float preLowCutHz;    ///< 20..600 Hz
    float preHighCutHz;   ///< 1500..20000 Hz
    float modRate;        ///< 0.25..4
    std::int32_t category; ///< category number 1..10 (see factoryCategoryLabel)
};

/// Number of factory rows; the host's program count and the program-stepping modulus.
inline constexpr int kFactoryPresetCount = 112;

/// Number of category labels: index 0 (all presets) and the categories 1..10.
inline constexpr int kFactoryCategoryLabelCount = 11;

/// Size of the category filter's output array (row indices).
inline constexpr int kPresetFilterCapacity = 256;

/// All factory rows in table order (row index = program index). Any thread.
std::span<const FactoryPreset, kFactoryPresetCount> factoryPresetTable();

/// The number of factory rows, 112. Any thread.
int factoryPresetCount();

/// Row `index`; the caller checks 0 <= index < factoryPresetCount() first. Any thread.
const FactoryPreset& factoryPreset(int index);

/// Label of category `index` 0..10 ("00 // ALL PRESETS (112)", "01 // VOCALS & AIR", ...);
/// an empty string for any other index. Any thread.
const char* factoryCategoryLabel(int index);

/// Writes the indices of the rows in `category` (0 = all rows) to `out` in table order, at most
/// 256, and returns how many were written. A category no row carries (anything outside 0..10)
/// yields 0 and writes nothing. Any thread.
int filterPresetsByCategory(int category, std::span<int, kPresetFilterCapacity> out);
