/*
 * Runs a fixed ring buffer of ripples: spawning fills the next slot with a shape derived from
 * engine values, and each tick grows the active ones until they reach their own limit.
 */
#include "editor/ripples.h"

#include <algorithm>
#include <cmath>

namespace editor {

void spawnRipple(EditorCaches& caches, float strength, const RippleShape& shape) {
    const int32_t slot = std::clamp(caches.nextRipple, 0, kRippleCount - 1);
    caches.nextRipple = (slot + 1) % kRippleCount;

    // With the default shape, decayTime is about 1.40, g about 0.216 and the largest radius about
    // 346.
    const float decayTime = std::clamp(0.28f * shape.decay * std::pow(36.0f, shape.space), 0.12f, 28.0f);
    const float g = std::clamp(decayTime / 6.5f, 0.12f, 1.0f);
    Ripple& ripple = caches.ripples[static_cast<size_t>(slot)];
    ripple.radius = 44.0f;
    ripple.maxRadius = 240.0f + 490.0f * g;
    // Distance 0.25 gives 155 + 123.75 = 278.75 radius units per second; greater distance slows
    // the ring.
    ripple.speed = 155.0f + 165.0f * (1.0f - shape.distance);
    ripple.intensity = std::clamp(0.32f + 0.62f * strength, 0.28f, 0.92f);
    ripple.tint = std::clamp(0.45f * caches.spectralCentroid + 0.55f * shape.bright, 0.0f, 1.0f);
    ripple.active = 1;
}

bool moveRipples(EditorCaches& caches, float dt, bool freeze) {
    const float speedFactor = freeze ? 0.18f : 1.0f;
    bool moving = false;
    for (Ripple& ripple : caches.ripples) {
        if (!ripple.active) continue;
        ripple.radius += ripple.speed * dt * speedFactor;
        // A ring that ends on this tick no longer counts as moving.
        if (ripple.radius >= ripple.maxRadius) {
            ripple.active = 0;
        } else {
            moving = true;
        }
    }
    return moving;
}

}  // namespace editor
