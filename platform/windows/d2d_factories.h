#pragma once
// The process-wide Direct2D and DirectWrite factories and the stroke styles made from them.
// d2d1.dll and dwrite.dll are loaded at run time on first need and never released, nor are the
// factories: they are shared by every instance and every thread (the Direct2D factory is the
// multi-threaded kind, the DirectWrite factory the shared one).

#include <d2d1.h>
#include <dwrite.h>

#include "platform/vector_canvas.h"

namespace platform::windows_impl {

/// What every Direct2D canvas draws with. The pointers stay valid until the process ends.
struct D2dFactories {
    ID2D1Factory* d2d = nullptr;
    IDWriteFactory* dwrite = nullptr;
    /// One per StrokeStyle, in its order; null where one could not be made.
    ID2D1StrokeStyle* strokes[3] = {};
};

/// The factories, made on the first call from any thread; null when Direct2D or DirectWrite
/// cannot be had.
const D2dFactories* d2dFactories();

inline ID2D1StrokeStyle* strokeStyleFor(const D2dFactories& factories, StrokeStyle style) {
    return factories.strokes[static_cast<int>(style)];
}

}  // namespace platform::windows_impl
