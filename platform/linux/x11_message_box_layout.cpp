/*
 * Turns a message and a choice of buttons into the sizes and rectangles the message box is drawn
 * and hit-tested with. Text is split into lines first, because the line count and the widest line
 * set the dialog's size; the buttons are then placed from that size. Positions are in pixels from
 * the dialog's top left corner.
 */
#include "platform/linux/x11_message_box_layout.h"

#include <algorithm>
#include <cmath>

namespace platform::linux_impl {

namespace {

constexpr float kMargin = 20.0f;
constexpr float kIconRadius = 16.0f;
constexpr float kIconGap = 16.0f;
constexpr float kMaxTextWidth = 600.0f;
constexpr float kMinTextWidth = 240.0f;
constexpr float kButtonWidth = 88.0f;
constexpr float kButtonHeight = 28.0f;
constexpr float kButtonGap = 10.0f;
constexpr float kButtonBarHeight = 52.0f;

// Splits one paragraph at spaces so that every line fits `maxWidth`, keeping its spacing.
void wrapParagraph(TextEngine& text, std::string_view paragraph, float maxWidth, std::vector<std::string>& lines) {
    while (!paragraph.empty()) {
        if (text.measure(paragraph, kMessageBoxText).width <= maxWidth) break;
        // Looks for the last space whose text before it still fits, and stops at the first that is
        // too wide.
        std::size_t cut = std::string_view::npos;
        for (std::size_t space = paragraph.find(' '); space != std::string_view::npos;
             space = paragraph.find(' ', space + 1)) {
            if (space == 0) continue;
            if (text.measure(paragraph.substr(0, space), kMessageBoxText).width > maxWidth) break;
            cut = space;
        }
        if (cut == std::string_view::npos) {
            // No space fits: the first word stands alone.
            cut = paragraph.find(' ', 1);
            // A last word with no space after it is kept whole, even if it is wider than the
            // limit.
            if (cut == std::string_view::npos) break;
        }
        lines.emplace_back(paragraph.substr(0, cut));
        paragraph.remove_prefix(cut);
        while (!paragraph.empty() && paragraph.front() == ' ') paragraph.remove_prefix(1);
    }
    // Adds an empty line for an empty paragraph, which keeps blank lines in the message.
    lines.emplace_back(paragraph);
}

}  // namespace

MessageBoxAnswer dismissalAnswer(MessageBoxButtons buttons) {
    return buttons == MessageBoxButtons::yesNoCancel ? MessageBoxAnswer::cancel : MessageBoxAnswer::no;
}

MessageBoxLayout layOutMessageBox(TextEngine& text, std::string_view utf8, MessageBoxButtons buttons) {
    MessageBoxLayout layout;
    // The bound includes the end, so empty text still gives one line and a message ending in a
    // line break gets a final empty one.
    for (std::size_t start = 0; start <= utf8.size();) {
        std::size_t end = utf8.find('\n', start);
        if (end == std::string_view::npos) end = utf8.size();
        wrapParagraph(text, utf8.substr(start, end - start), kMaxTextWidth, layout.lines);
        start = end + 1;
    }
    const float lineHeight = std::ceil(std::max(text.measure("Ag", kMessageBoxText).height, 16.0f));
    float textWidth = kMinTextWidth;
    for (const std::string& line : layout.lines) {
        textWidth = std::max(textWidth, std::ceil(text.measure(line, kMessageBoxText).width));
    }
    // An unsplit word can exceed the limit, so the column is capped again.
    textWidth = std::min(textWidth, kMaxTextWidth);

    layout.buttons.push_back({MessageBoxAnswer::yes, "Yes", {}});
    layout.buttons.push_back({MessageBoxAnswer::no, "No", {}});
    if (buttons == MessageBoxButtons::yesNoCancel) layout.buttons.push_back({MessageBoxAnswer::cancel, "Cancel", {}});
    // There is one gap fewer than buttons: three take 3 * 98 - 10 = 284, two take 186.
    const float buttonsWidth = static_cast<float>(layout.buttons.size()) * (kButtonWidth + kButtonGap) - kButtonGap;

    const float textLeft = kMargin + 2 * kIconRadius + kIconGap;
    const float textHeight = lineHeight * static_cast<float>(layout.lines.size());
    // The text starts at 68, so the narrowest dialog is 68 + 240 + 20 = 328, enough for three
    // buttons with margins (324).
    layout.width = static_cast<int>(std::max(textLeft + textWidth + kMargin, buttonsWidth + 2 * kMargin));
    const float contentHeight = std::max(textHeight, 2 * kIconRadius);
    layout.buttonBarTop = kMargin + contentHeight + kMargin;
    layout.height = static_cast<int>(layout.buttonBarTop + kButtonBarHeight);

    layout.iconCentre = {kMargin + kIconRadius, kMargin + kIconRadius};
    layout.iconRadius = kIconRadius;
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        const float top = kMargin + lineHeight * static_cast<float>(i);
        layout.lineRects.push_back({textLeft, top, textLeft + textWidth, top + lineHeight});
    }
    // Aligns the row to the right margin: two buttons in a width of 328 start at 122 and 220 and
    // end at 308.
    float left = static_cast<float>(layout.width) - kMargin - buttonsWidth;
    const float top = layout.buttonBarTop + (kButtonBarHeight - kButtonHeight) / 2;
    for (MessageBoxButton& button : layout.buttons) {
        button.rect = {left, top, left + kButtonWidth, top + kButtonHeight};
        left += kButtonWidth + kButtonGap;
    }
    return layout;
}

}  // namespace platform::linux_impl
