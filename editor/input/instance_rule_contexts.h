#pragma once
// The EQ and vault rules' contexts bound to a plug-in instance for one message.

#include "editor/eq_input.h"
#include "editor/vault_input.h"

struct PluginInstance;

namespace editor::input {

/// The contexts the EQ and vault rules take, bound to one instance for one message.
struct InstanceRuleContexts {
    explicit InstanceRuleContexts(PluginInstance& instance);
    InstanceRuleContexts(const InstanceRuleContexts&) = delete;
    InstanceRuleContexts& operator=(const InstanceRuleContexts&) = delete;

    editor::InstanceEqEditTarget eqTarget;
    InstanceVaultPrograms programs;
    EqInputContext eq;
    VaultInputContext vault;
};

}  // namespace editor::input
