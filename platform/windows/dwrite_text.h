#pragma once
// Text for the Direct2D canvases of one thread: DirectWrite text formats for the editor's
// formats, in the first family of each list that the system font collection has, and a small
// least-recently-used cache of laid-out texts (making a text layout costs far more than drawing
// one). A character the family lacks comes from the next family of the list that has it, then
// from the system's own fallback (Wine's DirectWrite has none of its own for symbols).

#include <d2d1.h>
#include <dwrite.h>
#include <dwrite_2.h>
#include <wrl/client.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/text_layouts.h"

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
    /// Gives the layout the fallback of its family, where layouts take one.
    void giveFallback(IDWriteTextLayout* layout, FontFamily family);

    IDWriteFactory* factory_;
    std::wstring sansFamily_;
    std::wstring monoFamily_;
    ComPtr<IDWriteFontFallback> sansFallback_;  ///< null where DirectWrite has no fallbacks to set
    ComPtr<IDWriteFontFallback> monoFallback_;
    std::vector<Format> formats_;
    TextLayoutCache<Entry> layouts_{kCacheCapacity};
};

}  // namespace platform::windows_impl
