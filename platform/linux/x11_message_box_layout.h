#pragma once
// Where the parts of a message box go: the wrapped text lines, the icon and the buttons.

#include <string>
#include <string_view>
#include <vector>

#include "platform/linux/pango_text.h"
#include "platform/message_box.h"
#include "platform/vector_canvas.h"

namespace platform::linux_impl {

inline constexpr TextFormat kMessageBoxText{FontFamily::sans, 400, 13.0f, TextAlign::leading};
inline constexpr TextFormat kMessageBoxButtonText{FontFamily::sans, 600, 12.0f, TextAlign::centred};

/// One button of the dialog.
struct MessageBoxButton {
    MessageBoxAnswer answer = MessageBoxAnswer::no;
    const char* label = "";
    Rect rect;
};

/// The dialog laid out for one text: its size in pixels, the text's lines with their boxes, the
/// icon's centre and the buttons left to right.
struct MessageBoxLayout {
    int width = 0;
    int height = 0;
    std::vector<std::string> lines;
    std::vector<Rect> lineRects;
    Point iconCentre;
    float iconRadius = 0.0f;
    std::vector<MessageBoxButton> buttons;
    float buttonBarTop = 0.0f;
};

/// Lays out `text`: paragraphs at "\n", each wrapped at spaces to the widest line allowed (a
/// word longer than that stays whole and is clipped); white space inside a line is kept.
MessageBoxLayout layOutMessageBox(TextEngine& text, std::string_view utf8, MessageBoxButtons buttons);

/// What Escape (and every way of closing without a choice) answers.
MessageBoxAnswer dismissalAnswer(MessageBoxButtons buttons);

}  // namespace platform::linux_impl
