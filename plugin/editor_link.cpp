// The editor (editor/) owns its window; closing it releases the renderer resources on the
// editor thread, so teardown has nothing left to release here. Forwarded keys go to the same key
// handler as the window's own key messages, on the calling thread.

#include "plugin/editor_link.h"

#include "editor/editor_input.h"
#include "editor/editor_lifecycle.h"
#include "plugin/plugin_instance.h"

bool openEditorWindow(PluginInstance& instance, void* parentWindow) { return editor::openEditor(instance, parentWindow); }

bool closeEditorWindow(PluginInstance& instance) { return editor::closeEditor(instance); }

void releaseEditorResources(PluginInstance& /*instance*/) {}

void deleteInstanceAfterEditor(PluginInstance* instance) {
    editor::afterEditorUnwound(*instance, [instance] { delete instance; });
}

void deliverKeyToEditor(PluginInstance& instance, const EditorKeyMessage& message) {
    // The dispatcher already holds the lock; taking the recursive lock again states the rule here.
    std::lock_guard lock(instance.controlLock);
    editor::handleForwardedKey(instance, message);
    instance.requestRepaint();
}
