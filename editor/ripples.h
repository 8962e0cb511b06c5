#pragma once
// The expanding rings of the EQ display: spawned by transients and the tail, moved every tick.

#include "plugin/editor_state.h"

namespace editor {

/// The engine values that shape a new ripple (engine units).
struct RippleShape {
    float space = 0.45f;     // 0..1
    float decay = 1.0f;      // 0.35..1.65
    float distance = 0.25f;  // 0..1
    float bright = 0.7f;     // 0..1
};

/// Starts the ring at `nextRipple` (overwriting the oldest) with strength 0..1 and advances
/// `nextRipple`. Editor thread.
void spawnRipple(EditorCaches& caches, float strength, const RippleShape& shape);

/// Grows every active ring by dt seconds (at 18 % speed while frozen); a ring that reaches its
/// largest radius stops. Returns whether a ring is still moving. Editor thread.
bool moveRipples(EditorCaches& caches, float dt, bool freeze);

}  // namespace editor
