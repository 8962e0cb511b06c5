/*
 * Gathers everything one raster frame shows into a single model, so that painting can work from
 * values collected at one point. The sampled curves live with the caller and are reused between
 * frames until they are marked dirty.
 */
#include "editor/gdiplus/raster_model_reader.h"

#include <algorithm>
#include <cmath>

#include "editor/eq_display_reader.h"
#include "editor/frame_model_reader.h"
#include "editor/gdiplus/curve_sampling.h"
#include "editor/vault_reader.h"
#include "platform/clock.h"
#include "plugin/plugin_instance.h"

namespace editor::gdiplus {

namespace {

// Replaces NaN and infinities with 0, so they never reach the model's spectrum levels.
float finiteLevel(float value) { return std::isfinite(value) ? value : 0.0f; }

}  // namespace

RasterFrameModel readRasterFrameModel(PluginInstance& instance, SampledCurves& curves) {
    RasterFrameModel m;
    m.frame = readFrameModel(instance);
    m.eq = readEqDisplayModel(instance);
    if (instance.browser.vaultOpen) m.vault = readVaultModel(instance);

    // Sampling reads m.eq, so the EQ model has to be filled before this point.
    if (instance.browser.curvesDirty || !curves.sampled()) {
        sampleCurves(m.eq, curves.decay, curves.post);
        instance.browser.curvesDirty = 0;
    }
    m.decayCurve = curves.decay;
    m.postCurve = curves.post;

    const SpectrumAnalyzer& analyzer = instance.engine.analyzer;
    // Relaxed loads make each value whole but do not tie bins together, so one frame may mix
    // levels from two analyzer updates.
    for (size_t j = 0; j < m.binFrequency.size(); ++j) {
        m.binFrequency[j] = analyzer.binFrequency[j].load(std::memory_order_relaxed);
        m.inputSpectrum[j] = finiteLevel(analyzer.inputSpectrum[j].load(std::memory_order_relaxed));
    }

    const NimbraUpdateShield::BadgeView badge = instance.updateClient.badgeView();
    m.update.state = badge.state;
    m.update.installedVersion = badge.installedVersion;
    m.update.latestVersion = badge.latestVersion;
    m.update.progress = badge.progress;
    m.update.hovered = instance.interaction.hoverUpdateBadge != 0;
    m.animationFrame = instance.editorCaches.animationFrame;
    m.clockMilliseconds = platform::monotonicMilliseconds();
    return m;
}

}  // namespace editor::gdiplus
