#include "platform/home.h"

#include "platform/environment.h"

namespace platform {

std::string homeFolder() { return environmentVariable("USERPROFILE"); }

}  // namespace platform
