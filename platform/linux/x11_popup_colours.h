#pragma once
// The colours the editor's own pop-up windows (the model menu, the message box) share.

#include "platform/vector_canvas.h"

namespace platform::linux_impl {

inline constexpr Colour kPopupBackground = colour255(16, 23, 36, 1.0f);
inline constexpr Colour kPopupBorder = colour255(66, 94, 128, 1.0f);
inline constexpr Colour kPopupText = colour255(226, 236, 248, 1.0f);
inline constexpr Colour kPopupAccent = colour255(246, 184, 72, 1.0f);  ///< the check mark, the default button

}  // namespace platform::linux_impl
