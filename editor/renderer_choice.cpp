/*
 * Decides between the raster and vector frames by comparing words from the environment and the
 * settings. The variable takes precedence, and the settings are read only when it names neither
 * frame.
 */
#include "editor/renderer_choice.h"

#include <algorithm>
#include <cctype>

#include "platform/environment.h"
#include "platform/settings.h"

namespace editor {

namespace {

// The private-profile buffer the setting is read into.
constexpr std::size_t kSettingCapacity = 32;

bool sameWord(std::string_view a, std::string_view b) {
    // The size test comes first because this form of std::equal reads as many characters from b as
    // a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // std::tolower is undefined for negative values other than EOF, hence the casts.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

bool rasterChosen(std::string_view variable, std::string_view setting) {
    if (sameWord(variable, "raster")) return true;
    if (sameWord(variable, "vector")) return false;
    return sameWord(setting, "raster");
}

bool rasterRequested() {
    const std::string variable = platform::environmentVariable(kRendererVariable);
    if (sameWord(variable, "raster") || sameWord(variable, "vector")) return rasterChosen(variable, {});
    return rasterChosen({}, platform::readSetting(kRendererSection, kRendererKey, "", kSettingCapacity));
}

}  // namespace editor
