#pragma once
// What the canvases' text engines share: a least-recently-used cache of laid-out texts (making a
// layout costs far more than drawing one), its key, and where a text's line box sits in the
// rectangle it is drawn in.

#include <cstring>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/font_families.h"
#include "platform/vector_canvas.h"

namespace platform {

/// The cache key of a text in a format: the format's clamped weight, size and family, then the
/// text's bytes.
inline std::string textLayoutKey(std::string_view utf8, const TextFormat& format) {
    const int weight = clampedFontWeight(format.weight);
    const float size = clampedFontSizePx(format.sizePx);
    std::string key(sizeof weight + sizeof size + 1, '\0');
    std::memcpy(key.data(), &weight, sizeof weight);
    std::memcpy(key.data() + sizeof weight, &size, sizeof size);
    key.back() = static_cast<char>(format.family);
    key.append(utf8);
    return key;
}

/// The top-left corner of a line box of the extent in the rectangle: aligned horizontally as
/// told, centred vertically.
inline Point textBoxOrigin(const Rect& rect, TextExtent extent, TextAlign align) {
    float x = rect.left;
    if (align == TextAlign::trailing) {
        x = rect.right - extent.width;
    } else if (align == TextAlign::centred) {
        x = rect.left + (rect.width() - extent.width) * 0.5f;
    }
    return Point{x, rect.top + (rect.height() - extent.height) * 0.5f};
}

/// Laid-out texts by key, the most recently used kept when the capacity is reached. `Layout`
/// releases what it holds when destroyed. Thread: one thread only.
template <typename Layout>
class TextLayoutCache {
public:
    explicit TextLayoutCache(size_t capacity) : capacity_(capacity) {}
    TextLayoutCache(const TextLayoutCache&) = delete;
    TextLayoutCache& operator=(const TextLayoutCache&) = delete;

    /// The layout of the key, now the most recently used; null when there is none.
    Layout* find(std::string_view key) {
        const auto found = index_.find(key);
        if (found == index_.end()) return nullptr;
        entries_.splice(entries_.begin(), entries_, found->second);
        return &entries_.front().layout;
    }
    /// Keeps a new layout, first letting the least recently used go when the cache is full.
    Layout& insert(std::string key, Layout layout) {
        if (entries_.size() >= capacity_ && !entries_.empty()) {
            index_.erase(entries_.back().key);
            entries_.pop_back();
        }
        entries_.push_front(Entry{std::move(key), std::move(layout)});
        index_.emplace(std::string_view(entries_.front().key), entries_.begin());
        return entries_.front().layout;
    }
    size_t size() const { return entries_.size(); }
    void clear() {
        index_.clear();
        entries_.clear();
    }

private:
    struct Entry {
        std::string key;
        Layout layout;
    };
    size_t capacity_;
    std::list<Entry> entries_;  // most recently used first
    std::unordered_map<std::string_view, typename std::list<Entry>::iterator> index_;
};

}  // namespace platform
