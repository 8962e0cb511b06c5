#include "plugin/parameter_entry.h"

#include "plugin/parameter_table.h"
#include "plugin/plugin_instance.h"

void setParameter(AEffect* effect, int32_t index, float value) {
    PluginInstance* instance = instanceOf(effect);
    if (!instance) return;
    setParameterNormalized(instance->engine, index, value);
    // Every call, also one that stored nothing, marks the editor's static drawing stale.
    instance->requestRepaint();
}

float getParameter(AEffect* effect, int32_t index) {
    PluginInstance* instance = instanceOf(effect);
    if (!instance) return 0.0f;
    return getParameterNormalized(instance->engine, index);
}
