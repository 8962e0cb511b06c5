/*
 * Loads the plug-in under test and prepares input and output blocks for it.
 */
#include "tests/support/plugin_fixture.h"

#include <random>

namespace testing_support {

std::unique_ptr<host::LoadedPlugin> loadPlugin() {
    std::string error;
    auto plugin = host::LoadedPlugin::load(NIMBRA_PLUGIN_PATH, error);
    // EXPECT records the failure but carries on, so callers can receive null and must check for
    // it.
    EXPECT_TRUE(plugin) << error;
    return plugin;
}

// The channel pointers refer to the vectors' storage, so the vectors must not be resized
// afterwards.
StereoBuffers::StereoBuffers(int frames, float inputValue)
    : inLeft(static_cast<size_t>(frames), inputValue),
      inRight(static_cast<size_t>(frames), inputValue),
      outLeft(static_cast<size_t>(frames), 0.0f),
      outRight(static_cast<size_t>(frames), 0.0f),
      inputs{inLeft.data(), inRight.data()},
      outputs{outLeft.data(), outRight.data()} {}

void fillNoise(std::vector<float>& buffer, unsigned seed, float amplitude) {
    // A fresh generator per call makes the noise depend on the seed, not on earlier calls.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> dist(-amplitude, amplitude);
    for (float& v : buffer) v = dist(rng);
}

}  // namespace testing_support
