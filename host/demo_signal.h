#pragma once
#include "host/wav_file.h"

namespace host {

/// A short dry test signal: a few drum-like hits followed by a sustained tone, about 4 s.
StereoAudio makeDemoSignal(int sampleRate);

}  // namespace host
