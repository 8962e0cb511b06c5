/*
 * Builds the space-model popup, shows it through the input surface and turns the chosen command id
 * back into a model index. Ids are the first id plus the index, so building and decoding must
 * share the same base and count.
 */
#include "editor/input/model_menu.h"

#include "editor/input/input_surface.h"
#include "editor/vector/layout_tables.h"

namespace editor::input {

namespace {

constexpr int32_t kModelCount = 16;
constexpr int32_t kModelsBeforeSeparator = 10;  // the classic spaces, then the large ones

}  // namespace

std::vector<platform::MenuItem> spaceModelMenuItems(int32_t currentModel) {
    std::vector<platform::MenuItem> items;
    items.reserve(kModelCount + 1);
    for (int32_t model = 0; model < kModelCount; ++model) {
        // The separator goes in just before model 10, making 17 items. Ids follow the model and
        // not the list position, so model 10 keeps id 710 although it is the twelfth item.
        if (model == kModelsBeforeSeparator) items.push_back(platform::MenuItem{0, "", false, true});
        items.push_back(platform::MenuItem{kModelMenuFirstId + model, vector::kSpaceModelNames[static_cast<size_t>(model)],
                                           model == currentModel, false});
    }
    return items;
}

std::optional<int32_t> modelOfMenuCommand(int id) {
    // The upper bound is exclusive: 715 gives model 15, 716 gives nothing.
    if (id < kModelMenuFirstId || id >= kModelMenuFirstId + kModelCount) return std::nullopt;
    return id - kModelMenuFirstId;
}

std::optional<int32_t> chooseSpaceModel(InputSurface& surface, int32_t currentModel) {
    const std::vector<platform::MenuItem> items = spaceModelMenuItems(currentModel);
    const std::optional<int> chosen = surface.popupMenu(kModelMenuX, kModelMenuY, items);
    if (!chosen) return std::nullopt;
    return modelOfMenuCommand(*chosen);
}

}  // namespace editor::input
