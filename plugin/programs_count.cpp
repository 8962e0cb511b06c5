/*
 * Takes the host's program count from the factory table, keeping both in step.
 */
#include "plugin/programs_count.h"

#include "presets/factory_preset.h"

int32_t programCount() { return factoryPresetCount(); }
