/*
 * Pins the module containing this code, with an atomic flag letting only the first caller through.
 */
#include "platform/module_pin.h"

#include <windows.h>

#include <atomic>

namespace platform {

void pinOwnModule() {
    static std::atomic<bool> pinned{false};
    if (pinned.exchange(true)) return;
    HMODULE own = nullptr;
    // FROM_ADDRESS makes the second argument an address, not a name.
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                       reinterpret_cast<LPCWSTR>(&pinOwnModule), &own);
}

}  // namespace platform
