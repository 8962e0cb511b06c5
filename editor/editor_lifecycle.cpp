#include "editor/editor_lifecycle.h"

#include <cstdint>
#include <memory>

#include "editor/open_editor.h"
#include "editor/renderer_choice.h"
#include "plugin/plugin_instance.h"

// The DWM frame-colour hints of the Windows build (dark mode, caption, border and text colours of
// the host's frame) have no X11 counterpart that window managers honour, so none are set here.

namespace editor {

namespace {

OpenEditor* openEditorOf(const PluginInstance& instance) {
    return static_cast<OpenEditor*>(instance.editorWindow.window);
}

}  // namespace

bool openEditor(PluginInstance& instance, void* parentWindow) {
    if (openEditorOf(instance) != nullptr) return true;
    const auto parentId = reinterpret_cast<uintptr_t>(parentWindow);
    if (parentId == 0) return false;

    // The first tick after opening measures from the last one (or from construction), so it
    // animates as one long, limited frame.
    if (instance.editorCaches.lastTick <= 0) instance.editorCaches.lastTick = instance.perfStart;
    instance.editorCaches.idleFrames = 0;
    instance.editorCaches.rasterForced = rasterRequested() ? 1 : 0;

    instance.updateClient.quit.store(false, std::memory_order_relaxed);
    std::unique_ptr<OpenEditor> editor = OpenEditor::open(instance, parentId);
    if (!editor) return false;
    instance.editorWindow.window = editor.release();
    instance.editorWindow.timer = 1;
    return true;
}

bool closeEditor(PluginInstance& instance) {
    OpenEditor* editor = openEditorOf(instance);
    if (editor == nullptr) return false;
    instance.editorWindow.window = nullptr;
    instance.editorWindow.timer = 0;
    // A check, download or update panel running on the editor thread ends soon, so the join
    // below never waits on the network.
    instance.updateClient.quit.store(true, std::memory_order_relaxed);
    if (editor->insideItsMessages()) {
        // Closed from inside the editor's own messages (its nested loops run on the host's thread
        // on Windows): the window goes now, the editor once those messages have returned.
        instance.editorWindow.unwinding = editor;
        editor->closeFromInside();
        return true;
    }
    editor->close();
    delete editor;
    return true;
}

void afterEditorUnwound(PluginInstance& instance, std::function<void()> release) {
    if (auto* editor = static_cast<OpenEditor*>(instance.editorWindow.unwinding)) {
        editor->setAfterUnwind(std::move(release));
        return;
    }
    release();
}

void releaseEditorResources(PluginInstance& instance) { closeEditor(instance); }

VstIntPtr editorIdle(PluginInstance&) { return 1; }

ERect* editorRect(PluginInstance& instance) { return &instance.editorWindow.rect; }

bool editorIsOpen(const PluginInstance& instance) { return openEditorOf(instance) != nullptr; }

}  // namespace editor
