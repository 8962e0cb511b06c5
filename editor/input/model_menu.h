#pragma once
// The header's space-model menu: the sixteen model names with a separator after the first ten,
// the current model checked, opened below the model selector.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/window.h"

namespace editor {
class InputSurface;
}

namespace editor::input {

/// Command id of model 0; model m has id 700 + m.
inline constexpr int kModelMenuFirstId = 700;
/// Window point of the menu's top-left corner: the selector's lower left.
inline constexpr int kModelMenuX = 214;
inline constexpr int kModelMenuY = 36;

/// The menu's items for the current model (its entry checked; a model outside 0..15 checks none).
std::vector<platform::MenuItem> spaceModelMenuItems(int32_t currentModel);

/// The model the menu's command `id` chooses, or nothing for an id outside 700..715.
std::optional<int32_t> modelOfMenuCommand(int id);

/// Shows the menu and returns the model chosen, or nothing when it was dismissed.
std::optional<int32_t> chooseSpaceModel(InputSurface& surface, int32_t currentModel);

}  // namespace editor::input
