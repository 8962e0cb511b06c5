#pragma once
#include "editor/vector/eq_display_model.h"

struct PluginInstance;

namespace editor {

/// What the EQ display shows this frame: the engine's bands, coefficients and decay bands, the
/// editor's display state and the frame tick's meters, spectra and ripples. Editor thread,
/// under the control lock.
vector::EqDisplayModel readEqDisplayModel(const PluginInstance& instance);

}  // namespace editor
