#pragma once
// The editor's side of the host's editor opcodes. The dispatcher calls these:
//
//     effEditGetRect: *static_cast<ERect**>(ptr) = editorRect(instance); answer 1
//     effEditOpen:    return openEditor(instance, ptr) ? 1 : 0;
//     effEditClose:   return closeEditor(instance) ? 1 : 0;   // without holding controlLock
//     effEditIdle:    return editorIdle(instance);
//     effClose:       closeEditor(instance) (without holding controlLock), releaseEditorResources,
//                     then free the instance through afterEditorUnwound
//
// Thread: the host's control thread that sends the editor opcodes.

#include <functional>

#include "plugin/vst2_abi.h"

struct PluginInstance;

namespace editor {

/// Opens the editor as a child of the host's window (an X window id or an HWND carried in the
/// pointer). True when the window exists afterwards (also when it was already open); false for a
/// null parent or when no window could be made, leaving the instance as it was. May be called
/// with or without the control lock held.
bool openEditor(PluginInstance& instance, void* parentWindow);

/// Closes an open editor: the window is destroyed, its resources released on the editor thread,
/// and that thread joined. True when a window was open; safe to call when closed. Must not be
/// called while holding the instance's control lock: the editor thread takes it for every
/// message, and this call waits for that thread to end. Called from inside the editor's own
/// messages (on Windows, where the host's thread is the editor thread), it ends their loops and
/// destroys the window at once, and the editor is freed once they have returned.
bool closeEditor(PluginInstance& instance);

/// Runs `release` now or, while an editor closed from inside its own messages is still returning
/// from them on this thread, once it has (a host closing the instance from inside the editor's
/// nested modal loop: the messages below still use the instance).
void afterEditorUnwound(PluginInstance& instance, std::function<void()> release);

/// Instance teardown: everything the editor made lives with its window and is released when the
/// window goes, so this only makes sure no window is left. Same lock rule as closeEditor.
void releaseEditorResources(PluginInstance& instance);

/// effEditIdle: the editor animates from its own frame timer, so there is nothing to do. Answers 1.
VstIntPtr editorIdle(PluginInstance& instance);

/// The rectangle answered to effEditGetRect: top 0, left 0, bottom 740, right 1180.
ERect* editorRect(PluginInstance& instance);

/// True while an editor window is open.
bool editorIsOpen(const PluginInstance& instance);

}  // namespace editor
