#pragma once
// Showing the update panel over the editor.

#include <cstdint>

#include "update/update_client.h"

namespace platform {
class EditorWindow;
}

namespace NimbraUpdateShield {

/// Editor thread. Shows the modal panel for a copy of the client in `state` and returns the
/// answer: kPanelYes, kPanelNo, kPanelCancel, or kPanelUnavailable when the window cannot be made.
int32_t showUpdatePanel(platform::EditorWindow& owner, const ClientSnapshot& client, int32_t state);

}  // namespace NimbraUpdateShield
