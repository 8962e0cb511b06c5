#pragma once
// What the host opcodes need from the editor: opening and closing its window, releasing its
// resources and handing it forwarded keys. Until the editor is linked in, no window can be
// opened and the other calls find none. Control thread.

#include <cstdint>

struct PluginInstance;

/// One message for the editor's key handler; codes are Windows virtual-key numbers.
struct EditorKeyMessage {
    enum class Kind { KeyDown, Character };
    Kind kind = Kind::KeyDown;
    int32_t code = 0;

    friend bool operator==(const EditorKeyMessage&, const EditorKeyMessage&) = default;
};

/// Receives the messages of one forwarded key.
using EditorKeySink = void (*)(PluginInstance& instance, const EditorKeyMessage& message);

/// Creates the editor window inside the host's `parentWindow`; false when none was made.
/// Called without controlLock (the editor thread takes it for its messages).
bool openEditorWindow(PluginInstance& instance, void* parentWindow);

/// Stops the frame timer, destroys the window and ends its thread; false when none was open.
/// Called without controlLock, which the editor thread may be waiting for.
bool closeEditorWindow(PluginInstance& instance);

/// Releases the editor's renderer resources, back buffer and cached bitmaps (instance teardown).
void releaseEditorResources(PluginInstance& instance);

/// Frees the instance now, or once a closed editor has returned from its messages that are still
/// running below this call (a host closing the instance from inside the editor's modal loop).
void deleteInstanceAfterEditor(PluginInstance* instance);

/// Hands one key message to the editor's key handler on the calling thread, under controlLock.
void deliverKeyToEditor(PluginInstance& instance, const EditorKeyMessage& message);
