#pragma once
// The space topology view's per-model data: panel tint, captions and the scene elements' shapes.
// Offsets are from the view's edges (left L, top T, right R, bottom B, centre x C).

#include <array>
#include <cstdint>

#include "editor/gdiplus/raster_layout.h"

namespace editor::gdiplus {

/// The scene element drawn for a model (none for models 2, 3, 5 and 10..15).
enum class TopologyScene : uint8_t { none, baffles, plate, vault, tapeMachine, starField, stalactites, tileCourses };

struct TopologyModelEntry {
    Argb tint;  ///< the panel blends towards its colour by its alpha
    const char* title;
    const char* surface;
    TopologyScene scene;
};

inline constexpr std::array<TopologyModelEntry, 16> kTopologyModelTable{{
    {0x19008CB4, "STUDIO LIVE ROOM", "DIFFUSER BAFFLES", TopologyScene::baffles},
    {0x2364A0DC, "TITANIUM STEEL", "TENSION SPRINGS", TopologyScene::plate},
    {0x1EB46E28, "ACOUSTIC CHAMBER", "WALNUT WOOD", TopologyScene::none},
    {0x1EC8821E, "CONCERT SCORING", "PROSCENIUM ARCH", TopologyScene::none},
    {0x286E3CE6, "GOTHIC CATHEDRAL", "STONE VAULT RIBS", TopologyScene::vault},
    {0x28E628B4, "1980S DIGITAL LEX", "WIREFRAME MATRIX", TopologyScene::none},
    {0x2328B48C, "NIMBRA TAPE ECHO", "TAPE REEL / SPRING", TopologyScene::tapeMachine},
    {0x328C28F0, "SHIMMER COSMOS", "CELESTIAL VORTEX", TopologyScene::starField},
    {0x1E1E5A82, "GRANITE CAVERN", "ROCK STALACTITES", TopologyScene::stalactites},
    {0x2300C8DC, "CERAMIC TILE BOOTH", "GLOSS PORCELAIN", TopologyScene::tileCourses},
    {0x24D2942A, "SYMPHONY HALL", "OAK WOOD / VELVET", TopologyScene::none},
    {0x22C38A36, "SCORING STAGE", "ORCHESTRAL SHELL", TopologyScene::none},
    {0x2A804AE4, "GOTHIC BASILICA", "LIMESTONE ARCH", TopologyScene::none},
    {0x2E6CC2F6, "CRYSTAL CATHEDRAL", "GLASS VAULT DOME", TopologyScene::none},
    {0x308838F0, "DEEP NEBULA", "COSMIC CLOUD", TopologyScene::none},
    {0x2C3E2296, "ABYSSAL VOID", "EVENT HORIZON", TopologyScene::none},
}};

/// The model whose floor grid is drawn in pink instead of cyan.
inline constexpr int32_t kPinkGridModel = 5;
inline constexpr Argb kGridColour = 0x2800E5FF;
inline constexpr Argb kPinkGridColour = 0x50EC4899;
inline constexpr uint8_t kPanelBaseR = 7, kPanelBaseG = 10, kPanelBaseB = 16;

/// One stalactite hanging from the top edge: tip x from L and length from T.
struct StalactiteEntry {
    float offsetX;
    float length;
};
inline constexpr std::array<StalactiteEntry, 6> kStalactiteTable{{
    {80, 35}, {220, 48}, {400, 28}, {620, 52}, {820, 32}, {980, 44},
}};

/// Ends of the plate's four tension lines, as offsets from the view's corners (x from L or R,
/// y from T or B), in the order top-left, top-right, bottom-left, bottom-right.
inline constexpr float kPlateTensionInsetX = 140.0f;
inline constexpr float kPlateTensionInsetY = 15.0f;

// Sources, rays and the listener.
inline constexpr float kSourceInsetX = 270.0f;  ///< from L for the left source, from R for the right
inline constexpr float kSourceOffsetY = 125.0f;
inline constexpr float kHeadOffsetY = 158.0f;
inline constexpr float kWavefrontPeriod = 135.0f;  ///< radius cycle in pixels
inline constexpr int kParticleCount = 36;

}  // namespace editor::gdiplus
