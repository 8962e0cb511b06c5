#pragma once
#include <array>
#include <cstdint>

#include "plugin/vst2_abi.h"

// The editor's members of the instance (its `EditorView`): plain data that lives whether or not a
// window is open, and persists across closing and reopening it. Nothing here is saved with the
// plug-in state.
//
// Threads: the editor thread (while a window is open) and the host's control threads read and
// write these fields, always under the instance's control lock. The audio thread never touches
// them.

inline constexpr int kRippleCount = 10;
inline constexpr int kDisplayBinCount = 256;
inline constexpr int kSpectrumHistoryRows = 12;
inline constexpr int kValueEntryCapacity = 16;  // 15 typed characters and a terminator

/// Editor client size in pixels; fixed, no scaling.
inline constexpr int kEditorWidth = 1180;
inline constexpr int kEditorHeight = 740;

/// The editor window's life: the open editor, its frame timer and the rectangle answered to the
/// host through effEditGetRect.
struct EditorWindowState {
    void* window = nullptr;  // the open editor (owned by editor/), null while closed
    void* unwinding = nullptr;  // a closed editor still returning from its messages (editor/)
    uintptr_t timer = 0;     // 1 while the window's frame timer runs, else 0
    ERect rect{0, 0, 740, 1180};
};

/// Drag, hover, value-entry and selection state of the editor's input handling.
struct EditorInteractionState {
    int32_t lastPointerX = 0;  // pointer at the last press or move
    int32_t lastPointerY = 0;
    int32_t dragTarget = -1;  // -1 none; 0..9 knob/slider; 10..14 decay node; 20..43 post node; 100 + p
    int32_t lastControl = -1;
    int32_t valueEntryTarget = -1;                           // parameter with an open typed-value box
    std::array<char16_t, kValueEntryCapacity> valueEntryText{};  // typed characters, terminated
    int32_t valueEntryLength = 0;
    int32_t selectedBand = -1;

    int32_t hoverHeaderButton = -1;  // window button id 2, 1 or 0 under the pointer
    uint8_t hoverReportButton = 0;
    uint8_t hoverUpdateBadge = 0;
    int32_t hoverMainKnob = -1;      // parameter index
    int32_t hoverFooterSlider = -1;  // parameter index
    int32_t hoverAdvancedKnob = -1;  // parameter index
    int32_t hoverSpaceButton = -1;   // 0..15
    uint8_t hoverThemeButton = 0;
    uint8_t hoverAdvancedButton = 0;
    uint8_t hoverAdvancedClose = 0;
    uint8_t hoverSyncButton = 0;
    int32_t hoverNode = -1;  // numbered like dragTarget
    uint8_t crosshairActive = 0;
    int32_t crosshairX = 0;
    int32_t crosshairY = 0;
};

/// Overlay flags, theme, display layers and the preset browser's position.
struct EditorBrowserState {
    uint8_t vaultOpen = 0;
    int32_t vaultCategory = 0;  // 0..10
    int32_t vaultScroll = 0;    // first visible row
    int32_t hoverVaultCategory = -1;
    int32_t hoverVaultRow = -1;
    uint8_t hoverVaultClose = 0;
    uint8_t advancedOpen = 0;
    int32_t theme = 0;  // 0 ECLIPSE SONAR, 1 ABYSSAL SONAR, 2 ASTRAL VAULT
    uint8_t showDecayCurve = 1;
    uint8_t showPostCurve = 1;
    uint8_t showSpectrum = 1;
    uint8_t curvesDirty = 1;  // the EQ curve geometry must be rebuilt
};

/// An expanding ring spawned by an audio transient or the tail.
struct Ripple {
    float radius = 0.0f;      // pixels
    float maxRadius = 400.0f;  // pixels
    float speed = 220.0f;      // pixels per second
    float intensity = 0.0f;    // 0..1
    float tint = 0.5f;         // 0..1
    uint8_t active = 0;
};

/// Animation clock, smoothed meters and spectra, and the display layer's stale flag.
struct EditorCaches {
    uint8_t displayLayerDirty = 1;  // the cached EQ background layer is stale
    int32_t animationFrame = 0;     // counts ticks that had activity
    int64_t lastTick = 0;           // performance counter at the previous frame tick; 0 unknown
    std::array<Ripple, kRippleCount> ripples{};
    int32_t nextRipple = 0;  // 0..9, the ring to reuse next
    float inputEnvelope = 0.0f;
    float transientCooldown = 0.0f;  // seconds
    float tailCooldown = 0.0f;       // seconds
    float transientPulse = 0.0f;     // 0..1
    float spectralCentroid = 0.5f;   // 0..1
    float tailLevel = 0.0f;          // 0..1, dB scale
    int32_t idleFrames = 0;          // ticks in a row without activity
    float outMeterL = 0.0f;
    float outMeterR = 0.0f;
    float tailMeter = 0.0f;
    float duckMeter = 0.0f;
    std::array<float, kDisplayBinCount> displaySpectrum{};
    std::array<std::array<float, kDisplayBinCount>, kSpectrumHistoryRows> spectrumHistory{};
    int32_t spectrumHistoryIndex = 0;  // 0..11
    uint8_t rasterForced = 0;          // draw the raster frame even when the vector frame works
    uint8_t rasterOnScreen = 0;        // the last frame painted was the raster frame (input follows its layout)
};
