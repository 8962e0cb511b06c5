#pragma once
// The editor window's canvas on Windows: Direct2D drawing into the window's back buffer, a 32-bit
// top-down DIB section, through a render target bound to the memory device context the DIB is
// selected into (a render target on the child window itself shows black under Wine).
//
// What the window calls, all on its GUI thread:
// - createDibCanvas once the back buffer exists, and again (after destroying the old canvas) when
//   the back buffer is made anew, e.g. for another size. A layer the editor made from the old
//   canvas may fail to draw on the new one (another device); the editor then makes it again.
// - beginPaint before the paint message goes to the editor, endPaint after it and before the
//   back buffer is copied to the window. Drawing between the two reaches `pixels` by endPaint;
//   pixels outside what was drawn keep their value, so a paint may redraw only its damage.
//
// When Direct2D cannot be had (no factory, no render target, BindDC fails) the canvas is still
// made: ready() is false, vector drawing does nothing, and copyFromRaster writes into `pixels`, so
// the editor paints its raster frame instead.

#include <windows.h>

#include <cstdint>
#include <memory>

#include "platform/vector_canvas.h"

namespace platform::windows_impl {

/// A canvas that draws in paints: what is drawn between beginPaint and endPaint is in its pixels
/// when endPaint returns. Thread: the thread that made it (the window's GUI thread).
class PaintCanvas : public VectorCanvas {
public:
    /// Starts a paint: identity transform, no clip, no failure recorded.
    virtual void beginPaint() = 0;
    /// Ends the paint; the drawing is in the DIB's pixels when it returns. False when the drawing
    /// of this paint failed (then the editor has already replaced it with its raster frame, or
    /// the next paint rebuilds it).
    virtual bool endPaint() = 0;
};

/// A canvas drawing into `pixels`, the memory of a width × height 32-bit top-down DIB section
/// (premultiplied BGRA) selected into `memoryDc`. Both must outlive the canvas. Null only for a
/// null DC or pixel pointer or a size outside 1..8192.
std::unique_ptr<PaintCanvas> createDibCanvas(HDC memoryDc, uint32_t* pixels, int width, int height);

}  // namespace platform::windows_impl
