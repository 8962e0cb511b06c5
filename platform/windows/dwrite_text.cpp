#include "platform/windows/dwrite_text.h"

#include <array>
#include <cstring>

#include "platform/font_families.h"
#include "platform/windows/utf8_wide.h"

namespace platform::windows_impl {

namespace {

// Layouts are made this wide and aligned leading; placing them in their rectangle is ours.
constexpr float kLayoutWidth = 8192.0f;

bool hasFamily(IDWriteFontCollection* collection, const std::wstring& name) {
    UINT32 index = 0;
    BOOL exists = FALSE;
    return SUCCEEDED(collection->FindFamilyName(name.c_str(), &index, &exists)) && exists;
}

// The first family of the list that the collection has, else its first family of all: a family
// it lacks would draw nothing.
template <size_t N>
std::wstring resolveFamily(IDWriteFontCollection* collection, const std::array<std::string_view, N>& families) {
    for (std::string_view family : families) {
        const std::wstring name = toWide(family);
        if (!name.empty() && hasFamily(collection, name)) return name;
    }
    ComPtr<IDWriteFontFamily> family;
    ComPtr<IDWriteLocalizedStrings> names;
    UINT32 length = 0;
    if (collection->GetFontFamilyCount() == 0 || FAILED(collection->GetFontFamily(0, &family)) ||
        FAILED(family->GetFamilyNames(&names)) || FAILED(names->GetStringLength(0, &length))) {
        return {};
    }
    std::wstring name(length + 1, L'\0');
    if (FAILED(names->GetString(0, name.data(), length + 1))) return {};
    name.resize(length);
    return name;
}

std::string cacheKey(std::string_view utf8, const TextFormat& format) {
    const int weight = clampedFontWeight(format.weight);
    const float size = clampedFontSizePx(format.sizePx);
    std::string key(sizeof weight + sizeof size + 1, '\0');
    std::memcpy(key.data(), &weight, sizeof weight);
    std::memcpy(key.data() + sizeof weight, &size, sizeof size);
    key.back() = static_cast<char>(format.family);
    key.append(utf8);
    return key;
}

}  // namespace

DwriteText::DwriteText(IDWriteFactory* factory) : factory_(factory) {
    ComPtr<IDWriteFontCollection> collection;
    if (factory_ == nullptr || FAILED(factory_->GetSystemFontCollection(&collection, FALSE))) return;
    sansFamily_ = resolveFamily(collection.Get(), kSansSerifFamilies);
    monoFamily_ = resolveFamily(collection.Get(), kMonospaceFamilies);
}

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
    format->SetTextAlignment(DWRITE_TEXT_ALIGNMENT_LEADING);
    format->SetParagraphAlignment(DWRITE_PARAGRAPH_ALIGNMENT_NEAR);
    format->SetWordWrapping(DWRITE_WORD_WRAPPING_NO_WRAP);
    formats_.push_back(Format{family, weight, sizePx, format});
    return format.Get();
}

DwriteText::Entry* DwriteText::lookup(std::string_view utf8, const TextFormat& format) {
    if (!ready() || utf8.empty()) return nullptr;
    std::string key = cacheKey(utf8, format);
    if (auto found = index_.find(key); found != index_.end()) {
        entries_.splice(entries_.begin(), entries_, found->second);
        return &entries_.front();
    }
    IDWriteTextFormat* textFormat =
        formatFor(format.family, clampedFontWeight(format.weight), clampedFontSizePx(format.sizePx));
    const std::wstring text = toWide(utf8);
    ComPtr<IDWriteTextLayout> layout;
    DWRITE_TEXT_METRICS metrics{};
    if (textFormat == nullptr || text.empty() ||
        FAILED(factory_->CreateTextLayout(text.c_str(), static_cast<UINT32>(text.size()), textFormat, kLayoutWidth, 0.0f,
                                          &layout)) ||
        FAILED(layout->GetMetrics(&metrics))) {
        return nullptr;
    }
    if (entries_.size() >= kCacheCapacity) {
        index_.erase(entries_.back().key);
        entries_.pop_back();
    }
    entries_.push_front(Entry{std::move(key), layout, TextExtent{metrics.widthIncludingTrailingWhitespace, metrics.height}});
    Entry& entry = entries_.front();
    index_.emplace(std::string_view(entry.key), entries_.begin());
    return &entry;
}

TextExtent DwriteText::measure(std::string_view utf8, const TextFormat& format) {
    Entry* entry = lookup(utf8, format);
    return entry != nullptr ? entry->extent : TextExtent{};
}

void DwriteText::draw(ID2D1RenderTarget* target, ID2D1Brush* brush, std::string_view utf8, const Rect& rect,
                      const TextFormat& format, TextAlign align) {
    if (!(rect.right > rect.left) || !(rect.bottom > rect.top)) return;
    Entry* entry = lookup(utf8, format);
    if (entry == nullptr) return;
    float x = rect.left;
    if (align == TextAlign::trailing) {
        x = rect.right - entry->extent.width;
    } else if (align == TextAlign::centred) {
        x = rect.left + (rect.width() - entry->extent.width) * 0.5f;
    }
    const float y = rect.top + (rect.height() - entry->extent.height) * 0.5f;
    target->PushAxisAlignedClip(D2D1::RectF(rect.left, rect.top, rect.right, rect.bottom),
                                D2D1_ANTIALIAS_MODE_PER_PRIMITIVE);
    target->DrawTextLayout(D2D1::Point2F(x, y), entry->layout.Get(), brush, D2D1_DRAW_TEXT_OPTIONS_NONE);
    target->PopAxisAlignedClip();
}

}  // namespace platform::windows_impl
