/*
 * Pairs a surface with the context that draws into it; Impl gives up its reference first, while
 * the context still holds another.
 */
#pragma once
// RasterBitmap on a Cairo image surface.

#include <cairo.h>

#include "platform/linux/cairo_raster_context.h"

namespace platform {

struct RasterBitmap::Impl {
    explicit Impl(cairo_surface_t* surface) : surface(surface), graphics(surface) {}
    ~Impl() { cairo_surface_destroy(surface); }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    cairo_surface_t* surface;
    linux_impl::CairoRasterContext graphics;
};

}  // namespace platform
