/*
 * Measures and draws UTF-8 text through DirectWrite. The constructor settles a sans-serif and a
 * monospace family and builds a fallback chain for each. Measuring and drawing then share one
 * lookup, which returns a cached layout with its extent or builds one from a cached text format. A
 * failed lookup gives a null entry, which measures as a default extent and draws nothing. Entries
 * are raw pointers into the cache, so each is used up before another lookup can evict it.
 */
#include "platform/windows/dwrite_text.h"

#include <array>

#include "platform/font_families.h"
#include "platform/windows/utf8_wide.h"

namespace platform::windows_impl {

namespace {

// Layouts are made this wide and aligned leading; placing them in their rectangle is ours.
constexpr float kLayoutWidth = 8192.0f;

// FindFamilyName also succeeds for a name the collection lacks and says so only through `exists`,
// so both answers count.
bool hasFamily(IDWriteFontCollection* collection, const std::wstring& name) {
    UINT32 index = 0;
    BOOL exists = FALSE;
    return SUCCEEDED(collection->FindFamilyName(name.c_str(), &index, &exists)) && exists;
}

// The families of the lists that the collection has, in order.
template <size_t... N>
std::vector<std::wstring> presentFamilies(IDWriteFontCollection* collection,
                                          const std::array<std::string_view, N>&... lists) {
    std::vector<std::wstring> present;
    auto take = [&](const auto& list) {
        for (std::string_view family : list) {
            std::wstring name = toWide(family);
            // Order is kept because the first name becomes the main family and the rest its
            // fallbacks. A family named in two lists is kept twice.
            if (!name.empty() && hasFamily(collection, name)) present.push_back(std::move(name));
        }
    };
    (take(lists), ...);
    return present;
}

// The collection's first family of all: a family it lacks would draw nothing.
std::wstring anyFamily(IDWriteFontCollection* collection) {
    ComPtr<IDWriteFontFamily> family;
    ComPtr<IDWriteLocalizedStrings> names;
    UINT32 length = 0;
    // Each step needs the pointer the one before it filled in; the || chain stops at the first
    // failure, so no null pointer is used.
    if (collection->GetFontFamilyCount() == 0 || FAILED(collection->GetFontFamily(0, &family)) ||
        FAILED(family->GetFamilyNames(&names)) || FAILED(names->GetStringLength(0, &length))) {
        return {};
    }
    // GetStringLength leaves out the terminating null, but GetString wants room for it: a name of
    // 5 characters is read into 6 and cut back to 5.
    std::wstring name(length + 1, L'\0');
    if (FAILED(names->GetString(0, name.data(), length + 1))) return {};
    name.resize(length);
    return name;
}

// The Unicode ranges the family's regular face has glyphs for; empty where they cannot be read.
std::vector<DWRITE_UNICODE_RANGE> coveredRanges(IDWriteFontCollection* collection, const std::wstring& name) {
    UINT32 index = 0;
    BOOL exists = FALSE;
    ComPtr<IDWriteFontFamily> family;
    ComPtr<IDWriteFont> font;
    ComPtr<IDWriteFontFace> face;
    ComPtr<IDWriteFontFace1> face1;
    UINT32 count = 0;
    // Reading ranges takes IDWriteFontFace1; where the face does not offer it the result is empty,
    // and makeFallback then leaves the family out.
    if (FAILED(collection->FindFamilyName(name.c_str(), &index, &exists)) || !exists ||
        FAILED(collection->GetFontFamily(index, &family)) ||
        FAILED(family->GetFirstMatchingFont(DWRITE_FONT_WEIGHT_NORMAL, DWRITE_FONT_STRETCH_NORMAL,
                                            DWRITE_FONT_STYLE_NORMAL, &font)) ||
        FAILED(font->CreateFontFace(&face)) || FAILED(face.As(&face1))) {
        return {};
    }
    // With no room given, this call only fills in `count`. It reports a too-small buffer whenever
    // there are ranges, so its result is ignored and the count is checked instead.
    face1->GetUnicodeRanges(0, nullptr, &count);
    std::vector<DWRITE_UNICODE_RANGE> ranges(count);
    if (count == 0 || FAILED(face1->GetUnicodeRanges(count, ranges.data(), &count))) return {};
    return ranges;
}

// A character the first family lacks comes from the first of the other families that has it
// (each mapped for exactly the ranges it covers: Wine's fallback takes a mapped family without
// looking), then as the system's fallback has it.
ComPtr<IDWriteFontFallback> makeFallback(IDWriteFactory* factory, IDWriteFontCollection* collection,
                                         const std::vector<std::wstring>& families) {
    ComPtr<IDWriteFactory2> factory2;
    ComPtr<IDWriteFontFallbackBuilder> builder;
    if (FAILED(factory->QueryInterface(IID_PPV_ARGS(&factory2))) ||
        FAILED(factory2->CreateFontFallbackBuilder(&builder))) {
        return nullptr;
    }
    // Starts at 1 because family 0 is the one the text format itself names. A list of none or one
    // adds no mappings here.
    for (size_t i = 1; i < families.size(); ++i) {
        const std::vector<DWRITE_UNICODE_RANGE> ranges = coveredRanges(collection, families[i]);
        const WCHAR* name = families[i].c_str();
        if (!ranges.empty()) {
            builder->AddMapping(ranges.data(), static_cast<UINT32>(ranges.size()), &name, 1, nullptr, nullptr, nullptr,
                                1.0f);
        }
    }
    ComPtr<IDWriteFontFallback> system;
    // Added last, so that the listed families are preferred to the system's choice. Without a
    // system fallback the chain ends with the list.
    if (SUCCEEDED(factory2->GetSystemFontFallback(&system)) && system) builder->AddMappings(system.Get());
    ComPtr<IDWriteFontFallback> fallback;
    if (FAILED(builder->CreateFontFallback(&fallback))) return nullptr;
    return fallback;
}

}  // namespace

DwriteText::DwriteText(IDWriteFactory* factory) : factory_(factory) {
    ComPtr<IDWriteFontCollection> collection;
    // Returning here leaves both family names empty, so ready() is false and lookup stops before
    // it touches a null factory.
    if (factory_ == nullptr || FAILED(factory_->GetSystemFontCollection(&collection, FALSE))) return;
    const std::vector<std::wstring> sans = presentFamilies(collection.Get(), kSansSerifFamilies);
    // The sans-serif families follow the monospace ones, so they stand in when no monospace family
    // is installed and otherwise supply characters the monospace ones lack.
    const std::vector<std::wstring> mono = presentFamilies(collection.Get(), kMonospaceFamilies, kSansSerifFamilies);
    const std::wstring any = anyFamily(collection.Get());
    sansFamily_ = sans.empty() ? any : sans.front();
    monoFamily_ = mono.empty() ? any : mono.front();
    sansFallback_ = makeFallback(factory_, collection.Get(), sans);
    monoFallback_ = makeFallback(factory_, collection.Get(), mono);
}

// Returns a pointer borrowed from `formats_`, which keeps one format for each combination and
// drops none. Growth of the vector moves only the ComPtrs, so pointers already given out stay
// valid. Sizes are compared exactly.
IDWriteTextFormat* DwriteText::formatFor(FontFamily family, int weight, float sizePx) {
    for (const Format& made : formats_) {
        if (made.family == family && made.weight == weight && made.sizePx == sizePx) return made.format.Get();
    }
    ComPtr<IDWriteTextFormat> format;
    if (FAILED(factory_->CreateTextFormat(familyName(family).c_str(), nullptr, static_cast<DWRITE_FONT_WEIGHT>(weight),
                                          DWRITE_FONT_STYLE_NORMAL, DWRITE_FONT_STRETCH_NORMAL, sizePx, L"en-us",
                                          &format))) {
        return nullptr;
    }
    // Text starts at the layout's top left corner and is not wrapped at its width, so the measured
    // extent is the text's own and draw can place it by origin alone.
    format->SetTextAlignment(DWRITE_TEXT_ALIGNMENT_LEADING);
    format->SetParagraphAlignment(DWRITE_PARAGRAPH_ALIGNMENT_NEAR);
    format->SetWordWrapping(DWRITE_WORD_WRAPPING_NO_WRAP);
    formats_.push_back(Format{family, weight, sizePx, format});
    return format.Get();
}

DwriteText::Entry* DwriteText::lookup(std::string_view utf8, const TextFormat& format) {
    if (!ready() || utf8.empty()) return nullptr;
    std::string key = textLayoutKey(utf8, format);
    // A hit skips the conversion to UTF-16 as well as the layout. Failures below are not stored,
    // so the same text is tried again at the next call.
    if (Entry* found = layouts_.find(key)) return found;
    IDWriteTextFormat* textFormat =
        formatFor(format.family, clampedFontWeight(format.weight), clampedFontSizePx(format.sizePx));
    const std::wstring text = toWide(utf8);
    ComPtr<IDWriteTextLayout> layout;
    if (textFormat == nullptr || text.empty() ||
        FAILED(factory_->CreateTextLayout(text.c_str(), static_cast<UINT32>(text.size()), textFormat, kLayoutWidth, 0.0f,
                                          &layout))) {
        return nullptr;
    }
    // Must come before GetMetrics: glyphs from a fallback family have their own widths and
    // heights, and the stored extent has to include them.
    giveFallback(layout.Get(), format.family);
    DWRITE_TEXT_METRICS metrics{};
    if (FAILED(layout->GetMetrics(&metrics))) return nullptr;
    // Trailing spaces count towards the width, so "a " measures wider than "a".
    return &layouts_.insert(std::move(key),
                            Entry{layout, TextExtent{metrics.widthIncludingTrailingWhitespace, metrics.height}});
}

void DwriteText::giveFallback(IDWriteTextLayout* layout, FontFamily family) {
    // Set on each layout: Wine's layouts do not take it from their format.
    IDWriteFontFallback* fallback = family == FontFamily::mono ? monoFallback_.Get() : sansFallback_.Get();
    ComPtr<IDWriteTextLayout2> layout2;
    // A layout without IDWriteTextLayout2 is left as it is and still draws, with whatever fallback
    // DirectWrite applies by itself.
    if (fallback != nullptr && SUCCEEDED(layout->QueryInterface(IID_PPV_ARGS(&layout2)))) {
        layout2->SetFontFallback(fallback);
    }
}

TextExtent DwriteText::measure(std::string_view utf8, const TextFormat& format) {
    Entry* entry = lookup(utf8, format);
    return entry != nullptr ? entry->extent : TextExtent{};
}

void DwriteText::draw(ID2D1RenderTarget* target, ID2D1Brush* brush, std::string_view utf8, const Rect& rect,
                      const TextFormat& format, TextAlign align) {
    // Written as negated comparisons so that a NaN edge is turned away along with an empty or
    // inverted rectangle.
    if (!(rect.right > rect.left) || !(rect.bottom > rect.top)) return;
    Entry* entry = lookup(utf8, format);
    if (entry == nullptr) return;
    const Point origin = textBoxOrigin(rect, entry->extent, align);
    // Text larger than the rectangle is cut at its edges. The push needs its matching pop, so
    // nothing may return between the two.
    target->PushAxisAlignedClip(D2D1::RectF(rect.left, rect.top, rect.right, rect.bottom),
                                D2D1_ANTIALIAS_MODE_PER_PRIMITIVE);
    target->DrawTextLayout(D2D1::Point2F(origin.x, origin.y), entry->layout.Get(), brush, D2D1_DRAW_TEXT_OPTIONS_NONE);
    target->PopAxisAlignedClip();
}

}  // namespace platform::windows_impl
