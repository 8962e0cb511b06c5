#pragma once
// Saving and restoring state through the descriptor, as a host does.
#include <string>

#include "host/loaded_plugin.h"

namespace saved_state {

/// effGetChunk's answer as a string ("" when it gives none).
inline std::string savedChunk(AEffect* effect) {
    void* data = nullptr;
    const VstIntPtr length = effect->dispatcher(effect, effGetChunk, 0, 0, &data, 0.0f);
    if (length <= 0 || !data) return {};
    return std::string(static_cast<const char*>(data), static_cast<size_t>(length));
}

/// effSetChunk with the bytes of `chunk`.
inline VstIntPtr loadChunk(AEffect* effect, const std::string& chunk) {
    return effect->dispatcher(effect, effSetChunk, 0, static_cast<VstIntPtr>(chunk.size()),
                              const_cast<char*>(chunk.data()), 0.0f);
}

inline std::string savedChunk(host::LoadedPlugin& plugin) { return savedChunk(plugin.effect()); }
inline VstIntPtr loadChunk(host::LoadedPlugin& plugin, const std::string& chunk) { return loadChunk(plugin.effect(), chunk); }

}  // namespace saved_state
