#pragma once
#include <mutex>

#include "plugin/plugin_instance.h"
#include "shield/guard.h"

namespace editor {

/// Runs one editor message's handling the way every editor message runs: under the instance's
/// control lock (which serializes it with the dispatcher) and inside the host shield's guard as
/// "EditorWndProc". A fault in the body is logged and the message is dropped. The lock is taken
/// outside the guard so that it is released on both paths. Editor thread.
template <class Body>
void runEditorMessage(PluginInstance& instance, Body&& body) {
    std::lock_guard lock(instance.controlLock);
    shield::guarded(shield::kEditorWndProc, body, [] {});
}

}  // namespace editor
