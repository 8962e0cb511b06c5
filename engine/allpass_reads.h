#pragma once
// The delayed samples of all allpass stages for one sample, computed together. A stage's read
// depends only on its own past, never on the sample being processed, so all reads can be taken
// before the chains run; the LFO and interpolation work then runs four stages at a time.

#include <array>

#include "engine/mod_allpass.h"
#include "engine/reverb_engine.h"

/// Reads every active stage (slots 8-11 only when `withExtraDiffusers`) into v, advancing their
/// LFOs exactly as ModAllpass::read does. Audio thread.
void readAllpasses(std::array<ModAllpass, kAllpassCount>& allpasses, bool withExtraDiffusers, float* v);
