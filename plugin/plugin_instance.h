#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "engine/reverb_engine.h"
#include "plugin/editor_state.h"
#include "plugin/vst2_abi.h"
#include "update/update_client.h"

/// Identity written into diagnostic reports.
struct ReportIdentity {
    std::string productName;
    std::string productVersion;
};

/// One plug-in instance behind `AEffect::object`. Threads: the audio thread touches only
/// `engine` (through processBlock), `blocksInFlight`, `processingSuspended`, `bypassed` and
/// `hostCallback`; everything else belongs to the host's control threads and the editor thread,
/// which serialize on `controlLock`.
struct PluginInstance {
    AEffect* effect = nullptr;
    audioMasterCallback hostCallback = nullptr;
    ReverbEngine engine;

    std::atomic<int32_t> blocksInFlight{0};       // audio blocks running right now
    std::atomic<uint8_t> processingSuspended{0};  // while set, blocks output silence
    std::atomic<float> pendingSampleRate{0.0f};   // a rate that could not be applied yet

    EditorWindowState editorWindow;
    int32_t currentProgram = 0;
    EditorInteractionState interaction;
    std::atomic<uint8_t> bypassed{0};  // editor thread writes, audio thread reads
    EditorBrowserState browser;

    ReportIdentity reportIdentity;
    NimbraUpdateShield::NimbraUpdateClient updateClient;  // identity filled at construction
    std::atomic<uint8_t> needsRepaint{1};  // any thread sets, editor thread clears
    std::atomic<uint8_t> repaintRequested{0};  // any thread sets, the editor's frame tick takes it
    EditorCaches editorCaches;

    int64_t perfFrequency = 0;
    int64_t perfStart = 0;

    std::string chunkText;  // the last effGetChunk answer; lives until the next call or effClose
    // Dispatcher calls and editor messages; never the audio thread. Recursive because a host may
    // call the dispatcher from inside a callback the editor makes while it holds the lock (an
    // automation notification answered with a display query on the same thread).
    std::recursive_mutex controlLock;

    PluginInstance(AEffect* descriptor, audioMasterCallback callback);
    PluginInstance(const PluginInstance&) = delete;
    PluginInstance& operator=(const PluginInstance&) = delete;

    /// Switches the engine to a new rate while no block runs; false when refused or postponed.
    /// Control thread.
    bool applySampleRate(float newRate);

    /// Marks the editor's static drawing stale and asks an open editor to repaint.
    /// Any thread, lock-free, no system call.
    void requestRepaint() {
        needsRepaint.store(1, std::memory_order_relaxed);
        repaintRequested.store(1, std::memory_order_release);
    }
};

/// The instance behind a descriptor, or null.
inline PluginInstance* instanceOf(AEffect* effect) {
    return effect ? static_cast<PluginInstance*>(effect->object) : nullptr;
}
