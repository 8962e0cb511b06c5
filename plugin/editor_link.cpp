// The editor (editor/) owns its window; closing it releases the renderer resources on the
// editor thread, so teardown has nothing left to release here. Forwarded keys are dropped until
// the editor offers a key handler for them.

#include "plugin/editor_link.h"

#include "editor/editor_lifecycle.h"
#include "plugin/plugin_instance.h"

bool openEditorWindow(PluginInstance& instance, void* parentWindow) { return editor::openEditor(instance, parentWindow); }

bool closeEditorWindow(PluginInstance& instance) { return editor::closeEditor(instance); }

void releaseEditorResources(PluginInstance& /*instance*/) {}

void deliverKeyToEditor(PluginInstance& /*instance*/, const EditorKeyMessage& /*message*/) {}
