#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "plugin/vst2_abi.h"

namespace host {

/// What the host answers to the plug-in's audioMaster calls.
struct HostContext {
    double tempoBpm = 120.0;
    double sampleRate = 48000.0;
    bool tempoValid = true;
    bool verbose = false;
    /// Called for every audioMasterAutomate (parameter index, normalized value).
    std::function<void(int32_t, float)> onAutomate;
};

/// A plug-in library opened with dlopen and one instance made through its VSTPluginMain,
/// driven only through the published ABI. Closing sends effClose and unloads the library.
class LoadedPlugin {
public:
    /// Loads the library and makes an instance; on failure returns null and sets `error`.
    static std::unique_ptr<LoadedPlugin> load(const std::string& path, std::string& error);
    ~LoadedPlugin();
    LoadedPlugin(const LoadedPlugin&) = delete;
    LoadedPlugin& operator=(const LoadedPlugin&) = delete;

    AEffect* effect() const { return effect_; }
    HostContext& context() { return context_; }
    void* library() const { return library_; }

    VstIntPtr dispatch(int32_t opcode, int32_t index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f);
    void setParameter(int32_t index, float value) { effect_->setParameter(effect_, index, value); }
    float getParameter(int32_t index) { return effect_->getParameter(effect_, index); }
    void process(float** inputs, float** outputs, int32_t frames) { effect_->processReplacing(effect_, inputs, outputs, frames); }

    /// Text answers of the name-style opcodes (effGetParamName, effGetEffectName...).
    std::string dispatchText(int32_t opcode, int32_t index = 0);

    /// The host's usual start sequence: effOpen, effSetSampleRate, effSetBlockSize, effMainsChanged(1).
    void start(float sampleRate, int32_t blockSize);
    /// effClose (once); the descriptor must not be used afterwards.
    void close();

private:
    LoadedPlugin() = default;
    static VstIntPtr hostCallback(AEffect* effect, int32_t opcode, int32_t index, VstIntPtr value, void* ptr, float opt);
    VstIntPtr answer(int32_t opcode, int32_t index, VstIntPtr value, float opt);

    void* library_ = nullptr;
    AEffect* effect_ = nullptr;
    bool closed_ = false;
    HostContext context_;
    VstTimeInfo timeInfo_{};
};

/// The plug-in built beside this program (the build tree's NimbraVerb.so), or "" if none.
std::string defaultPluginPath();

}  // namespace host
