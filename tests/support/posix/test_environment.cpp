#include "tests/support/test_environment.h"

#include <stdlib.h>
#include <unistd.h>

namespace testing_support {

void setVariable(const char* name, const std::string& value) { setenv(name, value.c_str(), 1); }

void unsetVariable(const char* name) { unsetenv(name); }

unsigned long processId() { return static_cast<unsigned long>(getpid()); }

}  // namespace testing_support
