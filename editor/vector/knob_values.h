#pragma once
// Knob positions 0..1 and value texts of the main and advanced knobs, from engine values.

#include <array>
#include <cstdint>
#include <string_view>

#include "editor/vector/frame_model.h"

namespace editor::vector {

/// A knob's pointer position and its value text (at most 32 bytes, terminated).
struct KnobValue {
    float position = 0.0f;
    std::array<char, 33> text{};
    std::string_view view() const { return std::string_view(text.data()); }
};

/// Reverb time shown by the Space knob: 0.28 · 36^space · decay seconds, limited to 0.12..28.
float knobDecaySeconds(float space, float decay);

/// Position and text of a main-row knob (parameters 0, 1, 3, 4, 5, 8, 9); others: 0 and "".
KnobValue mainKnobValue(int32_t parameter, const FrameModel& model);

/// Position and text of an advanced knob (parameters 2, 7, 14..19); others: 0 and "".
KnobValue knobValueText(int32_t parameter, const FrameModel& model);

}  // namespace editor::vector
