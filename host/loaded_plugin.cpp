/*
 * Opens a plug-in module, has its entry point make one effect, and carries calls both ways:
 * dispatch() sends opcodes to the effect, and hostCallback() passes the plug-in's calls to the
 * instance that owns it. The effect's user field names that owner once load() has set it. The
 * order is load, start, use, close, with the module unloaded last because the effect's code lives
 * in it.
 */
#include "host/loaded_plugin.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "host/module_library.h"
#include "platform/utf8_path.h"

namespace host {

namespace {
// VSTPluginMain gives the plug-in no way to name its host before it returns, so the instance
// being created is found through this while its constructor calls back.
LoadedPlugin* constructingPlugin = nullptr;
// Held across the entry call, so loads on two threads cannot overwrite each other's pointer.
// hostCallback() does not take it, so a call back from inside the entry point cannot deadlock.
std::mutex constructingLock;
}  // namespace

std::unique_ptr<LoadedPlugin> LoadedPlugin::load(const std::string& path, std::string& error) {
    std::unique_ptr<LoadedPlugin> plugin(new LoadedPlugin);
    std::string why;
    plugin->library_ = openModule(path, why);
    if (!plugin->library_) {
        error = "cannot load plug-in " + path + ": " + why;
        return nullptr;
    }
    using EntryProc = AEffect* (*)(audioMasterCallback);
    auto entry = reinterpret_cast<EntryProc>(moduleSymbol(plugin->library_, "VSTPluginMain"));
    // Some VST 2 plug-ins export their entry point under this name instead.
    if (!entry) entry = reinterpret_cast<EntryProc>(moduleSymbol(plugin->library_, "main"));
    if (!entry) {
        error = "not a VST 2.4 plug-in (no VSTPluginMain): " + path;
        return nullptr;
    }
    {
        std::lock_guard<std::mutex> lock(constructingLock);
        constructingPlugin = plugin.get();
        plugin->effect_ = entry(&LoadedPlugin::hostCallback);
        constructingPlugin = nullptr;
    }
    if (!plugin->effect_ || plugin->effect_->magic != kEffectMagic) {
        error = "the plug-in did not return a valid descriptor: " + path;
        // Cleared so that close(), which the destructor runs on this return, does not call through
        // a descriptor that failed the check.
        plugin->effect_ = nullptr;
        return nullptr;
    }
    plugin->effect_->user = plugin.get();
    return plugin;
}

LoadedPlugin::~LoadedPlugin() {
    close();
    if (library_) closeModule(library_);
}

void LoadedPlugin::close() {
    if (effect_ && !closed_) {
        // Set before the call, so the destructor sends nothing more after an explicit close().
        closed_ = true;
        effect_->dispatcher(effect_, effClose, 0, 0, nullptr, 0.0f);
    }
}

VstIntPtr LoadedPlugin::dispatch(int32_t opcode, int32_t index, VstIntPtr value, void* ptr, float opt) {
    return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
}

std::string LoadedPlugin::dispatchText(int32_t opcode, int32_t index) {
    char text[256] = {};
    dispatch(opcode, index, 0, text, 0.0f);
    // Keeps the text terminated even when the answer fills the whole buffer.
    text[sizeof(text) - 1] = 0;
    return text;
}

void LoadedPlugin::start(float sampleRate, int32_t blockSize) {
    // Stored first, so a plug-in that asks for the time during the calls below gets the new rate.
    context_.sampleRate = sampleRate;
    dispatch(effOpen);
    dispatch(effSetSampleRate, 0, 0, nullptr, sampleRate);
    dispatch(effSetBlockSize, 0, blockSize);
    dispatch(effMainsChanged, 0, 1);
}

VstIntPtr LoadedPlugin::hostCallback(AEffect* effect, int32_t opcode, int32_t index, VstIntPtr value, void* /*ptr*/, float opt) {
    // The plug-in clears `user` in effClose; our own pointer is kept there until then.
    LoadedPlugin* self = nullptr;
    if (effect && effect->magic == kEffectMagic) self = static_cast<LoadedPlugin*>(effect->user);
    if (!self) self = constructingPlugin;
    // Needs no instance, so it is answered even when no owner is found; 2400 stands for VST 2.4.
    if (opcode == audioMasterVersion) return 2400;
    if (!self) return 0;
    return self->answer(opcode, index, value, opt);
}

VstIntPtr LoadedPlugin::answer(int32_t opcode, int32_t index, VstIntPtr /*value*/, float opt) {
    switch (opcode) {
        case audioMasterAutomate:
            if (context_.verbose) std::fprintf(stderr, "automate: parameter %d = %.6f\n", index, opt);
            if (context_.onAutomate) context_.onAutomate(index, opt);
            return 0;
        case audioMasterGetTime:
            // The plug-in receives the address of this member, so it must outlive the call. Each
            // request refills it, and a pointer kept from an earlier request sees the new values.
            timeInfo_ = VstTimeInfo{};
            timeInfo_.sampleRate = context_.sampleRate;
            timeInfo_.tempo = context_.tempoBpm;
            timeInfo_.timeSigNumerator = 4;
            timeInfo_.timeSigDenominator = 4;
            timeInfo_.flags = context_.tempoValid ? kVstTempoValid : 0;
            return reinterpret_cast<VstIntPtr>(&timeInfo_);
        default:
            return 0;
    }
}

std::string defaultPluginPath() {
    const std::string folder = executableFolder();
    if (folder.empty()) return "";
    const std::filesystem::path dir = platform::pathFromUtf8(folder);
    // The program's own folder is tried before its parent.
    for (const auto& candidate : {dir / pluginFileName(), dir.parent_path() / pluginFileName()}) {
        if (std::filesystem::exists(candidate)) return platform::utf8FromPath(candidate);
    }
    return "";
}

}  // namespace host
