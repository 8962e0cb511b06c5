// Single-sample entries of the input stage; the block process runs the same steps
// (input_steps.h) with their state held for the whole block.

#include "engine/block_process.h"
#include "engine/input_steps.h"

StereoSample filterInput(ReverbEngine& engine, const BlockConstants& constants, StereoSample raw) {
    InputFilterState state = InputFilterState::of(engine);
    const StereoSample out = filterInputStep(constants, state, raw);
    state.storeTo(engine);
    return out;
}

StereoSample runPredelay(ReverbEngine& engine, const BlockConstants& constants, StereoSample filtered) {
    PreEchoState preEcho = PreEchoState::of(engine);
    const StereoSample delayed = predelayStep(engine, constants, preEcho, filtered, engine.smoothedPredelay);
    preEcho.storeTo(engine);
    return delayed;
}
