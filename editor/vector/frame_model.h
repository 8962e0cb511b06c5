#pragma once
// What one vector frame shows, read from the instance once per paint so that the painters take
// plain data (and tests can draw any state without an instance).

#include <cstdint>
#include <string>

namespace editor::vector {

/// The engine values (engine units) and editor state a frame draws.
struct FrameModel {
    // Parameters, engine units.
    float space = 0.45f;
    float decay = 1.0f;
    float predelayMs = 20.0f;
    float effectivePredelayMs = 20.0f;  ///< the pre-delay heard, following the tempo when synced
    float bright = 0.7f;
    float character = 0.35f;
    float distance = 0.25f;
    float thickness = 0.15f;
    float duck = 0.0f;
    float width = 1.0f;
    float mix = 0.35f;
    int32_t model = 0;
    bool freeze = false;
    bool lockMix = false;
    int32_t preSync = 0;
    float preEcho = 0.0f;
    float erLevel = 1.0f;
    float diffusion = 0.65f;
    float preLowCutHz = 20.0f;
    float preHighCutHz = 20000.0f;
    float modRate = 1.0f;

    // Editor state.
    int32_t theme = 0;
    bool advancedOpen = false;
    bool vaultOpen = false;
    int32_t hoverMainKnob = -1;
    int32_t hoverFooterSlider = -1;
    int32_t hoverAdvancedKnob = -1;
    int32_t hoverSpaceButton = -1;
    int32_t hoverHeaderButton = -1;
    bool hoverThemeButton = false;
    bool hoverAdvancedButton = false;
    bool hoverAdvancedClose = false;
    bool hoverSyncButton = false;
    bool hoverReportButton = false;
    bool hoverUpdateBadge = false;
    int32_t dragTarget = -1;
    int32_t valueEntryTarget = -1;
    std::string valueEntryText;  ///< UTF-8
    float duckMeter = 0.0f;

    // Instance state.
    std::string programName;  ///< UTF-8
    bool bypassed = false;
    bool updateAvailable = false;

    bool operator==(const FrameModel&) const = default;
};

}  // namespace editor::vector
