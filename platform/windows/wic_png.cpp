/*
 * Writes 32-bit pixels to a PNG file through WIC. writePngFile checks the sizes and the path,
 * joins COM for the call and hands over to encode, which builds the chain of factory, stream,
 * encoder and frame. A failure inside encode makes writePngFile delete the file at that path.
 */
#include "platform/windows/wic_png.h"

#include <wincodec.h>
#include <windows.h>
#include <wrl/client.h>

#include "platform/windows/utf8_wide.h"

namespace platform::windows_impl {

namespace {

using Microsoft::WRL::ComPtr;

/// COM on this thread for a scope: joined as it is when the thread has it (in any apartment),
/// else set up and torn down again.
class ComScope {
public:
    ComScope() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~ComScope() {
        // S_FALSE, for a thread already set up the same way, counts as success and needs its
        // matching CoUninitialize. RPC_E_CHANGED_MODE added no reference, so it must not be
        // balanced.
        if (SUCCEEDED(result_)) CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;
    bool usable() const { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }

private:
    HRESULT result_;
};

bool encode(const std::wstring& path, std::span<const uint32_t> pixels, UINT width, UINT height) {
    // These pointers are released when encode returns, which closes the stream's file before the
    // caller deletes it and before ComScope leaves COM.
    ComPtr<IWICImagingFactory> factory;
    ComPtr<IWICStream> stream;
    ComPtr<IWICBitmapEncoder> encoder;
    ComPtr<IWICBitmapFrameEncode> frame;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory))) ||
        FAILED(factory->CreateStream(&stream)) || FAILED(stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE)) ||
        FAILED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder)) ||
        FAILED(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache)) ||
        FAILED(encoder->CreateNewFrame(&frame, nullptr)) || FAILED(frame->Initialize(nullptr)) ||
        FAILED(frame->SetSize(width, height))) {
        return false;
    }
    // Straight 0xAARRGGBB words lie in memory as B, G, R, A bytes.
    WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
    // SetPixelFormat may swap in the nearest format the encoder supports; the raw words would then
    // be misread, so a changed format is a failure.
    if (FAILED(frame->SetPixelFormat(&format)) || format != GUID_WICPixelFormat32bppBGRA) return false;
    // Rows are packed without padding: 3 × 2 pixels give a stride of 12 and 24 bytes in all.
    const UINT stride = width * 4;
    const auto* bytes = reinterpret_cast<BYTE*>(const_cast<uint32_t*>(pixels.data()));
    // The frame must be committed before its encoder.
    return SUCCEEDED(frame->WritePixels(height, stride, stride * height, const_cast<BYTE*>(bytes))) &&
           SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
}

}  // namespace

bool writePngFile(const std::string& path, std::span<const uint32_t> pixels, int width, int height) {
    // WritePixels reads height full rows, so the span must hold exactly that many pixels.
    if (path.empty() || width < 1 || height < 1 ||
        pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
        return false;
    }
    const std::wstring widePath = toWide(path);
    if (widePath.empty()) return false;
    ComScope com;
    if (!com.usable()) return false;
    if (encode(widePath, pixels, static_cast<UINT>(width), static_cast<UINT>(height))) return true;
    DeleteFileW(widePath.c_str());  // no half-written file stays behind
    return false;
}

}  // namespace platform::windows_impl
