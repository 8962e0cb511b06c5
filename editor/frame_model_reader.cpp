/*
 * Gathers what one editor frame shows from the plugin instance into a frame model returned by
 * value. Engine parameters come first, then browser and pointer state, then the duck meter,
 * program name, bypass flag and update state. Integer flags become bools on the way, and the
 * UTF-16 text of a value being typed becomes UTF-8.
 */
#include "editor/frame_model_reader.h"

#include <algorithm>

#include "plugin/plugin_instance.h"
#include "presets/factory_preset.h"

namespace editor {

namespace {

// Appends one code point as one to four bytes: the lead byte marks the length and holds the top
// bits, and each further byte holds six bits. U+00E9 gives 0xC3 0xA9. Surrogates are not rejected
// here, so the caller has to replace them first.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The typed characters up to the terminator or the stored length, whichever comes first;
// unpaired surrogates show as U+FFFD.
std::string valueEntryUtf8(const EditorInteractionState& interaction) {
    std::string out;
    const auto& text = interaction.valueEntryText;
    // A negative stored length reads nothing, and an oversized one is cut to one below the
    // capacity. The look-ahead to i + 1 keeps to the same bound.
    const size_t length = static_cast<size_t>(std::clamp(interaction.valueEntryLength, 0, kValueEntryCapacity - 1));
    for (size_t i = 0; i < length && text[i] != 0; ++i) {
        const char16_t unit = text[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // Each half supplies ten bits: 0xD83D 0xDE00 becomes 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600.
            appendUtf8(out, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            // Steps over the low half, which would otherwise be met alone and add a U+FFFD.
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            appendUtf8(out, 0xFFFD);
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

}  // namespace

vector::FrameModel readFrameModel(const PluginInstance& instance) {
    const ReverbEngine& e = instance.engine;
    vector::FrameModel m;
    m.space = e.space;
    m.decay = e.decay;
    m.predelayMs = e.predelayMs;
    m.effectivePredelayMs = e.effectivePredelayMs();
    m.bright = e.bright;
    m.character = e.character;
    m.distance = e.distance;
    m.thickness = e.thickness;
    m.duck = e.duck;
    m.width = e.width;
    m.mix = e.mix;
    m.model = e.model;
    m.freeze = e.freeze;
    m.lockMix = e.lockMix;
    m.preSync = e.preSync;
    m.preEcho = e.preEcho;
    m.erLevel = e.erLevel;
    m.diffusion = e.diffusion;
    m.preLowCutHz = e.preLowCutHz;
    m.preHighCutHz = e.preHighCutHz;
    m.modRate = e.modRate;

    const EditorInteractionState& in = instance.interaction;
    const EditorBrowserState& browser = instance.browser;
    m.theme = browser.theme;
    m.advancedOpen = browser.advancedOpen != 0;
    m.vaultOpen = browser.vaultOpen != 0;
    m.hoverMainKnob = in.hoverMainKnob;
    m.hoverFooterSlider = in.hoverFooterSlider;
    m.hoverAdvancedKnob = in.hoverAdvancedKnob;
    m.hoverSpaceButton = in.hoverSpaceButton;
    m.hoverHeaderButton = in.hoverHeaderButton;
    m.hoverThemeButton = in.hoverThemeButton != 0;
    m.hoverAdvancedButton = in.hoverAdvancedButton != 0;
    m.hoverAdvancedClose = in.hoverAdvancedClose != 0;
    m.hoverSyncButton = in.hoverSyncButton != 0;
    m.hoverReportButton = in.hoverReportButton != 0;
    m.hoverUpdateBadge = in.hoverUpdateBadge != 0;
    m.dragTarget = in.dragTarget;
    m.valueEntryTarget = in.valueEntryTarget;
    // With a negative target the model keeps its default text, even if characters are still in the
    // buffer.
    if (in.valueEntryTarget >= 0) m.valueEntryText = valueEntryUtf8(in);
    // The smoothed value that advanceAnimation left in the caches, not the engine's raw meter.
    m.duckMeter = instance.editorCaches.duckMeter;

    // Outside the factory range the name keeps the model's default.
    if (instance.currentProgram >= 0 && instance.currentProgram < factoryPresetCount()) {
        m.programName = factoryPreset(instance.currentProgram).name;
    }
    m.bypassed = instance.bypassed.load(std::memory_order_relaxed) != 0;
    m.updateAvailable = instance.updateClient.currentState() == NimbraUpdateShield::UpdateState::UpdateAvailable;
    return m;
}

}  // namespace editor
