#pragma once
// Which frame the user asked for: the environment variable NIMBRA_RENDERER ("raster" or
// "vector"), else key "Renderer" of section "Editor" in settings.ini. Both compare without regard
// to case; anything else means the vector frame, which still falls back to the raster frame when
// it cannot draw.

#include <string_view>

namespace editor {

/// The environment variable and the setting that choose the frame.
inline constexpr std::string_view kRendererVariable = "NIMBRA_RENDERER";
inline constexpr std::string_view kRendererSection = "Editor";
inline constexpr std::string_view kRendererKey = "Renderer";

/// The choice from a variable's value and a setting's value: the variable when it names a frame,
/// else the setting; true for the raster frame.
bool rasterChosen(std::string_view variable, std::string_view setting);

/// rasterChosen from the process's variable and the user's settings file (read, never written).
/// Any thread.
bool rasterRequested();

}  // namespace editor
