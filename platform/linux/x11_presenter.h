#pragma once
// The back buffer of an X window: a Cairo image surface in MIT-SHM memory when the server
// offers it (else in our own memory), put to the window whole.

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>
#include <cairo.h>

#include <array>
#include <cstddef>
#include <span>

#include "platform/linux/x11_error_trap.h"

namespace platform::linux_impl {

/// A rectangle of whole pixels from (left, top) to (right, bottom), right and bottom excluded.
struct PixelArea {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool empty() const { return right <= left || bottom <= top; }
    /// The part of it inside a width × height image.
    PixelArea within(int width, int height) const {
        PixelArea a{left < 0 ? 0 : left, top < 0 ? 0 : top, right > width ? width : right,
                    bottom > height ? height : bottom};
        return a.empty() ? PixelArea{} : a;
    }
};

/// The parts of a frame to put on the screen: a few rectangles, in the order given. Empty ones are
/// left out; one more than fits is merged into the last (a larger area is never wrong to put).
class PresentAreas {
public:
    static constexpr size_t kCapacity = 8;

    void clear() { count_ = 0; }
    void add(PixelArea area);
    std::span<const PixelArea> areas() const { return {areas_.data(), count_}; }

private:
    std::array<PixelArea, kCapacity> areas_{};
    size_t count_ = 0;
};

/// A window's back buffer. Thread: the connection's thread.
class X11Presenter {
public:
    X11Presenter() = default;
    ~X11Presenter() { release(); }
    X11Presenter(const X11Presenter&) = delete;
    X11Presenter& operator=(const X11Presenter&) = delete;

    /// Makes a width × height buffer for windows of the visual (a 24- or 32-bit true-colour visual
    /// with 32-bit pixels), in shared memory when allowed and possible. False when no buffer could
    /// be made.
    bool create(Display* display, Visual* visual, int depth, int width, int height, X11ErrorSink& errors,
                bool allowSharedMemory = true);
    /// Frees the buffer (also detaching the shared memory from the server).
    void release();

    cairo_surface_t* surface() const { return surface_; }
    bool sharedMemory() const { return shared_; }
    /// Copies the area of the buffer to the same place in the drawable and waits until the server
    /// has taken it, so the next frame may draw at once. Waits with XSync: the completion event
    /// never comes once the host has destroyed the window.
    void present(Drawable drawable, GC gc, PixelArea area);
    /// The same for each of the areas, waiting once after the last.
    void present(Drawable drawable, GC gc, std::span<const PixelArea> areas);
    /// The same for the whole buffer.
    void present(Drawable drawable, GC gc);

private:
    bool createShared(Visual* visual, int depth, int width, int height, X11ErrorSink& errors);
    bool createPlain(Visual* visual, int depth, int width, int height);

    Display* display_ = nullptr;
    XImage* image_ = nullptr;
    XShmSegmentInfo segment_{};
    cairo_surface_t* surface_ = nullptr;
    bool shared_ = false;
};

}  // namespace platform::linux_impl
