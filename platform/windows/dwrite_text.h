#pragma once
// Text for the Direct2D canvases of one thread: DirectWrite text formats for the editor's
// formats, in the first family of each list that the system font collection has, and a small
// least-recently-used cache of laid-out texts (making a text layout costs far more than drawing
// one).

#include <d2d1.h>
#include <dwrite.h>
#include <wrl/client.h>

#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/vector_canvas.h"

namespace platform::windows_impl {

using Microsoft::WRL::ComPtr;

/// One thread's text formats and layouts. Thread: the thread that made it, only.
class DwriteText {
public:
    /// Layouts kept; a frame of the editor shows a few hundred distinct texts at most.
    static constexpr size_t kCacheCapacity = 512;

    explicit DwriteText(IDWriteFactory* factory);
    DwriteText(const DwriteText&) = delete;
    DwriteText& operator=(const DwriteText&) = delete;

    /// False when no family of either list, nor any other, can be had; then nothing draws.
    bool ready() const { return !sansFamily_.empty() && !monoFamily_.empty(); }
    /// The family a format family resolved to.
    const std::wstring& familyName(FontFamily family) const {
        return family == FontFamily::mono ? monoFamily_ : sansFamily_;
    }

    /// Draws text with `brush` (already in the text's colour) per VectorCanvas::drawText.
    void draw(ID2D1RenderTarget* target, ID2D1Brush* brush, std::string_view utf8, const Rect& rect,
              const TextFormat& format, TextAlign align);
    TextExtent measure(std::string_view utf8, const TextFormat& format);

private:
    struct Entry {
        std::string key;
        ComPtr<IDWriteTextLayout> layout;
        TextExtent extent;
    };
    struct Format {
        FontFamily family;
        int weight;
        float sizePx;
        ComPtr<IDWriteTextFormat> format;
    };
    Entry* lookup(std::string_view utf8, const TextFormat& format);
    IDWriteTextFormat* formatFor(FontFamily family, int weight, float sizePx);

    IDWriteFactory* factory_;
    std::wstring sansFamily_;
    std::wstring monoFamily_;
    std::vector<Format> formats_;
    std::list<Entry> entries_;  // most recently used first
    std::unordered_map<std::string_view, std::list<Entry>::iterator> index_;
};

}  // namespace platform::windows_impl
