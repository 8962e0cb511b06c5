/*
 * Routes adding and removing EQ bands through the instance's edit functions, while other edits
 * keep the engine behaviour of the base class, and bundles the rule contexts for one message.
 */
#include "editor/input/instance_eq_target.h"

#include "plugin/eq_band_edits.h"
#include "plugin/plugin_instance.h"

namespace editor::input {

InstanceEqEditTarget::InstanceEqEditTarget(PluginInstance& instance)
    : EngineEqEditTarget(instance.engine), instance_(instance) {}

int32_t InstanceEqEditTarget::addEqBand(float freqHz, float gainDb, float q) {
    return addEqBandEdit(instance_, freqHz, gainDb, q);
}

bool InstanceEqEditTarget::removeEqBand(int32_t band) { return removeEqBandEdit(instance_, band); }

// Members initialise in declaration order, so the target and programs exist before the contexts
// that take them.
InstanceRuleContexts::InstanceRuleContexts(PluginInstance& instance)
    : eqTarget(instance),
      programs(instance),
      eq{instance.interaction, instance.browser, eqTarget},
      vault{instance.browser, programs, instance.interaction.valueEntryTarget >= 0} {}

}  // namespace editor::input
