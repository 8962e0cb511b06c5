// Knob positions and value texts of the main row and the advanced panel, and the ADVANCED
// button's "changed" rule.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "editor/vector/footer.h"
#include "editor/vector/knob_values.h"
#include "plugin/plugin_instance.h"
#include "editor/frame_model_reader.h"

namespace {

using editor::vector::FrameModel;

// Checks how values in a frame model become a knob's position from 0 to 1 and the text shown with
// it. Each table row changes a default model through its set function, then the row's parameter
// number and the model go to knobValueText or mainKnobValue. The other tests take a model read
// from a real plugin instance, and probe which fields make advancedSettingsChanged true.
struct TextCase {
    const char* what;
    int parameter;
    std::function<void(FrameModel&)> set;
    float position;
    const char* text;
};

TEST(KnobValues, AdvancedKnobsReadTheirEngineValues) {
    // Positions are the value's share of the knob's range: 125 ms of 500 gives 0.25, and a
    // pre-echo of 0.35 out of 0.7 gives 0.5. The two cut filters are logarithmic, lo-cut from 20
    // to 600 Hz and hi-cut from 1500 to 20000 Hz, so 19500 Hz lies at ln(13) / ln(13.33). Near the
    // open end the text turns to OFF: 22 Hz reads OFF but 23 Hz shows its number. A parameter
    // without an advanced knob yields position 0 and an empty text.
    const TextCase cases[] = {
        {"pre-delay", 2, [](FrameModel& m) { m.predelayMs = 125.0f; m.effectivePredelayMs = 125.0f; }, 0.25f, "125ms"},
        {"pre-echo", 14, [](FrameModel& m) { m.preEcho = 0.35f; }, 0.5f, "35%"},
        {"ER level", 15, [](FrameModel& m) { m.erLevel = 2.0f; }, 1.0f, "200%"},
        {"diffusion", 16, [](FrameModel& m) { m.diffusion = 0.65f; }, 0.65f, "65%"},
        {"lo-cut off", 17, [](FrameModel& m) { m.preLowCutHz = 22.0f; }, std::log(22.0f / 20.0f) / std::log(30.0f), "OFF"},
        {"lo-cut 23 Hz", 17, [](FrameModel& m) { m.preLowCutHz = 23.0f; }, std::log(23.0f / 20.0f) / std::log(30.0f), "23Hz"},
        {"lo-cut top", 17, [](FrameModel& m) { m.preLowCutHz = 600.0f; }, 1.0f, "600Hz"},
        {"hi-cut off", 18, [](FrameModel& m) { m.preHighCutHz = 19500.0f; }, std::log(13.0f) / std::log(13.333333f), "OFF"},
        {"hi-cut 1.5k", 18, [](FrameModel& m) { m.preHighCutHz = 1500.0f; }, 0.0f, "1.5k"},
        {"hi-cut 12.3k", 18, [](FrameModel& m) { m.preHighCutHz = 12345.0f; }, std::log(12345.0f / 1500.0f) / std::log(13.333333f), "12.3k"},
        {"mod rate", 19, [](FrameModel& m) { m.modRate = 1.0f; }, 0.5f, "1.00x"},
        {"mod rate low", 19, [](FrameModel& m) { m.modRate = 0.25f; }, 0.0f, "0.25x"},
        {"ducking", 7, [](FrameModel& m) { m.duck = 0.4f; }, 0.4f, "40%"},
        {"no advanced knob", 5, [](FrameModel&) {}, 0.0f, ""},
    };
    for (const TextCase& c : cases) {
        FrameModel model;
        c.set(model);
        const auto value = editor::vector::knobValueText(c.parameter, model);
        // The tolerance absorbs float rounding in the logarithmic positions.
        EXPECT_NEAR(value.position, c.position, 1e-5f) << c.what;
        EXPECT_EQ(std::string(value.view()), c.text) << c.what;
    }
}

TEST(KnobValues, MainKnobsReadTheirEngineValues) {
    // Decay runs from 0.35 to 1.65 and its text is the position, so 1.0 gives (1.0 - 0.35) / 1.3 =
    // 50%. Width is halved in the same way, 2.0 being 100%. The space text is a time that also
    // grows with decay, 10.1s against 16.6s at full space, while its pointer follows space alone.
    // Freeze replaces only the text; the pointer stays at the model's default of 0.45.
    const TextCase cases[] = {
        {"space", 0, [](FrameModel& m) { m.space = 0.0f; m.decay = 1.0f; }, 0.0f, "0.28s"},
        {"space long", 0, [](FrameModel& m) { m.space = 1.0f; m.decay = 1.0f; }, 1.0f, "10.1s"},
        {"space limited", 0, [](FrameModel& m) { m.space = 1.0f; m.decay = 1.65f; }, 1.0f, "16.6s"},
        {"space frozen", 0, [](FrameModel& m) { m.freeze = true; }, 0.45f, "∞ FREEZE"},
        {"decay", 1, [](FrameModel& m) { m.decay = 1.0f; }, 0.5f, "50%"},
        {"decay bottom", 1, [](FrameModel& m) { m.decay = 0.35f; }, 0.0f, "0%"},
        {"width", 8, [](FrameModel& m) { m.width = 2.0f; }, 1.0f, "100%"},
        {"mix", 9, [](FrameModel& m) { m.mix = 0.35f; }, 0.35f, "35%"},
        {"bright", 3, [](FrameModel& m) { m.bright = 0.7f; }, 0.7f, "70%"},
        {"no main knob", 2, [](FrameModel&) {}, 0.0f, ""},
    };
    for (const TextCase& c : cases) {
        FrameModel model;
        c.set(model);
        const auto value = editor::vector::mainKnobValue(c.parameter, model);
        EXPECT_NEAR(value.position, c.position, 1e-5f) << c.what;
        EXPECT_EQ(std::string(value.view()), c.text) << c.what;
    }
}

TEST(KnobValues, ASyncedPreDelayShowsTheTempoTimeWhileThePointerKeepsTheStoredTime) {
    PluginInstance instance(nullptr, nullptr);
    instance.engine.setPredelayMs(100.0f);
    instance.engine.preSync = 4;  // 1/8
    // At 120 BPM a quarter note lasts 500 ms, so 1/8 shows 250ms, while the pointer stays at 100 /
    // 500 = 0.2.
    instance.engine.hostTempo = 120.0;
    const auto value = editor::vector::knobValueText(2, editor::readFrameModel(instance));
    EXPECT_EQ(std::string(value.view()), "250ms");
    EXPECT_FLOAT_EQ(value.position, 0.2f);
}

TEST(KnobValues, OnlyTheAdvancedSettingsCountAsChanged) {
    // Each row changes one field of a default model, so every one of these settings must be enough
    // by itself.
    const std::pair<const char*, std::function<void(FrameModel&)>> changed[] = {
        {"sync", [](FrameModel& m) { m.preSync = 1; }},
        {"pre-echo", [](FrameModel& m) { m.preEcho = 0.02f; }},
        {"ER level", [](FrameModel& m) { m.erLevel = 1.04f; }},
        {"diffusion", [](FrameModel& m) { m.diffusion = 0.6f; }},
        {"lo-cut", [](FrameModel& m) { m.preLowCutHz = 25.0f; }},
        {"hi-cut", [](FrameModel& m) { m.preHighCutHz = 19000.0f; }},
        {"mod rate", [](FrameModel& m) { m.modRate = 0.9f; }},
    };
    for (const auto& [what, set] : changed) {
        FrameModel model;
        set(model);
        EXPECT_TRUE(editor::vector::advancedSettingsChanged(model)) << what;
    }
    FrameModel model;
    EXPECT_FALSE(editor::vector::advancedSettingsChanged(model));
    // All four are set together and still must not count. The last two sit just inside their
    // margins: ER level 1.02 is ignored where 1.04 counts, and lo-cut 24 Hz where 25 Hz counts.
    model.predelayMs = 300.0f;
    model.duck = 0.8f;
    model.erLevel = 1.02f;
    model.preLowCutHz = 24.0f;
    EXPECT_FALSE(editor::vector::advancedSettingsChanged(model)) << "Predel, Duck and small offsets do not count";
}

}  // namespace
