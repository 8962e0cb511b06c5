#pragma once
// GDI+ through its flat API: the headers in the order they need, and owners of the flat API's
// handles that release them when they go out of scope.

#include <windows.h>
// clang-format off: GDI+ needs the Windows types first.
#include <gdiplus.h>
// clang-format on

#include <cstdint>
#include <utility>

namespace platform::windows_impl {

namespace gp = Gdiplus::DllExports;

/// Owns one GDI+ handle and releases it with `Release`.
template <typename T, Gdiplus::GpStatus(WINGDIPAPI* Release)(T*)>
class GdiplusHandle {
public:
    GdiplusHandle() = default;
    explicit GdiplusHandle(T* handle) : handle_(handle) {}
    ~GdiplusHandle() { reset(); }
    GdiplusHandle(GdiplusHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    GdiplusHandle& operator=(GdiplusHandle&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, nullptr);
        }
        return *this;
    }
    GdiplusHandle(const GdiplusHandle&) = delete;
    GdiplusHandle& operator=(const GdiplusHandle&) = delete;

    T* get() const { return handle_; }
    /// The address to create the handle into (any handle held before is released).
    T** out() {
        reset();
        return &handle_;
    }
    void reset() {
        if (handle_ != nullptr) Release(handle_);
        handle_ = nullptr;
    }
    explicit operator bool() const { return handle_ != nullptr; }

private:
    T* handle_ = nullptr;
};

using GdiplusBrush = GdiplusHandle<Gdiplus::GpBrush, gp::GdipDeleteBrush>;
using GdiplusPen = GdiplusHandle<Gdiplus::GpPen, gp::GdipDeletePen>;
using GdiplusMatrix = GdiplusHandle<Gdiplus::GpMatrix, gp::GdipDeleteMatrix>;
using GdiplusRegion = GdiplusHandle<Gdiplus::GpRegion, gp::GdipDeleteRegion>;
using GdiplusStringFormat = GdiplusHandle<Gdiplus::GpStringFormat, gp::GdipDeleteStringFormat>;
using GdiplusFontHandle = GdiplusHandle<Gdiplus::GpFont, gp::GdipDeleteFont>;
using GdiplusFontFamily = GdiplusHandle<Gdiplus::GpFontFamily, gp::GdipDeleteFontFamily>;
using GdiplusGraphics = GdiplusHandle<Gdiplus::GpGraphics, gp::GdipDeleteGraphics>;
using GdiplusImage = GdiplusHandle<Gdiplus::GpImage, gp::GdipDisposeImage>;
using GdiplusCached = GdiplusHandle<Gdiplus::GpCachedBitmap, gp::GdipDeleteCachedBitmap>;
using GdiplusImageAttributes = GdiplusHandle<Gdiplus::GpImageAttributes, gp::GdipDisposeImageAttributes>;

/// A GDI+ status as the context's status type (the values are GDI+'s own).
inline int32_t statusOf(Gdiplus::GpStatus status) { return static_cast<int32_t>(status); }

}  // namespace platform::windows_impl
