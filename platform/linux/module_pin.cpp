#include "platform/module_pin.h"

namespace platform {

// The plug-in is linked with -z nodelete: it stays mapped until the process ends anyway.
void pinOwnModule() {}

}  // namespace platform
