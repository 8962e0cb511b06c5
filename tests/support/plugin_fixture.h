#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/loaded_plugin.h"

namespace testing_support {

/// The built plug-in, loaded through dlopen and VSTPluginMain as a host does.
std::unique_ptr<host::LoadedPlugin> loadPlugin();

/// Stereo block buffers with stable channel pointer arrays.
struct StereoBuffers {
    explicit StereoBuffers(int frames, float inputValue = 0.0f);
    std::vector<float> inLeft, inRight, outLeft, outRight;
    float* inputs[2];
    float* outputs[2];
};

/// Fills a buffer with deterministic noise in -amplitude..amplitude.
void fillNoise(std::vector<float>& buffer, unsigned seed, float amplitude);

}  // namespace testing_support
