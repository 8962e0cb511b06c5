#pragma once
#include <string>

namespace platform {

/// The user's home folder ($HOME); empty when it is not set. Any thread.
std::string homeFolder();

}  // namespace platform
