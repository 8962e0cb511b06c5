#pragma once
// The EQ rules' engine operations on a plug-in instance: the band setters straight to the engine,
// adding and removing bands through the instance's hand-shake with the audio thread.

#include "editor/eq_input.h"
#include "editor/vault_input.h"

struct PluginInstance;

namespace editor::input {

/// Band edits of one instance. Editor thread (or a forwarded key's thread), under the control lock.
class InstanceEqEditTarget final : public EngineEqEditTarget {
public:
    explicit InstanceEqEditTarget(PluginInstance& instance);
    /// Refused (-1) when all slots are used or the audio did not pause in time.
    int32_t addEqBand(float freqHz, float gainDb, float q) override;
    /// Refused (false) for a band not in use or when the audio did not pause in time.
    bool removeEqBand(int32_t band) override;

private:
    PluginInstance& instance_;
};

/// The contexts the EQ and vault rules take, bound to one instance for one message.
struct InstanceRuleContexts {
    explicit InstanceRuleContexts(PluginInstance& instance);
    InstanceRuleContexts(const InstanceRuleContexts&) = delete;
    InstanceRuleContexts& operator=(const InstanceRuleContexts&) = delete;

    InstanceEqEditTarget eqTarget;
    InstanceVaultPrograms programs;
    EqInputContext eq;
    VaultInputContext vault;
};

}  // namespace editor::input
