#pragma once
// Reading a typed value: the text as a decimal number, and that number as a parameter's
// normalized value (seconds for Space, milliseconds for Predel, hertz for the cut filters,
// percentages for the rest, or the normalized value itself). Pure.

#include <cstdint>
#include <optional>
#include <string_view>

namespace editor::input {

/// The whole text as a decimal number: an optional sign, digits with at most one decimal point,
/// nothing else. Nothing for an empty text, a text with no digit or any other character.
std::optional<double> parseTypedNumber(std::u16string_view text);

/// The normalized value (not yet limited) that the typed number `v` stands for on parameter
/// `index`; `decay` is the engine's decay multiplier, which turns a Space time into a size.
double typedValueToNormalized(int32_t index, double v, float decay);

}  // namespace editor::input
