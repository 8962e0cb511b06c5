#pragma once
// The raster frame's scenes of editor_frame_bench.

struct PluginInstance;

/// Changes what the next frame shows (frame counts from 0).
using SceneAnimation = void (*)(PluginInstance& instance, int frame);

/// Times the raster frame off-screen at 1180 × 740 (drawn into the back buffer and copied to an
/// image, as on screen) and prints the medians of the processor time: a whole frame with the text from a warm cache,
/// the same with the cache emptied before every frame, and the live scene; then the cache's hit
/// rate over the warm frames. `scene` "all" or "raster" runs them.
void runRasterScenes(int frames, const char* scene, SceneAnimation live);
