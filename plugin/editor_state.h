#pragma once
#include <cstdint>

#include "plugin/vst2_abi.h"

// The editor's members of the instance: plain data that lives whether or not a window is
// open. Nothing here is saved with the plug-in state.

/// The editor window's life: handle, frame timer and the rectangle answered to the host.
struct EditorWindowState {
    void* window = nullptr;  // the open editor window, null while closed
    uintptr_t timer = 0;
    ERect rect{0, 0, 740, 1180};
};

/// Drag, hover and selection state of the editor's input handling.
struct EditorInteractionState {
    int32_t lastControl = -1;
    int32_t valueEntryTarget = -1;
    int32_t selectedBand = -1;
};

/// Overlay flags, preset browser, scroll and selection state.
struct EditorBrowserState {
    uint8_t vaultOpen = 0;
    uint8_t advancedOpen = 0;
    uint8_t curvesDirty = 1;
};

/// Animation, analyzer display and rendering caches of the editor.
struct EditorCaches {
    uint8_t displayLayerDirty = 1;
};
