#include "tests/support/test_environment.h"

#include <windows.h>

#include <stdlib.h>

namespace testing_support {

// _putenv_s changes the C runtime's copy and the process's own environment block alike.
void setVariable(const char* name, const std::string& value) { _putenv_s(name, value.c_str()); }

void unsetVariable(const char* name) { _putenv_s(name, ""); }

unsigned long processId() { return GetCurrentProcessId(); }

}  // namespace testing_support
