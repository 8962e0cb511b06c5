#pragma once
#include "editor/vector/frame_model.h"

struct PluginInstance;

namespace editor {

/// The values one frame shows, read from the instance. Editor thread, under the control lock.
vector::FrameModel readFrameModel(const PluginInstance& instance);

}  // namespace editor
