#pragma once
#include "editor/vector/preset_vault.h"

struct PluginInstance;

namespace editor {

/// What the open vault shows this frame. First holds the stored scroll position inside the
/// current category's list (a program or category change may have shortened it). Editor thread,
/// under the control lock.
vector::VaultModel readVaultModel(PluginInstance& instance);

}  // namespace editor
