// Access to the factory preset table: count, rows, category labels and the
// category filter. The rows themselves are data in factory_table.cpp.

#include "presets/factory_preset.h"

#include <cstddef>

namespace {

// Index = category number; index 0 stands for all presets and is no row's category.
constexpr const char* kCategoryLabels[kFactoryCategoryLabelCount] = {
    "00 // ALL PRESETS (112)",
    "01 // VOCALS & AIR",
    "02 // DRUMS & LOOPS",
    "03 // SYNTHS & PADS",
    "04 // GUITARS & KEYS",
    "05 // BASS & SUB-SAFE",
    "06 // ROOMS & CHAMBERS",
    "07 // HALLS & CATHEDRALS",
    "08 // PLATES & SPRINGS",
    "09 // AMBIENT & SHIMMER",
    "10 // FX & SPECIAL",
};

} // namespace

int factoryPresetCount() {
    return static_cast<int>(factoryPresetTable().size());
}

const FactoryPreset& factoryPreset(int index) {
    return factoryPresetTable()[static_cast<std::size_t>(index)];
}

const char* factoryCategoryLabel(int index) {
    if (index < 0 || index >= kFactoryCategoryLabelCount) {
        return "";
    }
    return kCategoryLabels[index];
}

int filterPresetsByCategory(int category, std::span<int, kPresetFilterCapacity> out) {
    // Walk the rows in table order, take a row when the category is 0 or equals the
    // row's, stop when the output is full or the rows are exhausted. Nothing is sorted.
    const std::span<const FactoryPreset, kFactoryPresetCount> rows = factoryPresetTable();
    int written = 0;
    for (int index = 0; index < factoryPresetCount() && written < kPresetFilterCapacity; ++index) {
        if (category == 0 || rows[static_cast<std::size_t>(index)].category == category) {
            out[static_cast<std::size_t>(written)] = index;
            ++written;
        }
    }
    return written;
}
