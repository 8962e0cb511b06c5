/*
 * Keeps a picture in client memory that Cairo draws and X copies to a window. Creation lays a
 * Cairo surface and an XImage over the same pixels, so nothing is converted or copied between the
 * two. It tries memory shared with the server first and falls back to ordinary memory sent over
 * the connection. Presenting clips the requested areas to the image, flushes Cairo, puts each area
 * and waits for the server, after which drawing may go on. Releasing undoes either form, and
 * creation begins with it.
 */
#include "platform/linux/x11_presenter.h"

#include <X11/Xutil.h>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdint>

namespace platform::linux_impl {

namespace {

// Cairo's ARGB32 is the server's 32-bit true-colour pixel in the machine's byte order.
bool matchesCairoPixels(const XImage* image, int width) {
    // The first byte of a 16-bit 1 is 1 on a little-endian machine and 0 on a big-endian one.
    const int nativeOrder = []() {
        const uint16_t probe = 1;
        return *reinterpret_cast<const uint8_t*>(&probe) == 1 ? LSBFirst : MSBFirst;
    }();
    // Both sides use the same bytes, so the row length must agree as well as the pixel format; a
    // different stride would slant the picture.
    return image->bits_per_pixel == 32 && image->byte_order == nativeOrder &&
           image->bytes_per_line == cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width) &&
           image->red_mask == 0xFF0000 && image->green_mask == 0xFF00 && image->blue_mask == 0xFF;
}

}  // namespace

bool X11Presenter::create(Display* display, Visual* visual, int depth, int width, int height, X11ErrorSink& errors,
                          bool allowSharedMemory) {
    release();
    display_ = display;
    if (allowSharedMemory && createShared(visual, depth, width, height, errors)) {
        return true;
    }
    return createPlain(visual, depth, width, height);
}

// Each failure before the surface is made undoes by hand just what exists so far, because
// release() detaches the segment only once shared_ is set. After a false return createPlain()
// starts with no image.
bool X11Presenter::createShared(Visual* visual, int depth, int width, int height, X11ErrorSink& errors) {
    if (!XShmQueryExtension(display_)) {
        return false;
    }
    image_ = XShmCreateImage(display_, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &segment_,
                             static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (image_ == nullptr) {
        return false;
    }
    if (!matchesCairoPixels(image_, width)) {
        XDestroyImage(image_);
        image_ = nullptr;
        return false;
    }
    const size_t bytes = static_cast<size_t>(image_->bytes_per_line) * static_cast<size_t>(height);
    // IPC_PRIVATE makes a new segment each time, and the mode limits it to the same user.
    segment_.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (segment_.shmid < 0) {
        XDestroyImage(image_);
        image_ = nullptr;
        return false;
    }
    void* memory = shmat(segment_.shmid, nullptr, 0);
    if (memory == reinterpret_cast<void*>(-1)) {
        shmctl(segment_.shmid, IPC_RMID, nullptr);
        XDestroyImage(image_);
        image_ = nullptr;
        return false;
    }
    segment_.shmaddr = static_cast<char*>(memory);
    image_->data = segment_.shmaddr;
    segment_.readOnly = False;
    X11ErrorScope scope(display_, errors);
    // XShmAttach only queues the request, so its own result does not show a refusal by the server;
    // that arrives as an X error, which the scope reports.
    const bool attached = XShmAttach(display_, &segment_) && scope.succeeded();
    // Marked for removal now: the segment goes away once both sides have detached, also if we die.
    shmctl(segment_.shmid, IPC_RMID, nullptr);
    if (!attached) {
        // A remote server cannot map our memory.
        image_->data = nullptr;
        XDestroyImage(image_);
        image_ = nullptr;
        shmdt(segment_.shmaddr);
        segment_ = {};
        return false;
    }
    surface_ = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(image_->data),
                                                   CAIRO_FORMAT_ARGB32, width, height, image_->bytes_per_line);
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
        // The segment is attached on both sides by now. Setting the flag makes release() detach it
        // together with the failed surface and the image.
        shared_ = true;
        release();
        return false;
    }
    shared_ = true;
    return true;
}

// Here the surface owns the pixels and the XImage only borrows them, so the image must not outlive
// the surface's memory or free it.
bool X11Presenter::createPlain(Visual* visual, int depth, int width, int height) {
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface_);
        surface_ = nullptr;
        return false;
    }
    image_ = XCreateImage(display_, visual, static_cast<unsigned>(depth), ZPixmap, 0,
                          reinterpret_cast<char*>(cairo_image_surface_get_data(surface_)),
                          static_cast<unsigned>(width), static_cast<unsigned>(height), 32,
                          cairo_image_surface_get_stride(surface_));
    if (image_ == nullptr || !matchesCairoPixels(image_, width)) {
        release();
        return false;
    }
    return true;
}

// May be called at any time and repeatedly, since each part is checked and then cleared. The
// surface and image go before the memory they point to, and the sync lets the server finish its
// detach before ours.
void X11Presenter::release() {
    if (surface_ != nullptr) {
        cairo_surface_destroy(surface_);
        surface_ = nullptr;
    }
    if (image_ != nullptr) {
        image_->data = nullptr;  // not Xlib's to free: Cairo's memory or the shared segment
        XDestroyImage(image_);
        image_ = nullptr;
    }
    if (shared_) {
        XShmDetach(display_, &segment_);
        XSync(display_, False);
        shmdt(segment_.shmaddr);
        segment_ = {};
        shared_ = false;
    }
}

// Once the array is full, the last area grows to enclose the new one. Joining 0,0,10,10 with
// 20,5,30,15 gives 0,0,30,15: more may be copied than was asked for, but nothing is lost.
void PresentAreas::add(PixelArea area) {
    if (area.empty()) return;
    if (count_ < kCapacity) {
        areas_[count_++] = area;
        return;
    }
    PixelArea& last = areas_[kCapacity - 1];
    last = PixelArea{std::min(last.left, area.left), std::min(last.top, area.top), std::max(last.right, area.right),
                     std::max(last.bottom, area.bottom)};
}

void X11Presenter::present(Drawable drawable, GC gc) {
    if (image_ != nullptr) present(drawable, gc, PixelArea{0, 0, image_->width, image_->height});
}

void X11Presenter::present(Drawable drawable, GC gc, PixelArea area) { present(drawable, gc, {&area, 1}); }

void X11Presenter::present(Drawable drawable, GC gc, std::span<const PixelArea> areas) {
    if (surface_ == nullptr || image_ == nullptr) {
        return;
    }
    bool put = false;
    for (PixelArea area : areas) {
        area = area.within(image_->width, image_->height);
        if (area.empty()) {
            continue;
        }
        // One flush before the first put is enough for all areas, and none is spent when every
        // area is empty.
        if (!put) cairo_surface_flush(surface_);
        put = true;
        const auto width = static_cast<unsigned>(area.right - area.left);
        const auto height = static_cast<unsigned>(area.bottom - area.top);
        if (shared_) {
            // The last argument asks for no completion event; the sync at the end does the
            // waiting.
            XShmPutImage(display_, drawable, gc, image_, area.left, area.top, area.left, area.top, width, height,
                         False);
        } else {
            XPutImage(display_, drawable, gc, image_, area.left, area.top, area.left, area.top, width, height);
        }
    }
    // The server reads the shared segment when it handles the request. Without this wait, new
    // drawing could change pixels that are still to be copied.
    if (put) XSync(display_, False);
}

}  // namespace platform::linux_impl
