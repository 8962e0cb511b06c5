/*
 * Binds one instance's interaction state, browser and edit targets into the contexts that the EQ
 * and vault rules work on.
 */
#include "editor/input/instance_rule_contexts.h"

#include "plugin/plugin_instance.h"

namespace editor::input {

InstanceRuleContexts::InstanceRuleContexts(PluginInstance& instance)
    : eqTarget(instance),
      programs(instance),
      eq{instance.interaction, instance.browser, eqTarget},
      vault{instance.browser, programs, instance.interaction.valueEntryTarget >= 0} {}

}  // namespace editor::input
