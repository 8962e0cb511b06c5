#include "editor/vector/eq_theme_animation.h"

#include <algorithm>
#include <cmath>

#include "editor/vector/draw_ops.h"
#include "editor/vector/knob_values.h"
#include "editor/vector/theme_colours.h"

namespace editor::vector {

using platform::GradientStop;
using platform::Paint;
using platform::colour255;

namespace {

constexpr Point kSonarCentre{590.0f, 224.0f};
constexpr Point kEclipseCentre{590.0f, 444.0f};
constexpr Point kVaultCentre{590.0f, 620.0f};
constexpr float kEclipseRimRadius = 156.0f;
constexpr float kRadians = 3.14159265f / 180.0f;

Colour withAlpha(Colour c, float alpha) {
    c.a = alpha;
    return c;
}

float unit(float x) { return std::clamp(x, 0.0f, 1.0f); }

float travelLeft(const RippleView& ripple) {
    return 1.0f - unit(ripple.radius / std::max(ripple.maxRadius, 60.0f));
}

void drawAbyssal(VectorCanvas& canvas, const EqDisplayModel& model) {
    for (const RippleView& ripple : model.ripples) {
        if (!ripple.active || ripple.radius < 22.0f) continue;
        const float u = travelLeft(ripple);
        const float a = rippleStrength(ripple);
        if (a < 0.008f) continue;
        const float k = unit(ripple.tint);
        const Colour colour = model.freeze ? colour255(173, 245, 255)
                                           : Colour{(24.0f + 136.0f * k) / 255.0f, (182.0f + 68.0f * k) / 255.0f,
                                                    (214.0f + 41.0f * k) / 255.0f, 1.0f};
        const float r = ripple.radius;
        canvas.strokeEllipseRing(kSonarCentre, r, 0.72f * r, withAlpha(colour, 0.28f * a), (0.45f * u + 0.55f) * 6.5f);
        canvas.strokeEllipseRing(kSonarCentre, r, 0.72f * r, withAlpha(colour, 0.85f * a), 1.55f);
    }
    const float tail = model.tailLevel;
    const float pulse = model.transientPulse;
    if (tail <= 0.01f && pulse <= 0.01f) return;
    canvas.fillEllipse({590.0f, 242.0f}, 64.0f + 38.0f * tail, 18.0f + 12.0f * tail,
                       colour255(72, 234, 248, 0.42f * std::clamp(0.45f * pulse + 0.4f * tail, 0.0f, 0.75f)));
}

void drawAstral(VectorCanvas& canvas, const EqDisplayModel& model) {
    const float f = model.freeze ? std::max(model.tailLevel, 0.65f) : model.tailLevel;
    if (f <= 0.01f) return;
    const float h = 160.0f + 340.0f * std::clamp(knobDecaySeconds(model.space, model.decay) / 8.0f, 0.12f, 1.0f);
    canvas.strokeEllipseRing(kVaultCentre, h, 0.62f * h, colour255(158, 212, 255, 0.22f * f), 5.0f);
    canvas.strokeEllipseRing(kVaultCentre, h, 0.62f * h, colour255(218, 238, 255, 0.52f * f), 1.25f);
}

// Each ripple of the eclipse theme is a pair of arc bands, one above and one below the horizon,
// that widen with the ripple and shade from warm to cool with its tint.
void drawEclipseRipples(VectorCanvas& canvas, const EqDisplayModel& model) {
    for (const RippleView& ripple : model.ripples) {
        if (!ripple.active || ripple.radius < 22.0f) continue;
        const float a = rippleStrength(ripple);
        if (a < 0.008f) continue;
        const float u = travelLeft(ripple);
        const float k = unit(ripple.tint);
        const Colour colour{(238.0f - 118.0f * k) / 255.0f, (186.0f + 28.0f * k) / 255.0f,
                            (112.0f + 128.0f * k) / 255.0f, 1.0f};
        const float r = kEclipseRimRadius + ripple.radius * 0.5f;
        const float band = (0.45f * u + 0.55f) * 7.0f;
        for (const float start : {200.0f, 20.0f}) {
            canvas.strokeArc(kEclipseCentre, r, start * kRadians, 140.0f * kRadians, withAlpha(colour, 0.24f * a),
                             band);
            canvas.strokeArc(kEclipseCentre, r, (start + 8.0f) * kRadians, 124.0f * kRadians,
                             withAlpha(colour, 0.8f * a), 1.4f);
        }
    }
}

// The corona of a radius at a strength. Inside its first stop the gradient is transparent,
// and it fades out at its rim: leaving out that inner disc, less 2 px so that every pixel the
// hole's edge touches is transparent anyway, gives the same pixels and saves a third of the
// gradient's work.
void fillCorona(VectorCanvas& canvas, float radius, float strength) {
    const float rim = kEclipseRimRadius / radius;
    const float hole = (rim - 0.02f) * radius - 2.0f;
    canvas.fillRing(kEclipseCentre, radius, hole,
                    Paint::radial(kEclipseCentre, radius, radius,
                                  {GradientStop{rim - 0.02f, colour255(255, 222, 156, 0.0f)},
                                   GradientStop{rim + 0.02f, colour255(255, 222, 156, 0.3f * strength)},
                                   GradientStop{rim + 0.14f, colour255(246, 184, 98, 0.12f * strength)},
                                   GradientStop{1.0f, colour255(222, 150, 72, 0.0f)}}));
}

// Where the corona layers lie: the largest corona's box within the display's rows, in whole
// pixels so that a layer holds exactly the pixels the frame would get.
constexpr platform::Rect kCoronaBounds{320.0f, 214.0f, 860.0f, 670.0f};
constexpr float kCoronaBaseRadius = 244.0f;
constexpr float kCoronaRadiusStep = 4.0f;

// The corona is 244 + 24·L px wide and its opacity clamp(0.3·T + 0.8·L, 0, 0.95). Every stop's
// opacity scales with that factor, so a layer drawn at full strength composited with it shows the
// same colours. Only the outer fade follows the radius by more than a hair: drawn at the nearest
// 4-px step it is off by at most 2 px over a 60-px fade, under one level of any channel.
void drawCorona(VectorCanvas& canvas, const EqDisplayModel& model, CoronaCache& cache) {
    const float tail = model.tailLevel;
    const float strength = std::clamp(0.3f * model.transientPulse + 0.8f * tail, 0.0f, 0.95f);
    if (!(strength > 0.0f)) return;
    const int step = std::clamp(static_cast<int>(std::lround(24.0f * unit(tail) / kCoronaRadiusStep)), 0,
                                CoronaCache::kRadiusSteps - 1);
    const float radius = kCoronaBaseRadius + kCoronaRadiusStep * static_cast<float>(step);
    std::unique_ptr<platform::Layer>& layer = cache.layers[static_cast<size_t>(step)];
    if (!layer) {
        layer = canvas.createLayer(static_cast<int>(kCoronaBounds.width()), static_cast<int>(kCoronaBounds.height()));
        if (layer) {
            VectorCanvas& target = layer->canvas();
            target.save();
            target.translate(-kCoronaBounds.left, -kCoronaBounds.top);
            fillCorona(target, radius, 1.0f);
            target.restore();
        }
    }
    if (layer) {
        canvas.drawLayer(*layer, {kCoronaBounds.left, kCoronaBounds.top}, strength);
        return;
    }
    // No layer to be had: the gradient itself, with the opacity in its stops.
    canvas.save();
    canvas.clipRect(kCoronaBounds);
    fillCorona(canvas, radius, strength);
    canvas.restore();
}

void drawEclipse(VectorCanvas& canvas, const EqDisplayModel& model, CoronaCache& corona) {
    drawEclipseRipples(canvas, model);
    drawCorona(canvas, model, corona);
    const float pulse = model.transientPulse;
    if (model.freeze) {
        canvas.strokeEllipseRing(kEclipseCentre, kEclipseRimRadius, kEclipseRimRadius, colour255(190, 242, 255, 0.82f),
                                 2.0f);
    } else if (pulse > 0.02f) {
        canvas.strokeEllipseRing(kEclipseCentre, kEclipseRimRadius, kEclipseRimRadius,
                                 colour255(255, 226, 168, 0.85f * unit(pulse)), 1.5f);
    }
}

}  // namespace

float rippleStrength(const RippleView& ripple) {
    return std::min(0.92f, std::pow(travelLeft(ripple), 1.45f) * ripple.intensity);
}

void drawThemeAnimation(VectorCanvas& canvas, const EqDisplayModel& model, CoronaCache& corona) {
    switch (themeIndex(model.theme)) {
        case 1: drawAbyssal(canvas, model); break;
        case 2: drawAstral(canvas, model); break;
        default: drawEclipse(canvas, model, corona); break;
    }
}

}  // namespace editor::vector
