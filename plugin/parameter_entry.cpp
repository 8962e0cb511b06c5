#include "plugin/parameter_entry.h"

#include "plugin/plugin_instance.h"

void setParameter(AEffect* effect, int32_t /*index*/, float /*value*/) {
    PluginInstance* instance = instanceOf(effect);
    if (!instance) return;
    instance->requestRepaint();
}

float getParameter(AEffect* effect, int32_t /*index*/) {
    PluginInstance* instance = instanceOf(effect);
    if (!instance) return 0.0f;
    return 0.0f;
}
