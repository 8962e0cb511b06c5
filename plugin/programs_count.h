#pragma once
#include <cstdint>

/// The host's program count: the factory table's rows.
int32_t programCount();
